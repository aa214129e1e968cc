#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lfg/equacoes.h"
#include "lfg/festrutura.h"
#include "parse/arvore.h"
#include "parse/gramatica_frases.h"
#include "reduction/reducoes.h"
#include "views/vista_dcg.h"

// What the LFG reduction puts on a node of the c-structure.
struct NoLFG {
    enum class Anotacao {
        nenhuma,  // the root, and words
        igual,    // ↑ = ↓: a daughter without a schema
        esquema,  // (↑ esquema) = ↓
    } anotacao = Anotacao::nenhuma;
    std::string esquema;
    std::vector<Equacao> equacoes;  // a lexical node's, in the order the file lists them
};

// The c-structure (the tree without arguments, annotated), the f-structure solved from its
// equations in preorder, and the verdict. On a clash the f-structure is the one built up to it.
struct VistaLFG {
    std::vector<NoVista> nos;
    std::vector<NoLFG> lfg;  // beside nos
    FEstrutura f;
    Conflito conflito;
};

VistaLFG vistaLFG(const Arvore& arvore, const Reducoes& reducoes, const GramaticaFrases& frases);
