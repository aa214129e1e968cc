#pragma once

#include <string>
#include <vector>

#include "parse/chart.h"
#include "parse/contagem.h"

// Why a sentence has no parse, read from the chart that was built, in order of preference:
// the words the lexicon lacks; else, when the categories alone parse it, the first argument
// clash met from the root down; else where the chart stopped and what it expected there. Each
// is the text of one "motivo: " line, in Windows-1252. palavras: the sentence as written.
std::vector<std::string> motivos(Chart& chart, const Tabelas& tabelas,
                                 const std::vector<std::string>& palavras);
