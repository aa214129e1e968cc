#pragma once

#include <vector>

#include "check/verificacao.h"
#include "prolog/programa.h"

// The findings on a grammar file as Prolog reads it, over the whole language: a predicate the {}
// goals call (or the clauses they reach call) that nothing defines, a text in a grammar body that
// never matches a word, a directive passed over, the cut and the if-then-else in a grammar body
// ("erro:"), and the singleton variables SWI-Prolog's loader warns about. Each stands at the term
// it is about; texts are Windows-1252 bytes. In no particular order: the caller sorts them.
std::vector<Achado> achadosDoPrograma(const prolog::Programa& programa);
