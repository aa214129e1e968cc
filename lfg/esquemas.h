#pragma once

#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// The "&Opções" command's logic: asks a name for every schema, in numbering order, then writes
// "Estruturas" and "LFG" again.
void associaEsquemas(Gramatica& g, Dialogos& dialogos);
