#pragma once

#include <vector>

#include "prolog/termos.h"

namespace prolog {

// Grammar rules as the clauses Prolog translates them into, so that a goal can call a
// nonterminal as the predicate it is (phrase/2,3, or np(X, S0, S) by hand) and a nonterminal
// written as clauses (vp([runs|S], S).) can call one written as rules.

// The goal a grammar body stands for between the lists s0 and s (Prolog's translation: a list
// of words is s0 = [w, ...|s], {G} is G, s0 = s, a nonterminal gets s0 and s as two arguments
// more). False, with nothing made worth keeping, when part of it is not a body (a number).
bool traduzCorpo(Monte& m, Termo corpo, Termo s0, Termo s, Termo& meta);

// The words of a list of terminals, as the translation reads them: a proper list's elements,
// or a string's codes. False for any other term (a partial list among them).
bool terminais(const Monte& m, Termo t, std::vector<Termo>& palavras);

// nt with s0 and s as its last two arguments; false when nt is not callable.
bool estendeComListas(Monte& m, Termo nt, Termo s0, Termo s, Termo& saida);

}  // namespace prolog
