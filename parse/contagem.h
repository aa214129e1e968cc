#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <span>
#include <vector>

#include "parse/chart.h"

// The number of parses: exact however large, or infinite when a cycle of unary or empty rules
// can be taken again and again.
struct Contagem {
    boost::multiprecision::cpp_int valor;
    bool infinita = false;
};

// a += b, and a × b: infinite when either is; multiplying by 1 copies the other.
void soma(Contagem& a, const Contagem& b);
Contagem produto(const Contagem& a, const Contagem& b);

// What a derivation leaves in a list of arguments: per place a constant id (>= 0) or a variable,
// -1, -2, ... numbered by first appearance, so that two results that differ only in the names of
// their variables are one pattern. For a symbol node it is the head's arguments; for an item
// node, the values of every variable slot of the rule after the daughters recognised so far.
using Padrao = std::vector<int32_t>;

// Every slot of the rule a variable of its own: an item before its first daughter.
Padrao estadoInicial(const RegraFrases& regra);
// The rule's head arguments under the slots' values.
Padrao cabecaDe(const RegraFrases& regra, const Padrao& estado);
// Unifies a daughter's arguments, read under the slots' values in estado, with the pattern its
// derivation left; on success resultado holds the slots' new values.
bool unifica(const Padrao& estado, const TermoFrases& filho, const Padrao& obtido,
             Padrao& resultado);

struct EntradaTabela {
    // Derivations of the node that leave padrao; never 0. The pattern goes in the count's tail
    // padding (the big integer is aligned to 16 bytes): 64 bytes an entry, where it was 80.
    [[no_unique_address]] Contagem contagem;
    Padrao padrao;
};

// Counts over the forest, bottom-up, once: per node, each pattern its derivations can leave and
// how many derivations leave it. Only the nodes under the chart's root are counted.
class Tabelas {
public:
    using Tabela = std::span<const EntradaTabela>;

    explicit Tabelas(const Chart& chart);

    Tabela doItem(int32_t item) const {
        return de(static_cast<int32_t>(chart_.simbolos.size()) + item);
    }
    Tabela doSimbolo(int32_t simbolo) const { return de(simbolo); }
    // The sentence's parses: every pattern of the root, since the start is asked with fresh
    // variables.
    const Contagem& total() const { return total_; }
    // The symbol node lies on a cycle of the forest, so a tree may meet it again below itself.
    bool emCiclo(int32_t simbolo) const { return ciclico_[simbolo]; }

private:
    // A node's entries lie together in one array for every node: a list of its own per node
    // made an allocation for nearly each of them, on a long sentence tens of thousands.
    struct Faixa {
        int32_t inicio = 0, tamanho = 0;
    };
    Tabela de(int32_t no) const {
        const Faixa f = faixas_[no];
        return {entradas_.data() + f.inicio, static_cast<size_t>(f.tamanho)};
    }
    // Files a node's entries, made apart while the others' were read.
    void guarda(int32_t no, std::vector<EntradaTabela>& tabela);
    void avalia(int32_t no);
    void avaliaSemArgumentos(int32_t no);
    void resolveCiclo(const std::vector<int32_t>& nos);

    const Chart& chart_;
    std::vector<EntradaTabela> entradas_;
    std::vector<Faixa> faixas_;          // symbol nodes, then item nodes
    std::vector<EntradaTabela> aberta_;  // the entries of the node being counted
    std::vector<char> ciclico_;
    bool semArgumentos_ = false;  // no category has arguments
    Contagem total_;
};
