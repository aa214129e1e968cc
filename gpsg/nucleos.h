#pragma once

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// Asks whether the heads are to be identified and, on Yes, asks the head of every working ID
// rule in table order. Each daughter equal to the answer is marked: a non-lexical head becomes
// the next H-node and every rule headed by that category takes its name as head; a lexical head
// becomes H[n], one SUBCAT number n per lexical category, kept in nucleos.
void identificarNucleos(const Gramatica& g, TabelasGPSG& t, Dialogos& dialogos);
