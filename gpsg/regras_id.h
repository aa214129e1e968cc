#pragma once

#include "gpsg/tabelas.h"
#include "platform/saida.h"

// Writes the section "REGRAS ID:" of "GPSG": one line per working ID rule.
void gravaRegrasID(const TabelasGPSG& t, Saida& saida);
