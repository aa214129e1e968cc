#pragma once

#include <string>

#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// What both reductions do before their writer: open the grammar file (a failure throws
// ErroArquivo before the store is touched), reset the store, read it (arranging it and writing
// "Estruturas" after a complete reading), close the file. Returns true when the reading was
// complete.
bool leGramatica(Gramatica& g, const std::string& arquivo, Dialogos& dialogos);
