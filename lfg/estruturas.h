#pragma once

#include "grammar/gramatica.h"

// Writes "Estruturas": the rule table, the category table, the term order and the lexicon.
void gravaEstruturas(const Gramatica& g);
