#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "parse/arvore.h"
#include "parse/blocos.h"
#include "parse/chart.h"
#include "parse/contagem.h"
#include "parse/ref_funcao.h"

// The parse trees of one sentence, in the order Prolog's search finds them: a search left to
// right, rules in file order, each daughter's derivations in its own order whatever words they
// end at, which the forest guides so that it only goes where a whole tree lies. Where that search
// would call a category again at the place where it is under way (a left recursion, a cycle),
// Prolog's own search never ends, so it has no order past there: the trees not yet given then
// come from the forest, the choices of the later daughters changing first, the counts guiding
// every choice; only where the forest has a cycle does a tree refuse to meet the same node with
// the same result below itself, which lists exactly the trees that use no cycle.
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

    // The ordered search: arvore is called with nos_ holding each tree, and returns whether to go
    // on. False when it stopped, recusada_ telling whether it was refused.
    bool emOrdem(RefFuncao<bool()> arvore);
    struct Marca {
        uint32_t nos, variaveis, rastro;
    };
    Marca marca() const {
        return {static_cast<uint32_t>(nos_.size()), static_cast<uint32_t>(paiVariavel_.size()),
                static_cast<uint32_t>(rastro_.size())};
    }
    // The ordered search's frames: a call of a category, a step of a rule past a daughter, the
    // end of a call, which hands its result on.
    struct Quadro {
        enum Tipo : uint8_t { chama, segue, termina } tipo = chama;
        // chama: 0 not begun, 1 at rule proxima, 2 a phrase rule's derivations under way, 3 a
        // lexical rule's at target alvo; segue: 0 not begun, 1 the daughter's call under way.
        uint8_t fase = 0;
        // chama: the step whose daughter it is (-1: the root); segue: its rule's call;
        // termina: the call that ended.
        int32_t k = -1;
        int32_t alvosDe = 0, alvosAte = 0;          // the symbol nodes the call may end at
        int32_t seguintesDe = 0, seguintesAte = 0;  // the rule's steps, by the item they leave
        struct Chamada {
            int32_t categoria, inicio, pai;
            int32_t regrasDe, regrasAte, proxima, alvo;  // regrasDe -1: none taken yet
            Marca marca;
            const TermoFrases* lugar;
        };
        struct Passo {
            int32_t x, eu, de, ate;  // item x of node eu; the steps it leaves, from de to ate
            int32_t filhosDe;        // where its daughter's targets begin, or -1
        };
        union {
            Chamada c;
            Passo p;
        };
    };
    struct Seguinte {
        int32_t anterior, item, simbolo;
    };
    void chama(int32_t categoria, int32_t inicio, int32_t alvosDe, int32_t alvosAte, int32_t pai,
               const TermoFrases* lugar, int32_t k);
    // A step from item x of node eu, the rule's steps and targets those of de; k its call.
    void segue(int32_t x, int32_t eu, const Quadro& de, int32_t k);
    bool percorre(RefFuncao<bool()> arvore);
    void regrasQueAcabam(int32_t alvosDe, int32_t alvosAte);
    // The steps of rule r's items that lead to one of the targets, by the item they leave, onto
    // seguintes_; the rule's first item, or -1 when none leads there.
    int32_t seguintesDaRegra(int32_t r, int32_t alvosDe, int32_t alvosAte);
    // Node of rule regra under pai at lugar, its head unified with the place; false on a clash.
    bool abre(int32_t regra, int32_t simbolo, int32_t pai, const TermoFrases* lugar);
    bool une(int32_t a, int32_t b);
    void entra(int32_t categoria, int32_t inicio);
    void sai();
    int32_t raizDe(int32_t v) const;
    void volta(const Marca& m);
    // The trees of the ordered search, in batches, each searched from the first tree again.
    bool proximaEmOrdem(Arvore& arvore);
    static std::string chave(const Arvore& arvore);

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
    // The search hands trees to a visitor; they are taken in batches that grow eightfold up to
    // 4,096 trees, each search from the first tree again past the ones given: a few trees cost
    // little more than finding them once, and a batch holds a bounded number however many.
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

    // The ordered search's state: the calls under way, and the bindings of the nodes' variables,
    // undone on the trail.
    struct Ativo {
        int32_t inicio, categoria, anterior;  // anterior: the category's call under it, or -1
    };
    std::vector<Ativo> ativos_;
    std::vector<int32_t> topoDe_;  // by category: its last call under way in ativos_, or -1
    Blocos<Quadro> quadros_;
    // The frames' lists, each frame's above those of the frames below it: the targets of the
    // calls, the rules of each call, the steps of the rules under way.
    std::vector<int32_t> alvos_, regras_;
    std::vector<Seguinte> seguintes_;
    std::vector<int32_t> pilhaItens_;
    std::vector<int32_t> base_, paiVariavel_, valorVariavel_;
    struct Rastro {
        int32_t variavel, pai, valor;
    };
    std::vector<Rastro> rastro_;
    std::vector<uint32_t> visto_;  // items met, by selo_, while one call's items are gathered
    uint32_t selo_ = 0;
    size_t passos_ = 0;
    bool recusada_ = false;
    // Once the ordered search is refused: the trees it gave, which the forest's order skips.
    bool daFloresta_ = false;
    std::vector<std::vector<NoParcial>> loteNos_;  // the batch's trees, made when given
    size_t inicioLote_ = 0;                        // how many trees come before the batch
    std::unordered_set<std::string> chavesDadas_;
};

// A tree on one line: [LABEL CHILD ...], a lexical node [LABEL word], one that derives [] as
// [LABEL]; LABEL is the category with its arguments, sn(sing,_1), or its name alone.
std::string escreveArvore(const Arvore& arvore);
std::string rotulo(const NoArvore& no);
