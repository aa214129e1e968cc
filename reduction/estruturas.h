#pragma once

#include <string>

#include "grammar/gramatica.h"

// Writes "Estruturas" in pasta (empty: the working directory): the rule table, the category
// table, the term order and the lexicon.
void gravaEstruturas(const Gramatica& g, const std::string& pasta);
