#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One parse tree of a sentence, read out of the forest: plain data that the printers and the
// views read without parsing again. Texts are Windows-1252 bytes, as everywhere in the logic.
struct NoArvore {
    std::string categoria;                // the category's name, without its arguments
    std::vector<std::string> argumentos;  // after unification; an unbound one is "_1", "_2", ...
                                          // numbered by first appearance in this tree
    int32_t regra = 0;            // the rule that built the node, counted from 1 in file order
    std::vector<int32_t> filhos;  // the daughters, left to right, as indices into Arvore::nos
    bool lexical = false;         // built by a lexical rule: palavra is its word
    // A word a phrase rule's body names beside its daughters ("verb_phrase --> [is], adj"): a
    // leaf with palavra alone, no category and no rule.
    bool ehPalavra = false;
    std::string palavra;          // empty for a rule whose body is []
    int32_t inicio = 0, fim = 0;  // the words it covers: positions inicio to fim - 1, from 0
};

// The nodes in preorder: nos[0] is the root, each node comes before its daughters.
struct Arvore {
    std::vector<NoArvore> nos;
};
