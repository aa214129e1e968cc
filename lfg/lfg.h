#pragma once

#include <string>

#include "grammar/gramatica.h"

// Writes "LFG" in pasta (empty: the working directory): the rules with their schema
// annotations, then the lexicon's equations. Uses g.maior as its working line.
void gravaLFG(Gramatica& g, const std::string& pasta);
