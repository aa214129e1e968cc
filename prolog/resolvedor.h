#pragma once

#include <functional>
#include <memory>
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

    // Calls porSolucao at each solution, with the bindings in place; porSolucao returns false to
    // stop. On return the arena is as it was before.
    Desfecho resolve(Termo meta, const std::function<bool()>& porSolucao);

    const ErroProlog& erro() const { return erro_; }
    long long passos() const { return passos_; }
    long long limitePassos = 10'000'000;
    // What write/1, print/1, nl/0 and format/1,2 wrote.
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

    bool passo(Termo meta, uint32_t corte);
    bool chama(Termo meta, const Predicado& pred, uint32_t desde, uint32_t corte);
    bool retrocede();
    void empilhaEscolha(TipoEscolha tipo, Termo meta, uint32_t corte);
    uint32_t novoNo(Termo meta, uint32_t proximo, uint32_t corte);
    bool confereDifs();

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

private:
    ErroProlog erro_;
    long long passos_ = 0;
    std::vector<No> nos_;
    std::vector<Escolha> escolhas_;
    std::vector<std::pair<Termo, Termo>> difs_;
    uint32_t continuacao_ = 0;
    uint32_t corteAtual_ = 0;
    int32_t capturaAtual_ = -1;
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
    std::unordered_map<Functor, Embutido> embutidos_;
    std::vector<Destino> destinos_;
    Functor fVirgula_, fOu_, fSe_, fSeSuave_, fNao_, fCorte_, fSuave_, fCall1_, fBarra_, fCaptura_,
        fSaiCaptura_;
    Atomo aPhrase_;
};

}  // namespace prolog
