#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parse/cursor_arvores.h"
#include "parse/chart.h"
#include "parse/contagem.h"
#include "parse/gramatica_frases.h"

class AvaliacaoProlog;
class ReservaEspacos;

// A loaded grammar made ready for sentences from one start category (gramatica.inicial by
// default, or what categoriaPedida found). Keeps a reference to the grammar.
class Analisador {
public:
    explicit Analisador(const GramaticaFrases& gramatica, int32_t inicial = -2,
                        LimitesFiltros limites = {});
    const GramaticaFrases& gramatica() const { return *preparada_.gramatica; }
    const Preparada& preparada() const { return preparada_; }
    // For a grammar read as Prolog reads it: the atoms its sentences intern.
    ReservaEspacos* reserva() const { return reserva_.get(); }

private:
    Preparada preparada_;
    std::shared_ptr<ReservaEspacos> reserva_;
};

// One sentence parsed: its chart, forest and counts, built once. Texts in Windows-1252.
class Analise {
public:
    Analise(const Analisador& analisador, const std::vector<std::string>& palavras);
    ~Analise();
    Analise(Analise&&) noexcept;

    const Contagem& contagem() const { return contagem_; }
    bool temAnalise() const { return contagem().infinita || contagem().valor > 0; }
    // Lazy: each call starts the trees again from the first. The cursor reads this analysis's
    // chart and counts, so it must not outlive it.
    CursorArvores arvores() const;
    // Why there is no parse: the texts of the "motivo: " lines; empty when there is one.
    const std::vector<std::string>& motivos() const { return motivos_; }
    // A {} goal's error, or the bound of its steps passed ("GRAMMAR:LINE: ..."): the sentence
    // then has no parse. Empty when none.
    const std::string& erro() const { return erro_; }
    const Chart& chart() const { return *chart_; }
    bool temProlog() const { return prolog_ != nullptr; }
    // Made when first asked for a grammar read as Prolog reads it, which counts otherwise.
    const Tabelas& tabelas() const;

private:
    std::unique_ptr<Chart> chart_;
    mutable std::unique_ptr<Tabelas> tabelas_;
    std::unique_ptr<AvaliacaoProlog> prolog_;  // a grammar read as Prolog reads it
    Contagem contagem_;
    std::vector<std::string> motivos_;
    std::string erro_;
};

// A forest this large may be deeper than the stack a program starts with: the search over a
// grammar's terms then runs on a stack of its own (parse/pilha.h).
bool fundo(const Chart& chart);

// Marks in usadas (one flag per rule, file order) every rule some parse of the sentence uses.
// Read from the counts, top-down, so it costs what the forest costs, however many trees.
void marcaRegrasUsadas(const Analise& analise, std::vector<char>& usadas);

// A sentence's words: separated by blanks (space, tab, line breaks); none for a blank line.
std::vector<std::string> separaPalavras(const std::string& frase);
// The words again as one sentence, one space between them, as the output shows it.
std::string juntaPalavras(const std::vector<std::string>& palavras);

// The lines of a text, each without its LF or CR LF (a lone CR ends a line too): a sentences
// file's or a suite's.
std::vector<std::string> linhas(const std::string& texto);

// "infinitas" or the count in decimal.
std::string escreveContagem(const Contagem& c);
