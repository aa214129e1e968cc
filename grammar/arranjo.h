#pragma once

#include <string>

#include "grammar/gramatica.h"

// Completes the store after a complete reading: lexicon patterns, term order, both sorts, schema
// numbering. Writes no file.
void arruma(Gramatica& g);

// The walk that numbers the schemas: rule rows 1 to nregras in table order, daughters from left
// to right, one schema for each daughter whose category is a non-lexical entry of vetor.
// visita(r, j, n) is called for the daughter in cell j of rule row r, which takes schema row n
// (n counts from 1). The naming and the LFG writer walk the same way, so the n-th daughter they
// meet is always the one of schema row n.
template <class Visita>
void percorreEsquemas(const Gramatica& g, Visita&& visita) {
    int32_t n = 1;
    for (int32_t r = 1; r <= g.nregras; ++r) {
        const Regras::Vista regra = g.regras[r];
        for (int32_t j = 2; regra[j] != livre; ++j) {
            const int32_t k = procuraCategoria(g, regra[j]);
            if (k != 0 && !g.vetor[k].lexical) visita(r, j, n++);
        }
    }
}

// First-difference comparison: g.maior := the string whose byte is greater at the first position
// where a and b differ, or empty when one begins the other.
void compara(Gramatica& g, const std::string& a, const std::string& b);
