#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "check/verificacao.h"
#include "prolog/programa.h"

// The findings on a grammar file as Prolog reads it, over the whole language: a predicate the {}
// goals call (or the clauses they reach call) that nothing defines, a text in a grammar body that
// never matches a word, a directive passed over, the cut and the if-then-else in a grammar body
// ("erro:"), and the singleton variables SWI-Prolog's loader warns about. Each stands at the term
// it is about; texts are Windows-1252 bytes. In no particular order: the caller sorts them.
std::vector<Achado> achadosDoPrograma(const prolog::Programa& programa);

// Every predicate the bodies of the file's clauses call, walked as the findings walk a goal
// (the control constructs, call/N, the metapredicates), as a name and an arity; what a
// phrase/2,3 goal calls is its body's nonterminal, of two arguments more. Repeats kept.
std::vector<std::pair<prolog::Atomo, uint32_t>> chamadosPelasClausulas(
    const prolog::Programa& programa);
