#pragma once

#include <string>

#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// The GPSG reduction: opens "GPSG" in pasta (empty: the working directory), builds and asks for the
// heads of the ID rules, writes them, the LP rules with the ECPO verdict, and the featured lexicon.
// Reads the store, changes nothing in it.
void gravaGPSG(const Gramatica& g, const std::string& pasta, Dialogos& dialogos);
