#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parse/gramatica_frases.h"

// What the loaders share to fill a GramaticaFrases's tables, so that both give the same ids in
// the same order.

// texto's id in tabela, appended when new.
int32_t interna(std::vector<std::string>& tabela, IndiceTextos& indice, std::string_view texto);
// The category nome with aridade arguments, appended when new.
int32_t internaCategoria(GramaticaFrases& g, const std::string& nome, int32_t aridade);
// texto from de to ate (offsets, both included), each run of blanks written as one space and
// none at either end: a rule as its messages quote it.
std::string textoEntre(const std::string& texto, long long de, long long ate);
