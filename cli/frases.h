#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "parse/gramatica_frases.h"
#include "platform/dialogos.h"

// What the sentence commands (parse, test) share: reading their files and loading the grammar.
// Each runs as a function from options, dialogs and streams to an exit status: 0 every sentence
// (item) as it should be, 1 one is not or the grammar had faults (reported through dialogos,
// nothing parsed), 2 usage (a message on erros). A file that cannot be read throws ErroArquivo,
// for the command's edge to report. Output on saida is UTF-8.

// The grammar a sentence command loads and its start, or the exit status that ends the command.
struct Carga {
    std::optional<GramaticaFrases> gramatica;
    int32_t inicial = -1;
    int status = 0;
    bool falhas = false;  // the reader reported faults: the clauses it could read are used
};
Carga carrega(const std::string& arquivo, const std::optional<std::string>& inicio,
              Dialogos& dialogos, std::ostream& erros);

// A file from outside as its bytes; "-" reads entrada.
std::string leBytesDeFora(const std::string& arquivo, std::istream& entrada);
// A text file from outside, as the grammar is read: UTF-8 when valid, else Windows-1252; "-"
// reads entrada. Returns Windows-1252 bytes.
std::string leTextoDeFora(const std::string& arquivo, std::istream& entrada);
