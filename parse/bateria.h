#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parse/analise.h"
#include "parse/geracao.h"

// A suite of sentences and what each should get, as the grammar writer keeps it in a file: one
// item a line, "sentence" (at least one parse), "* sentence" (none) or "sentence (N)" (exactly
// N, "(infinitas)" for an endless count); lines that begin with "%" and blank lines are not
// items. Texts in Windows-1252.

enum class Esperado { alguma, nenhuma, exatas };

struct ItemBateria {
    int32_t linha = 0;  // in the suite's text, from 1
    std::vector<std::string> palavras;
    Esperado esperado = Esperado::alguma;
    std::string quantas;  // with exatas: decimal without leading zeros, or "infinitas"
};

// The items of a suite given as the file's bytes: UTF-8 when valid, else Windows-1252; a UTF-8
// byte-order mark at the start is not part of the first line. Lines end at LF, CR LF or a lone CR.
std::vector<ItemBateria> leBateria(std::string bytes);

struct ResultadoItem {
    bool passou = false;
    std::string obtido;                // the count, as escreveContagem writes it
    std::vector<std::string> motivos;  // why there is no parse; empty when there is one
};

struct ResultadoBateria {
    std::vector<ResultadoItem> itens;  // one per item, in the suite's order
    int32_t passaram = 0;
    int32_t falharam = 0;
    std::vector<char> usadas;   // per rule of the grammar, file order: some passing item uses it
    bool interrompida = false;  // para said stop before every item ran; the rest are missing
};

// Parses every item. para, when given, is asked before each item; when it says true the run
// stops there, marked interrompida.
ResultadoBateria rodaBateria(const Analisador& analisador, const std::vector<ItemBateria>& itens,
                             const std::function<bool()>& para = {});

// The item as it would be written in a suite: "* o menino", "o menino corre (2)".
std::string escreveItem(const ItemBateria& item);
// What a failing item expected and got: "esperava-se 1 análise, houve 0".
std::string textoEsperado(const ItemBateria& item, const ResultadoItem& resultado);
// What the item expects, on its own: "ao menos uma análise", "nenhuma análise",
// "1 análise", "3 análises".
std::string pedido(const ItemBateria& item);
// "N passaram, M falharam".
std::string resumoBateria(const ResultadoBateria& r);
// "cobertura: A de B regras sintagmáticas, C de D regras lexicais".
std::string linhaCobertura(const GramaticaFrases& g, const ResultadoBateria& r);
// The rules (indices into g.regras) that no passing item uses, in file order.
std::vector<int32_t> regrasNaoUsadas(const GramaticaFrases& g, const ResultadoBateria& r);

// What changed from one run to the next, by item of the later run (indices into its items). An
// item is matched to the earlier one written the same way (its words and its expectation), the
// k-th such item to the k-th; an item new to the suite has nothing to change from.
struct Mudancas {
    std::vector<int32_t> novasFalhas;
    std::vector<int32_t> novosPasses;
};
Mudancas comparaRodadas(const std::vector<ItemBateria>& itensAntes, const ResultadoBateria& antes,
                        const std::vector<ItemBateria>& itensDepois,
                        const ResultadoBateria& depois);

// The suite's item for a sentence with the count it got: "* sentence" when none, else
// "sentence (N)".
std::string itemDaFrase(const std::vector<std::string>& palavras, const Contagem& contagem);

// A sentence the grammar generates, with its number of parses, as generate lists it.
struct FraseGerada {
    std::vector<std::string> palavras;
    std::string contagem;  // as escreveContagem writes it
};
// The sentences of 0 to maximo words that the analyser's start derives, shortest first, at most
// limite of them (0: all), as "generate --max-length maximo --limit limite" lists them. para,
// when given, is asked before each length; when it says true the list ends there.
std::vector<FraseGerada> frasesGeradas(const Analisador& analisador, int32_t maximo, int64_t limite,
                                       const std::function<bool()>& para = {});

// One run of a suite against one text of the grammar. The grammar and its parser stay with it,
// for what is asked of the same text afterwards (the over-generation list).
struct RodadaBateria {
    uint64_t numero = 0;      // set by whoever asked for it, to tell its runs apart
    bool gramaticaOk = true;  // false: the grammar has faults, nothing was parsed
    std::string falha;        // then the first fault, "LINE:COL: text"
    std::shared_ptr<const GramaticaFrases> gramatica;
    std::shared_ptr<const Analisador> analisador;  // reads *gramatica
    std::vector<ItemBateria> itens;
    ResultadoBateria resultado;
    std::string resumo;     // "N passaram, M falharam"
    std::string cobertura;  // the coverage line as test prints it
    struct RegraSemUso {
        Posicao onde;  // the rule's head in the grammar's text
        std::string texto;
    };
    std::vector<RegraSemUso> semUso;  // rules no passing item uses, in file order
};

// Parses the suite's text (as the file's bytes) with the grammar's text. para is asked between
// items; when it says true the run ends early, its result marked interrompida.
RodadaBateria rodaBateriaDoTexto(const std::string& gramatica, const std::string& bateria,
                                 const std::function<bool()>& para = {});
