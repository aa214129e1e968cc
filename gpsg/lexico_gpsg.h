#pragma once

#include <string>

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"
#include "platform/dialogos.h"
#include "platform/saida.h"

// Asks whether the word classes are to be identified and, on Yes, the term of each of the four
// classes, into t.classes.
void perguntaClasses(TabelasGPSG& t, Dialogos& dialogos);

// The middle line of a lexicon entry of that category, without its comma: the class groups with
// BAR 0 and SUBCAT, or the bare category when no class names it.
std::string tracosDaCategoria(const TabelasGPSG& t, const std::string& categoria);

// Writes the lexicon section of "GPSG": the heading, then, after asking which categories stand
// for noun, verb, adjective and preposition, one entry per lexicon row with the class features,
// BAR 0 and the SUBCAT number of its category, or its bare category.
void gravaLexicoGPSG(const Gramatica& g, TabelasGPSG& t, Dialogos& dialogos, Saida& saida);
