#pragma once

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"

// Regroups regrasid: first the rules headed by each term of ordem, in the order of ordem, each
// group in working order; then every other rule in working order.
void ordenarRegrasID(const Gramatica& g, TabelasGPSG& t);
