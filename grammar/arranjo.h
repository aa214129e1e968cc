#pragma once

#include <string>

#include "grammar/gramatica.h"

// Completes the store after a complete reading: lexicon patterns, term order, both sorts, schema
// numbering, then "Estruturas".
void arruma(Gramatica& g);

// First-difference comparison: g.maior := the string whose byte is greater at the first position
// where a and b differ, or empty when one begins the other.
void compara(Gramatica& g, const std::string& a, const std::string& b);
