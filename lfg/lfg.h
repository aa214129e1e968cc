#pragma once

#include "grammar/gramatica.h"

// Writes "LFG": the rules with their schema annotations, then the lexicon's equations. Uses
// g.maior as its working line.
void gravaLFG(Gramatica& g);
