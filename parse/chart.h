#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "parse/casas.h"
#include "parse/curto.h"
#include "parse/gramatica_frases.h"
#include "parse/ref_funcao.h"

// The grammar's context-free skeleton (categories with their arity, arguments left out) made
// ready for the chart, for one start category.
struct Preparada {
    const GramaticaFrases* gramatica = nullptr;
    int32_t inicial = -1;
    std::vector<std::vector<int32_t>> frasais;  // by category: its phrase rules, in file order
    // Phrase rules split by their first daughter: the ones whose first daughter cannot derive
    // the empty string start bottom-up, once that daughter is found; the others start top-down,
    // where their head is wanted.
    std::vector<std::vector<int32_t>> porPrimeira;  // by first daughter
    std::vector<std::vector<int32_t>> previstas;    // by head: first daughter nullable
    std::vector<std::vector<int32_t>> vazias;       // by category: its [] rules, in file order
    // By word: its lexical rules, in file order; one flat array, as most grammars have far
    // more words than categories.
    std::vector<int32_t> inicioPalavra, regrasPalavras;
    std::span<const int32_t> porPalavra(int32_t palavra) const {
        return {regrasPalavras.data() + inicioPalavra[palavra],
                regrasPalavras.data() + inicioPalavra[palavra + 1]};
    }
    std::vector<int32_t> comPalavra;  // every lexical rule with a word, in file order
    std::vector<char> anulavel;       // derives the empty string

    // Lookahead: a category that a word's lexical rule heads is a preterminal; FIRST and FOLLOW
    // are bit sets over them (FOLLOW's last bit is the end of the sentence). Left empty when
    // there are too many preterminals for bit sets to pay: then nothing is filtered.
    std::vector<int32_t> preterminal;  // by category: its bit, or -1
    int32_t palavrasPorConjunto = 0;   // 64-bit words per bit set
    std::vector<uint64_t> primeiros, seguintes;
    bool filtra() const { return palavrasPorConjunto > 0; }

    // The left corners: per category A, the bit set of every category that can begin an A
    // (after daughters that derive the empty string), A included. A rule that starts bottom-up
    // is taken only where its head is a left corner of what is wanted. Left empty for grammars
    // of too many categories: then every head is taken.
    int32_t palavrasPorCanto = 0;
    std::vector<uint64_t> cantos;

    // By category: spanned by what a goal leaves (a nonterminal written as clauses), not by
    // rules: the chart asks where each one it wants can end.
    std::vector<char> porMeta;
    std::vector<uint64_t> bitsMeta;  // their preterminals' bits, which every word has too
};

// Where the filters stop paying: beyond this many preterminals the FIRST and FOLLOW sets would
// cost more memory than they save work, and beyond this many categories the left corners' bit
// sets would take too much memory. Past either, the chart runs without that filter, with the
// same results.
struct LimitesFiltros {
    int32_t preterminais = 8192;
    size_t categoriasCantos = 16384;
};

Preparada prepara(const GramaticaFrases& g, int32_t inicial, LimitesFiltros limites = {});

// The shared packed forest, Scott-style, as the Earley chart builds it. An item node is an
// Earley item (rule, ponto daughters recognised, from origem to fim); its alternatives are the
// ways to reach it: the item one daughter shorter and the symbol node of that daughter. A
// symbol node is a category over a span; its alternatives are the completed items of its
// phrase rules and its lexical rules.
struct Alternativa {
    int32_t anterior;  // item node with one daughter fewer
    int32_t simbolo;   // symbol node of the daughter
};

struct NoItem {
    int32_t regra, ponto, origem, fim;
    Curto<Alternativa, 1> alternativas;  // none when ponto is 0
};

struct NoSimbolo {
    int32_t categoria, inicio, fim;
    Curto<int32_t, 2> itens;     // completed item nodes
    Curto<int32_t, 2> lexicais;  // lexical rules
    bool propagado = false;      // the items waiting for it were advanced
};

// In a chart's sentence, a place any word may take: generating fills it.
constexpr int32_t palavraQualquer = -2;

// Where a category spanned by a goal (Preparada::porMeta) ends when it starts at inicio: the
// ends past inicio (an empty span it has by its [] rule, as any nullable category).
using FinsDeMeta = RefFuncao<void(int32_t categoria, int32_t inicio, std::vector<int32_t>& fins)>;

class Chart {
public:
    // palavras: word ids, -1 for a word the grammar does not have, palavraQualquer for any.
    // fins: for a grammar with categories spanned by goals.
    Chart(const Preparada& p, std::vector<int32_t> palavras, const FinsDeMeta* fins = nullptr);

    const Preparada& preparada;
    std::vector<int32_t> palavras;
    std::vector<NoItem> itens;
    std::vector<NoSimbolo> simbolos;
    int32_t raiz = -1;    // symbol node of the start over the whole sentence, or -1
    int32_t alcance = 0;  // the last position the chart reached

    // The items at a position, in the order they were added.
    std::span<const int32_t> itensEm(int32_t posicao) const {
        return {fila_.data() + inicioFila_[posicao], fila_.data() + fimFila(posicao)};
    }

    // The symbol node of categoria from inicio to fim, or -1.
    int32_t simboloEm(int32_t categoria, int32_t inicio, int32_t fim) const;

    // Lookahead held back completions at alcance; when the sentence fails, releasing them gives
    // the whole last set, so that what was expected there can be read.
    void completaSemFiltro();

private:
    // The items waiting for a category at a position, in the order they began to wait: a list
    // threaded through elos_.
    struct Espera {
        int32_t categoria, posicao, primeiro, ultimo;
    };
    struct Elo {
        int32_t item, proximo;
    };

    int32_t item(int32_t regra, int32_t ponto, int32_t origem, int32_t fim, bool naFila = true);
    bool desejada(int32_t categoria, int32_t j) const;
    void deseja(int32_t categoria, int32_t j);
    void comecaPrevistas(int32_t categoria, int32_t j);
    int32_t simbolo(int32_t categoria, int32_t inicio, int32_t fim);
    void completa(int32_t s, int32_t j);
    void propaga(int32_t s, int32_t j);
    void avanca(int32_t x, int32_t s, int32_t j);
    void fecha(int32_t j);
    void espera(int32_t categoria, int32_t j, int32_t x);
    bool simboloEh(int32_t id, int32_t categoria, int32_t inicio, int32_t fim) const {
        const NoSimbolo& s = simbolos[id];
        return s.categoria == categoria && s.inicio == inicio && s.fim == fim;
    }
    static uint64_t hashItem(int32_t regra, int32_t ponto, int32_t origem, int32_t fim);
    static uint64_t hashSimbolo(int32_t categoria, int32_t inicio, int32_t fim);
    static uint64_t hashEspera(int32_t categoria, int32_t posicao);
    std::span<const int32_t> regrasDaPalavra(int32_t w) const {
        return w == palavraQualquer ? std::span<const int32_t>(preparada.comPalavra)
                                    : preparada.porPalavra(w);
    }
    bool podeComecar(int32_t categoria, int32_t j) const;
    bool podeSeguir(int32_t categoria, int32_t j) const;
    int32_t fimFila(int32_t posicao) const {
        return posicao + 1 < static_cast<int32_t>(inicioFila_.size()) &&
                       inicioFila_[posicao + 1] >= 0
                   ? inicioFila_[posicao + 1]
                   : static_cast<int32_t>(fila_.size());
    }
    uint64_t* desejadasEm(int32_t j) {
        return desejadas_.data() + static_cast<size_t>(j) * preparada.palavrasPorCanto;
    }
    const uint64_t* desejadasEm(int32_t j) const {
        return desejadas_.data() + static_cast<size_t>(j) * preparada.palavrasPorCanto;
    }

    Casas casasItens_, casasSimbolos_, casasEsperas_;
    std::vector<Espera> esperas_;
    std::vector<Elo> elos_;
    // Each position's items, in the order they were added. A position's items are all added
    // while it is the one processed, so they lie in one run of fila_, from inicioFila_ (-1 for
    // a position not reached yet).
    std::vector<int32_t> fila_, inicioFila_;
    std::vector<uint64_t> desejadas_;   // by position: left corners of what its items wait for
    std::vector<char> tudoPrevisto_;    // by position, without left corners: every top-down rule
    std::vector<uint64_t> lexicaisEm_;  // by position: the next word's preterminals
    std::vector<int32_t> processados_;  // by position: items already processed
    // Symbol nodes whose completion lookahead held back at posicaoRetidos_, the position being
    // processed: only the last one reached is ever released.
    std::vector<int32_t> retidos_;
    int32_t posicaoRetidos_ = -1;
    bool filtro_ = true;
    const FinsDeMeta* fins_ = nullptr;
    // By position: the categories spanned by goals that end there, each with its start.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> metasAte_;
    int32_t maiorFimMeta_ = -1;  // the furthest of those ends
    std::vector<int32_t> finsAchados_;
};
