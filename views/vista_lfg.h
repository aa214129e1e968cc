#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "parse/arvore.h"
#include "views/reducoes.h"
#include "views/vista_dcg.h"

// One equation (↑ atributo) = valor of a word, as the "LFG" file lists them.
struct Equacao {
    std::string atributo;
    std::string valor;  // PRED's is the word between single quotes
};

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

// An attribute-value structure: atomic values and structures of attributes, in the order the
// attributes were first set. nos[0] is the root's.
struct FEstrutura {
    struct No {
        bool atomico = false;
        std::string valor;                                       // atomic
        std::vector<std::pair<std::string, int32_t>> atributos;  // a structure
    };
    std::vector<No> nos;
};

// The verdict: the first equation that clashed, where and with which two values.
struct Conflito {
    bool inconsistente = false;
    std::vector<std::string> caminho;  // attributes from the root to the structure
    std::string atributo;
    std::string valor1, valor2;  // what it held, what the equation brought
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
