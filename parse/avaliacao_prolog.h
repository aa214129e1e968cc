#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "parse/arvore.h"
#include "parse/blocos.h"
#include "parse/chart.h"
#include "parse/contagem.h"
#include "parse/ref_funcao.h"
#include "parse/regras_prolog.h"
#include "prolog/resolvedor.h"

// What one sentence works in: a copy of the program's table of atoms, where the sentence's
// words are interned, and the arenas of its terms. Lent to one sentence at a time and given
// back, so that the next sentence neither copies the table nor grows the arenas again.
struct EspacoProlog {
    explicit EspacoProlog(const prolog::Atomos& base)
        : atomos(base), m(atomos), tabela(atomos), solucoes(atomos) {}
    EspacoProlog(const EspacoProlog&) = delete;
    EspacoProlog& operator=(const EspacoProlog&) = delete;
    prolog::Atomos atomos;
    prolog::Monte m;         // the terms being unified
    prolog::Monte tabela;    // the calls and answers kept
    prolog::Monte solucoes;  // a goal's solutions, copied out of the solver's run
    // The solver that searches a sentence as Prolog does (AvaliacaoProlog::buscaComoProlog),
    // over m, made once: the built-ins and predicates it has looked up stay found.
    std::unique_ptr<prolog::Resolvedor> busca;
};

class ReservaEspacos {
public:
    explicit ReservaEspacos(const prolog::Atomos& base) : base_(base) {}
    std::unique_ptr<EspacoProlog> toma();
    void devolve(std::unique_ptr<EspacoProlog> espaco);

private:
    const prolog::Atomos& base_;
    std::mutex trava_;
    std::vector<std::unique_ptr<EspacoProlog>> livres_;
};

// A sentence as one list in an arena, made once: cauda(k) its words from k on, each a cell of
// that list, so that where a goal's rest of words begins is found by the cell it is.
class ListaDaFrase {
public:
    void faz(prolog::Monte& m, const std::vector<prolog::Termo>& palavras);
    prolog::Termo cauda(int32_t k) const { return caudas_[k]; }
    // Where resto begins: a tail of the list, or its end; -1 for any other term.
    int32_t posicao(const prolog::Monte& m, prolog::Termo resto) const;

private:
    std::vector<prolog::Termo> caudas_;
    std::unordered_map<uint64_t, int32_t> posicao_;  // by a tail's cell
};

// Where the categories spanned by goals end in one sentence, for its chart: each goal run from
// its start with its own arguments unbound, each solution's rest of words an end. A goal that
// raises there may run otherwise with the arguments the parse gives it: it ends anywhere past
// its start then, where the search runs it as it stands; one whose rest is not a list of words
// ends anywhere too. The goals share the sentence's bound of steps.
class FinsPorMetas {
public:
    // palavras: the sentence, in Windows-1252; quantas words of any (generating) when empty.
    FinsPorMetas(const GramaticaFrases& g, const std::vector<std::string>& palavras, size_t quantas,
                 ReservaEspacos& reserva);
    ~FinsPorMetas();
    FinsPorMetas(const FinsPorMetas&) = delete;
    FinsPorMetas& operator=(const FinsPorMetas&) = delete;
    void operator()(int32_t categoria, int32_t inicio, std::vector<int32_t>& fins);
    // Past the sentence's bound of steps, or of spans a goal may take anywhere: the sentence's
    // error ("GRAMMAR: ..."), empty when none; no more ends are found after it.
    const std::string& erro() const { return erro_; }

private:
    const GramaticaFrases& g_;
    const RegrasProlog& rp_;
    ReservaEspacos& reserva_;
    std::unique_ptr<EspacoProlog> espaco_;
    std::unique_ptr<prolog::Resolvedor> resolvedor_;
    std::vector<prolog::Termo> palavras_;
    ListaDaFrase lista_;
    long long trechos_ = 200'000;  // spans still to take anywhere
    std::string erro_;
};

// One sentence of a grammar read as Prolog reads it, over the forest its skeleton's chart built:
// the terms unified and the {} goals run where Prolog runs them, with the bindings Prolog has
// there. The forest only ever offers what can span the sentence, so the search ends where
// Prolog's would loop on left recursion.
class AvaliacaoProlog {
public:
    // palavras: the sentence as written, in Windows-1252.
    AvaliacaoProlog(const Chart& chart, const std::vector<std::string>& palavras,
                    ReservaEspacos& reserva);
    // For generating: the chart's places take any word (palavraQualquer), each a variable that
    // the derivations and their goals bind, as phrase/2 does on a list of unbound words.
    AvaliacaoProlog(const Chart& chart, ReservaEspacos& reserva);
    ~AvaliacaoProlog();
    AvaliacaoProlog(const AvaliacaoProlog&) = delete;
    AvaliacaoProlog& operator=(const AvaliacaoProlog&) = delete;

    // The number of solutions phrase/2 gives: each way to derive the sentence, each solution of a
    // goal one more. Counted once, bottom-up, over the forest, with every call's answers kept.
    const Contagem& total();
    // A goal's error, or the bound of steps passed: "GRAMMAR:LINE: ..." in Windows-1252, empty
    // when none. A sentence with one has no parse.
    const std::string& erro() const { return erro_; }

    // Prolog raises a goal's error as soon as its search reaches the goal, whether or not the
    // sentence parses; the forest holds only what spans, so the search over it cannot see a
    // goal on a branch that never completes, nor a call of what the file defines nowhere. The
    // sentence is searched here as phrase/2 searches it, for at most passos steps and 4 MiB: an
    // error found there is the sentence's erro(), and it has no parse. Past the bounds (a left
    // recursion Prolog loops on, a search too long to wait for) what the forest says stands.
    // True when it found an error. Analise asks for it where such an error can be
    // (RegrasProlog's chamaIndefinido and temMetas).
    bool buscaComoProlog(long long passos);

    // The trees from the first, in the order phrase/2 finds them, while visita returns true.
    void arvores(const std::function<bool(const Arvore&)>& visita);

    // Generating: the words of each derivation, in the order phrase/2 finds them, while visita
    // returns true. A goal that cannot run where it stands (an error) fails there and is named
    // once in avisos(); so is a derivation that leaves a word unbound.
    void frases(const std::function<bool(const std::vector<std::string>&)>& visita);
    const std::vector<std::string>& avisos() const { return avisos_; }
    // Why the search found no tree, once it has run: the failure met furthest into the sentence
    // (a goal that failed, a word no term of a body took), "GRAMMAR:LINE: ..."; empty when none.
    const std::string& falha() const { return falha_; }

private:
    using Termo = prolog::Termo;
    struct Resposta {
        Termo termo;  // in the table's arena
        Contagem contagem;
    };
    // A call's answers, once found: a range of respostas_.
    struct Intervalo {
        uint32_t de = 0, ate = 0;
    };
    struct Entrada {
        uint64_t hash;
        int32_t no;   // a symbol node, or -1 - an item node
        Termo chave;  // the call's term, in the table's arena
        Intervalo respostas;
        bool pronta;
    };
    struct Falhou {};  // a goal's error ends the sentence's count
    struct Excedeu {};
    struct Demais {
    };  // too many answers to keep  // the search that counts by listing took too long

    void busca(RefFuncao<bool()> solucao);
    void avisa(int32_t regra, const std::string& texto);
    // Counts by listing every tree, when there are few: false when it gave up.
    bool contaPelaBusca();

    Intervalo doSimbolo(int32_t s, Termo chamada);
    Intervalo doItem(int32_t x, Termo estado);
    Intervalo doItemSemCiclo(int32_t x, Termo estado);
    // Ends the sentence with erro_ naming the grammar rule that regra (of the skeleton) is from.
    [[noreturn]] void falhaNaRegra(int32_t regra, const std::string& mensagem);
    // Whether the category parses some words from inicio on with chamada as it stands (\+).
    bool algumPrefixo(int32_t categoria, int32_t inicio, Termo chamada);
    // The entry of a call, made (not ready) when new; false when it is under way already.
    int32_t entrada(int32_t no, Termo t, bool& nova);
    // A call's answers while they are found: from base on in pilha_, indexed by hash once many.
    struct Chamada {
        size_t base;
        std::unordered_multimap<uint64_t, size_t> indice;
    };
    // Adds t (under the arena's bindings) with count c to the call's answers.
    void adiciona(Chamada& ch, Termo t, const Contagem& c);
    Intervalo guarda(int32_t e, size_t base);
    // Every solution of a goal, each as a copy of the goal's term in the solutions' arena.
    // copiado, when given, makes the term kept of each solution, in place of meta itself.
    void solucoes(Termo meta, int32_t regra, std::vector<Termo>& saida,
                  const std::function<Termo()>& copiado = {});
    Termo renomeia(int32_t regra);
    std::string nomeDe(Termo t) const;

    // The trees' search.
    struct NoParcial {
        Termo cabeca;
        int32_t regra, pai, inicio, fim;
        bool palavra;
        bool lexical;
    };
    struct Aresta {
        int32_t de, para, simbolo;  // item nodes, and the symbol node between them
        bool operator<(const Aresta& o) const { return de < o.de; }
    };
    // A frame of the search: a call of a category, a step of a rule past an item, the end of a
    // call, which hands its end on. Its lists lie in the arrays below, above those of the frames
    // under it.
    struct QuadroBusca {
        enum Tipo : uint8_t { chamada, passo, fecha } tipo = chamada;
        // chamada: 0 not begun, 1 at rule group i, 2 a phrase rule's derivations under way,
        // 3 a lexical rule at option o, 4 its end under way; passo: 0 not begun, 1 the
        // daughter's call under way, 2/5 a word, 3/6 past \+, 4/7 a goal's solutions, each
        // the first to try and the second its step under way.
        uint8_t fase = 0;
        bool folha = false;  // chamada: a lexical alternative's word leaf pushed
        // chamada: the step whose daughter it is (-1: the root); passo: its rule's call;
        // fecha: the call that ended.
        int32_t k = -1;
        int32_t regra = -1, pai = -1;
        int32_t alvosDe = 0, alvosAte = 0, arestasDe = 0, arestasAte = 0;  // the rule's
        prolog::Monte::Marca marca{};
        // chamada: the category at inicio, ending at one of fins_[finsDe, finsAte); its rules'
        // options in opcoes_, the group of rule regra from i to j.
        struct Chamada {
            int32_t categoria, inicio, finsDe, finsAte, opcoesDe, opcoesAte;  // opcoesDe -1: none
            int32_t i, j, o, eu;
            uint32_t nosAntes;
            Termo termo, rho;
            prolog::Monte::Marca marcaPalavra;
        };
        // passo: item x of the rule's copy estado; its steps arestas_[de, ate), at a; the
        // daughter's ends from filhosDe, each with the item it leads to in depois_; the goal's
        // solutions in sols_ (each -1: none).
        struct Passo {
            int32_t x, de, ate, a, filhosDe, depoisDe, depoisAte, solsDe, solsAte, sol;
            uint32_t nosAntes;  // the nodes before a solution's, undone with it
            Termo estado, elemento;
        };
        union {
            Chamada c;
            Passo p;
        };
        QuadroBusca() : c{} {}
    };
    void chama(int32_t categoria, int32_t inicio, int32_t finsDe, int32_t finsAte, Termo chamada,
               int32_t pai, int32_t k);
    // A step from item x of regra, the rest as in de.
    void passo(int32_t regra, int32_t x, const QuadroBusca& de);
    bool percorre(RefFuncao<bool()> solucao);
    // The top frame returns to the one below it, its lists going with it.
    void retorna();
    // Step q (frame c) goes on; fecha ends a call. False when the search stops.
    template <class Fecha>
    bool anda(int32_t c, QuadroBusca& q, Fecha& fecha);
    Arvore monta() const;
    // The priority of an operator term, as its functor's definition gives it; 0 for any other.
    int prioridadeDe(Termo t) const;
    // The cells of t written out, up to limite; tamanhos keeps each compound's, for the next.
    using TamanhosTermos = std::unordered_map<uint64_t, size_t>;
    size_t celulas(Termo t, size_t limite, TamanhosTermos& tamanhos) const;
    std::string escreve(Termo t) const;
    // A nonterminal written as clauses, D(A..., S0, S): S0 the sentence's words from de on, S
    // those from ate on (-1: left as they are). False when they do not unify.
    bool unificaListas(Termo meta, int32_t de, int32_t ate);
    // D(A...): its two lists left out, as the tree shows it.
    Termo semListas(Termo meta);
    // What a solution of D(A..., S0, S) keeps, the sentence's words being no copy's:
    // '$s'(A..., E, R), E the position the rest S begins at, or -1 and R the rest itself.
    Termo resumo(Termo meta);
    // Meta takes solution resumo (copied back) ending at fim; false when it does not.
    bool tomaResumo(Termo meta, Termo resumo, int32_t fim);
    // Where rest begins: a tail of the sentence's own list, or the end; -1 for another term.
    // A grammar with pushback parses a rule in variants, by the words pending, and the search
    // takes each variant's derivations in turn, where Prolog takes one call's solutions in the
    // order of its clauses whichever variant they fall in. The key of the derivation under way:
    // the choices the search made on its way, each rule by the rule of the file it is a variant
    // of and each goal by its solution. Trees sorted by it come in Prolog's order.
    std::vector<int64_t> chaveDaDerivacao() const;
    // The start category's call, its arguments fresh variables, in m_.
    Termo chamadaDoInicio();
    // Where the search tries a rule among its category's.
    int64_t ordemDe(int32_t regra) const {
        const int64_t o = rp_.regras[regra].ordem;
        return o >= 0 ? o : regra;
    }
    void anotaFalha(int32_t regra, int32_t posicao, const std::string& texto);

    const Chart& chart_;
    const GramaticaFrases& g_;
    const RegrasProlog& rp_;
    ReservaEspacos& reserva_;
    std::unique_ptr<EspacoProlog> espaco_;
    prolog::Atomos& atomos_;
    prolog::Monte &m_, &tabela_, &solucoes_;
    std::unique_ptr<prolog::Resolvedor> resolvedor_;  // made at the first goal
    prolog::Functor fPendentes_;  // '$pb'/3: a call's term with the words pushed back
    prolog::Atomo aResumo_;       // '$s': what a solution of a clause-nonterminal keeps
    std::vector<Termo> palavras_;
    std::vector<std::string> textos_;
    // Only for a grammar with nonterminals written as clauses, the goals that read it.
    ListaDaFrase lista_;
    // The calls met, by the hash of their term up to the names of its variables (open
    // addressing; slot 0 empty, else the entry plus one).
    std::vector<Entrada> entradas_;
    std::vector<uint32_t> slots_;
    std::vector<Resposta> respostas_;    // every ready call's answers
    std::vector<Resposta> pilha_;        // the answers of the calls under way, innermost last
    std::vector<uint64_t> hashes_;       // beside pilha_: each answer's hash
    std::vector<int32_t> profundidade_;  // by symbol node: its calls under way
    bool ciclo_ = false;
    bool contado_ = false;
    Contagem total_;
    std::string erro_;
    bool gerando_ = false;
    int32_t posicaoFalha_ = -1;
    std::string falha_;
    std::vector<std::string> avisos_;
    std::vector<int32_t> avisadas_;  // the rules named in avisos_
    long long passosBusca_ = -1;     // steps left to the search that counts; < 0: no bound
    bool recusou_ = false;           // the search refused a cycle of the forest
    std::vector<Arvore> todas_;      // every tree, when the search counted them
    bool todasAchadas_ = false;
    std::vector<NoParcial> nos_;
    // By start: the calls under way there, each its category and its ends in fins_.
    struct Ativo {
        int32_t categoria, de, ate;
    };
    std::vector<std::vector<Ativo>> ativosEm_;
    Blocos<QuadroBusca> quadros_;
    std::vector<int32_t> fins_, alvos_;
    std::vector<std::pair<int32_t, int32_t>> opcoes_, depois_;
    std::vector<Aresta> arestas_;
    std::vector<Termo> sols_, solucoesMeta_;
    std::vector<int32_t> vistos_, pilhaItens_;
};
