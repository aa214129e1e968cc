#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parse/arvore.h"

// One node of a drawn tree, as every view has it: a category node, or a word at a leaf.
struct NoVista {
    std::string categoria;                // empty for a word
    std::vector<std::string> argumentos;  // the DCG view's only; unbound ones "_1", "_2", ...
    std::vector<int32_t> filhos;          // left to right, indices into the view's nodes
    int32_t mae = -1;                     // -1 for the root
    bool ehPalavra = false;
    std::string palavra;  // a word's text
    int32_t regra = 0;    // the rule that built it (for a word, its lexical node's), from 1
    int32_t posicao = 0;  // among its sisters, from 0
};

// The DCG tree: every node with its arguments after unification, a leaf for every word. The
// nodes are in preorder (nos[0] the root); a word comes right after its lexical node.
struct VistaDCG {
    std::vector<NoVista> nos;
};

VistaDCG vistaDCG(const Arvore& arvore);

// "sn(sing,_1)", "sn" with no arguments; a word as it is.
std::string rotuloDCG(const NoVista& no);
