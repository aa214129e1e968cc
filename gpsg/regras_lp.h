#pragma once

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"
#include "platform/saida.h"

// Derives the precedences of neighbouring non-lexical sisters in the stored rules into
// t.precedencias (withdrawn rows marked in t.retiradas) and the ECPO verdict, writing nothing.
void derivaRegrasLP(const Gramatica& g, TabelasGPSG& t);

// Writes the section "REGRAS LP:" of "GPSG": the precedences of neighbouring non-lexical sisters
// in the stored rules, and the ECPO verdict when two rules with different heads order a pair
// both ways.
void gravaRegrasLP(const Gramatica& g, TabelasGPSG& t, Saida& saida);
