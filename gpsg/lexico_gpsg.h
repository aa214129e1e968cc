#pragma once

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"
#include "platform/dialogos.h"
#include "platform/saida.h"

// Writes the lexicon section of "GPSG": the heading, then, after asking which categories stand
// for noun, verb, adjective and preposition, one entry per lexicon row with the class features,
// BAR 0 and the SUBCAT number of its category, or its bare category.
void gravaLexicoGPSG(const Gramatica& g, TabelasGPSG& t, Dialogos& dialogos, Saida& saida);
