#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "parse/arvore.h"
#include "parse/chart.h"
#include "parse/contagem.h"

// The parse trees of one sentence, read out of the forest one at a time, as Prolog's
// backtracking would: rules in file order, the choices of the later daughters changing first.
// The counts guide every choice, so a tree is never begun that cannot be finished; only where
// the forest has a cycle does a tree refuse to meet the same node with the same result below
// itself, which lists exactly the trees that use no cycle. Nothing recurses: the goals still
// to build and the choices left open are explicit stacks.
class AvaliacaoProlog;

class CursorArvores {
public:
    CursorArvores(const Chart& chart, const Tabelas& tabelas);
    // A grammar read as Prolog reads it: the trees its search finds, in its order.
    // total: the sentence's count, which tells when the last tree was taken.
    CursorArvores(const Chart& chart, AvaliacaoProlog& avaliacao, const Contagem& total);
    // The next tree into arvore; false when there is none left.
    bool proxima(Arvore& arvore);

private:
    enum class Tipo : uint8_t { raiz, simbolo, item };
    struct Meta {
        Tipo tipo;
        int32_t no, entrada, pai;  // pai: the tree node the goal builds for (or under)
    };
    struct Celula {
        Meta meta;
        int32_t seguinte;
    };
    struct Opcao {
        int32_t a = 0, b = 0, c = 0;
    };
    struct Escolha {
        Meta meta;
        Opcao tomada;
        int32_t topo;
        size_t celulas, nos;
    };
    struct NoParcial {
        int32_t simbolo, entrada, pai, regra;
    };

    bool executa();
    bool tenta(const Meta& m, Opcao desde);
    bool procura(const Meta& m, Opcao& o);
    void aplica(const Meta& m, const Opcao& o);
    bool recua();
    void empilha(const Meta& m);
    bool repete(int32_t simbolo, int32_t entrada, int32_t pai) const;
    const std::vector<int32_t>& ordemSimbolo(int32_t s);
    const std::vector<int32_t>& ordemItem(int32_t x);
    void monta(Arvore& arvore) const;

    const Chart& chart_;
    const Tabelas* tabelas_;
    // The search hands trees to a visitor; they are taken in batches that double, each search
    // from the first tree again, so that K trees cost about twice what finding them once does.
    AvaliacaoProlog* prolog_ = nullptr;
    Contagem total_;
    std::vector<Arvore> lote_;
    size_t dadas_ = 0;
    bool esgotado_ = false;
    bool comecou_ = false;
    std::vector<Celula> celulas_;
    int32_t topo_ = -1;
    std::vector<Escolha> escolhas_;
    std::vector<NoParcial> nos_;
    // Per node, its alternatives in the order trees take them: a symbol node's by rule (an item
    // node as itself, a lexical rule r as -1 - r), an item node's by where its last daughter
    // begins.
    std::unordered_map<int32_t, std::vector<int32_t>> ordemSimbolos_, ordemItens_;
};

// A tree on one line: [LABEL CHILD ...], a lexical node [LABEL word], one that derives [] as
// [LABEL]; LABEL is the category with its arguments, sn(sing,_1), or its name alone.
std::string escreveArvore(const Arvore& arvore);
std::string rotulo(const NoArvore& no);
