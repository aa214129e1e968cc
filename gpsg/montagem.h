#pragma once

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"

// Copies the first nregras stored rules into regrasid. In a rule with more than one lexical
// daughter, the second lexical daughter and every daughter after it become fresh H-nodes, each
// with a unary rule (H-node, daughter) right after the rule. Starts nh at 1.
void montarRegrasID(const Gramatica& g, TabelasGPSG& t);
