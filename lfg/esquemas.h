#pragma once

#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// The "&Opções" command's questions: asks a name for every schema, in numbering order, and keeps
// each answer in the schema table. Writes no file; the command then writes "Estruturas" and
// "LFG" again.
void associaEsquemas(Gramatica& g, Dialogos& dialogos);
