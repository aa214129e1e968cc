#pragma once

#include <string>
#include <vector>

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// The GPSG reduction: opens "GPSG" in pasta (empty: the working directory), builds and asks for the
// heads of the ID rules, writes them, the LP rules with the ECPO verdict, and the featured lexicon.
// Reads the store, changes nothing in it.
void gravaGPSG(const Gramatica& g, const std::string& pasta, Dialogos& dialogos);

// What the reduction decides, without its file: the heads and the word classes, asked through
// the same dialogs in the same order as gravaGPSG asks them, and the LP rules derived.
struct DecisoesGPSG {
    TabelasGPSG
        tabelas;  // nucleos, classes, precedencias and retiradas as the reduction leaves them
    // nucleo[r][c] is 1 where cell c of stored rule row r was named as the head of its rule,
    // directly or through the H-node that wrapped it.
    std::vector<std::vector<char>> nucleo;
    bool ehNucleo(int32_t r, int32_t c) const {
        return r >= 1 && static_cast<size_t>(r) < nucleo.size() && c >= 0 &&
               static_cast<size_t>(c) < nucleo[r].size() && nucleo[r][c] != 0;
    }
};
DecisoesGPSG decideGPSG(const Gramatica& g, Dialogos& dialogos);
