#pragma once

#include <string>
#include <vector>

#include "gpsg/tabelas.h"
#include "parse/arvore.h"
#include "parse/gramatica_frases.h"
#include "reduction/reducoes.h"
#include "views/vista_dcg.h"

// What the GPSG reduction says of a node: whether it heads its local tree, its lexicon features,
// and, on a mother, the LP rules its daughters' order breaks.
struct NoGPSG {
    bool nucleo = false;  // H: named as its rule's head
    std::string tracos;   // a lexical node's, as the lexicon writes them; empty when no class
    // Each violated rule as derived, left < right: here right stands before left. The fixed
    // statement SUBCAT < ~SUBCAT is broken by a daughter without SUBCAT before one with it.
    std::vector<ParCategorias> violacoes;
};

// The tree without arguments, as local trees: every category node with its daughters.
struct VistaGPSG {
    std::vector<NoVista> nos;
    std::vector<NoGPSG> gpsg;  // beside nos
};

VistaGPSG vistaGPSG(const Arvore& arvore, const Reducoes& reducoes, const GramaticaFrases& frases);
