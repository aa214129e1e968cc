#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "prolog/programa.h"
#include "prolog/termos.h"

namespace prolog {

// An error a goal raised, as Prolog raises it.
struct ErroProlog {
    std::string formal;    // its formal term in writeq's form: existence_error(procedure,foo/2)
    std::string mensagem;  // "erro: ... na meta GOAL", in UTF-8
};

enum class Desfecho {
    acabou,  // no more solutions
    parou,   // the caller asked to stop
    erro,    // see erro()
    limite,  // past the bound of steps; erro() says so too
};

// Runs goals against a program depth-first, in clause order, as Prolog does, in a working arena
// over the program's atoms (the chart's, later). dif/2 is a delayed goal: it is checked again
// after every step that binds a variable, and fails as soon as both sides are identical.
class Resolvedor {
public:
    Resolvedor(const Programa& programa, Monte& monte);
    ~Resolvedor();

    // Calls porSolucao at each solution, with the bindings in place; porSolucao returns false to
    // stop. On return the arena is as it was before.
    Desfecho resolve(Termo meta, const std::function<bool()>& porSolucao);

    const ErroProlog& erro() const { return erro_; }
    // For a solver kept for another run of its own: its steps from 0, nothing written.
    void reinicia() {
        passos_ = 0;
        saida.clear();
    }
    // With rastreiaClausulas set before resolve: the clause (in Programa::clausulas) whose body
    // held the goal that raised erro(), or semClausula for the goal given to resolve. Off, the
    // run keeps no such record and costs nothing more.
    static constexpr uint32_t semClausula = ~uint32_t{0};
    bool rastreiaClausulas = false;
    uint32_t clausulaDoErro() const { return clausulaDoErro_; }
    long long passos() const { return passos_; }
    long long limitePassos = 10'000'000;
    // The memory a run may take (its terms, bindings, goals and choices, in bytes): a goal that
    // loops deeper and deeper (p :- p, q.) stops with a message before it takes the machine's,
    // which the bound of steps alone let reach gigabytes.
    size_t limiteMemoria = size_t{256} << 20;
    // What write/1, print/1, nl/0 and format/1,2 wrote to the terminal (the current output, or
    // user_output and user_error), kept here: nothing is shown.
    std::string saida;

    struct Excecao {
        ErroProlog erro;
        Termo bola;  // what catch/3 unifies with its catcher; 0 for the bound of steps
    };
    using Embutido = bool (*)(Resolvedor&, Termo meta);

private:
    struct No {
        Termo meta;
        uint32_t proximo;
        uint32_t corte;
    };
    // captura: a catch/3 that is running its goal; backtracking into it just drops it.
    enum class TipoEscolha : uint8_t { clausulas, alternativa, nula, captura };
    struct Escolha {
        TipoEscolha tipo;
        Monte::Marca marca;
        size_t nos, difs;
        uint32_t continuacao, corte;
        Termo meta;
        const Predicado* predicado;
        uint32_t proxima;
        int32_t capturaSalva;     // the innermost active catch/3 when this was made
        int32_t capturaAnterior;  // for a captura: the one around it
    };
    bool captura(const Excecao& e);
    struct Globais;
    Globais& globaisDaRodada();
    // The b_setval values of this run: a chain '$b'(Chave, Valor, Resto) bound through the
    // trail from a variable made before the run's first choice, so backtracking unbinds it.
    std::optional<Termo> valorB(Atomo chave) const;

    bool passo(Termo meta, uint32_t corte);
    bool chama(Termo meta, const Predicado& pred, uint32_t desde, uint32_t corte);
    bool retrocede();
    void empilhaEscolha(TipoEscolha tipo, Termo meta, uint32_t corte);
    uint32_t novoNo(Termo meta, uint32_t proximo, uint32_t corte);
    void cortaNos(size_t quantos);
    bool confereDifs();
    // What this run has taken since it began at inicio_, with what the runs around it (a
    // findall's) had taken when it began.
    size_t memoriaUsada() const;
    size_t memoriaAntes_ = 0;

public:
    // For the built-ins.
    Monte& m;
    const Programa& programa;
    [[noreturn]] void lanca(Termo formal);
    [[noreturn]] void lancaBola(Termo bola);
    [[noreturn]] void instanciacao();
    [[noreturn]] void tipo(const char* esperado, Termo encontrado);
    [[noreturn]] void dominio(const char* esperado, Termo encontrado);
    [[noreturn]] void avaliacao(const char* qual);
    Termo atomo(const char* nome) { return Monte::atomo(m.atomos().atomo(nome)); }
    Functor functor(const char* nome, uint32_t aridade) {
        return m.atomos().functor(m.atomos().atomo(nome), aridade);
    }
    // Makes meta run with Prolog's search, for the built-ins that are clauses in disguise.
    void empurra(Termo meta) { continuacao_ = novoNo(meta, continuacao_, corteAtual_); }
    // Every solution of meta (a nested run), each solution's copy of molde in saida.
    void todas(Termo molde, Termo meta, std::vector<Termo>& saida);
    void adicionaDif(Termo a, Termo b) { difs_.emplace_back(a, b); }

    // Where write/1 and its kin write: the text with_output_to/2 is gathering, else the
    // terminal. The terminal is the outermost run's saida, for user_output and user_error.
    std::string& saidaAtual() { return capturas_.empty() ? saida : capturas_.back(); }
    std::string& terminal() { return *terminal_; }
    // with_output_to/2: output from here on is gathered apart until fechaCaptura(marca) hands
    // it over, and drops any capture opened after it and left open by an error.
    size_t abreCaptura() {
        capturas_.emplace_back();
        return capturas_.size() - 1;
    }
    std::string fechaCaptura(size_t marca);

    // Global variables (nb_setval/2, b_setval/2 and their getters). They live for one run of
    // resolve, the goal and all it calls, nested runs included: SWI-Prolog keeps them for the
    // whole session, but the parser runs a sentence's goals in an order of its own, so a value
    // left by one goal for another would give answers that hang on that order. An nb_setval
    // value is a copy, kept apart from the arena; a b_setval value is the term itself, undone on
    // backtracking.
    void poeGlobal(Atomo chave, Termo valor, bool desfazAoVoltar);
    // The value in the arena (nb_setval's a fresh copy each time), or nothing.
    std::optional<Termo> global(Atomo chave);
    // Every key with a value, and its value, in the order the keys were first set.
    std::vector<std::pair<Atomo, Termo>> globais();

private:
    ErroProlog erro_;
    long long passos_ = 0;
    std::vector<No> nos_;
    // By node, when clauses are tracked: the clause whose body it is part of.
    std::vector<uint32_t> clausulasDosNos_;
    uint32_t clausulaAtual_ = semClausula;
    uint32_t clausulaDoErro_ = semClausula;
    std::vector<Escolha> escolhas_;
    std::vector<std::pair<Termo, Termo>> difs_;
    Monte::Marca inicio_{};
    uint32_t continuacao_ = 0;
    uint32_t corteAtual_ = 0;
    int32_t capturaAtual_ = -1;
    std::vector<std::string> capturas_;
    std::string* terminal_ = &saida;
    // The run this one is nested in (findall and its kin), whose globals it sees.
    Resolvedor* pai_ = nullptr;
    std::unique_ptr<Globais> globais_;  // the outermost run's
    Termo cadeiaB_;
    // The ball of an error no catch/3 took, for the run around a findall to raise again.
    std::unique_ptr<Monte> bolaGuardada_;
    Termo bola_;
    Termo metaAtual_;
    // By functor number, filled as functors are first called: a built-in, a predicate of the
    // program, or neither.
    struct Destino {
        bool conhecido = false;
        Embutido embutido = nullptr;
        const Predicado* predicado = nullptr;
    };
    const Destino& destino(Functor f);
    std::vector<Destino> destinos_;
    Functor fVirgula_, fOu_, fSe_, fSeSuave_, fNao_, fCorte_, fSuave_, fCall1_, fBarra_, fCaptura_,
        fSaiCaptura_;
    Atomo aPhrase_;
};

}  // namespace prolog
