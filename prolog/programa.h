#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "prolog/leitor.h"
#include "prolog/termos.h"

namespace prolog {

// A clause of the program database: a fact (corpo true) or a rule. Its cells are a block of the
// program's arena, renamed by one copy when it is called.
struct Clausula {
    Termo cabeca, corpo;
    uint64_t celulasInicio = 0, celulasFim = 0;
    Termo chave;        // of the first argument: an atom, a small integer, a functor's cell; 0: any
    uint32_t lida = 0;  // its clause in Programa::lidas
};

// H --> B, or H, PB --> B with a pushback.
struct RegraGramatica {
    Termo cabeca, empurrada, corpo;
    bool temEmpurrada = false;
    uint32_t lida = 0;
};

struct Predicado {
    std::vector<uint32_t> clausulas;  // in Programa::clausulas, in the file's order
    bool biblioteca = false;          // from the built-in library, not the file
    // For a predicate of many clauses some of which have a first-argument key (a lexicon of
    // facts): each keyed clause's (key, position in clausulas), sorted, and the positions of the
    // clauses without a key, in order. A goal with a key then finds the clauses it may match by
    // a search, not a pass over all of them.
    bool indexado = false;
    std::vector<std::pair<uint64_t, uint32_t>> porChave;
    std::vector<uint32_t> semChave;
};

// A Prolog file read for the sentence side: its grammar rules, its clauses by predicate, the
// directives passed over and the faults, in the order of the file. Not copied or moved: the
// arena points to its atoms.
struct Programa {
    Programa();
    Programa(const Programa&) = delete;
    Programa& operator=(const Programa&) = delete;

    Atomos atomos;
    Monte monte;
    Operadores operadores;
    AspasDuplas aspasDuplas = AspasDuplas::string;

    std::vector<ClausulaLida> lidas;  // every clause read, in order
    std::vector<NoPosicao> posicoes;  // the reader's trees of positions, per ClausulaLida::raiz
    std::vector<uint32_t> filhos;
    std::vector<NomeVariavel> nomes;

    std::vector<RegraGramatica> regras;
    std::vector<Clausula> clausulas;
    std::unordered_map<Functor, Predicado> predicados;
    std::vector<uint32_t> diretivasPassadas;  // in lidas: directives neither run nor accepted
    std::vector<ErroSintaxe> erros;           // syntax errors and clauses refused, in file order

    const NoPosicao& posicao(uint32_t lida) const { return posicoes[lidas[lida].raiz]; }
};

// Reads text into programa, the built-in library first.
void carregaPrograma(Programa& programa, std::string_view texto);

// What indexes a clause by its head and a goal by itself: the first argument's atom, small
// integer or functor; 0 (any) for a variable, another kind of term, or no argument. A clause is
// tried for a goal when either key is 0 or both are equal.
Termo chaveDoPrimeiroArgumento(const Monte& m, Termo termo);

// Whether the solver runs this predicate itself (control constructs and built-ins): the file
// may not define it.
bool ehPredicadoDoSistema(const Atomos& atomos, Atomo nome, uint32_t aridade);

// Whether some clause of the file (a grammar rule's among them) calls, in its body or under its
// control constructs, what neither the file nor the system defines: a nonterminal with neither
// rules nor clauses, a predicate never written. Prolog raises existence_error where its search
// reaches such a call.
bool chamaIndefinido(Programa& programa);

}  // namespace prolog
