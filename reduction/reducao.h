#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grammar/gramatica.h"
#include "platform/dialogos.h"
#include "platform/textos.h"

// The commands' sequences, spelled once for every caller (the window, the command line, the
// fuzz path, the tests, the benchmarks): open the grammar, reset the store, read it, arrange it,
// dump "Estruturas", write the reduction. The caller owns the store and passes it by reference;
// the window keeps it from "Reduzir em LFG" to "&Opções". pasta is the output folder, empty for
// the working directory. A failed file operation throws ErroArquivo, as everywhere.

// How a command ended.
enum class Desfecho {
    recusado,    // an output would have been the grammar file itself: nothing opened or written
    incompleto,  // the reading stopped at a fault; the reduction was written from what was read
    completo,    // the whole grammar was read
};

// The files each command writes in the output folder, in the order it writes them.
std::vector<std::string> saidasLFG();
std::vector<std::string> saidasGPSG();

// The output of saidas (names in pasta) that is the grammar file itself, if any. Files are
// compared, not spellings: two paths that reach one file (through links, "..", another
// spelling of the folder) are the same file. An output that does not exist yet is never the
// grammar.
std::optional<std::string> saidaSobreGramatica(const std::string& gramatica,
                                               const std::string& pasta,
                                               const std::vector<std::string>& saidas);

// Opens the grammar file (a failure throws ErroArquivo before the store is touched), resets the
// store, reads it (arranging it after a complete reading) and closes the file. Writes no file,
// so the commands that only look at a grammar read it here too. True when the reading was
// complete.
bool leGramatica(Gramatica& g, const std::string& gramatica, Relatos& dialogos);

// leGramatica, then "Estruturas" in pasta after a complete reading: what both reductions do
// before their writer. No guard: the reductions below check before calling it.
bool leComEstruturas(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                     Dialogos& dialogos);

// "Reduzir em LFG": the reading, "Estruturas" and "LFG".
Desfecho reduzLFG(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                  Dialogos& dialogos);

// "Reduzir em GPSG": the reading, "Estruturas" and "GPSG", with its questions.
Desfecho reduzGPSG(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                   Dialogos& dialogos);

// "&Opções": asks a name for every schema of the grammar in the store, as the last LFG
// reduction left it, then writes "Estruturas" and "LFG" again. gramatica is the grammar file the
// store was read from, for the guard. False when the guard refused (nothing asked or written).
bool nomeiaEsquemas(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                    Dialogos& dialogos);
