#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "prolog/programa.h"
#include "prolog/termos.h"

// A grammar read as SWI-Prolog reads it, for the grammars that leave the subset the pattern
// tables handle (compound arguments, words anywhere in a body, a variable as a word, {} goals,
// alternatives, the file's own predicates). The chart still parses a context-free skeleton of
// it: every category with its arity, each word of a body a preterminal of its own, each goal a
// daughter that derives nothing, each alternative a category of its own; the terms are unified
// over the forest it builds, as Prolog would unify them.

// What a daughter of the skeleton stands for.
enum class TipoElemento : uint8_t {
    chamada,  // a nonterminal (or an alternative's own category): the term of the call
    palavra,  // a word of a list: the term the sentence's word must unify with
    meta,     // {G}: the goal, run where it stands
    nega,     // \+ B: B's own category's call; true where no parse of B starts here
    // A nonterminal the file writes as clauses, D(A..., S0, S) (vp([runs|S], S).): that goal,
    // run with S0 the words from where it stands and S those after the ones it takes.
    clausulas,
};

struct RegraProlog {
    // '$r'(Head, E1, ..., En) in the program's arena, one Ei per daughter of the skeleton's
    // rule, or a lexical rule's word alone; renamed by one copy at each use. Empty (v 0) for a
    // word's own preterminal, which the words themselves stand for.
    prolog::Termo molde;
    std::vector<TipoElemento> elementos;
    std::vector<int32_t> negadas;  // by element: for \+ B, B's category; -1 for the others
    // The grammar rule of the file it comes from, counted from 0 in the file's order; for an
    // alternative's own rule, the rule the alternative is written in.
    int32_t daRegra = -1;
    bool auxiliar = false;  // an alternative's rule: its daughters belong to the node above
    // Where the search tries it among its category's rules; -1: by its number. A grammar with
    // pushback parses a rule in several variants, numbered after the file's rules, each tried
    // where the rule it comes from is.
    int64_t ordem = -1;
    // A variant's ordem is its source's number shifted by this, plus the variant's own: the
    // shifted-out part is the rule the search takes it for, as Prolog orders its clauses.
    static constexpr int bitsDaVariante = 24;
    // Its terms written with the variables numbered in order, so that two rules that differ
    // only in their variables' names are written alike.
    std::string forma;
};

struct RegrasProlog {
    prolog::Programa programa;
    // By category spanned by a goal: the predicate called, D/(N + 2).
    std::unordered_map<int32_t, prolog::Functor> metaDaCategoria;
    // By rule of the skeleton, as GramaticaFrases::regras numbers them: the file's grammar rules
    // first, in order, then the ones made for alternatives and words.
    std::vector<RegraProlog> regras;
    // Some clause calls what is defined nowhere (prolog::chamaIndefinido): each sentence is
    // then searched as Prolog searches it too, for the error the chart cannot see.
    bool chamaIndefinido = false;
    // Some rule runs a goal ({G}, call//N, a nonterminal written as clauses), which may raise
    // where the chart's search never goes: a sentence without a parse is searched as Prolog
    // searches it too.
    bool temMetas = false;
};
