#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogos.h"

// The checks a linguist's compiler would give a grammar: what no sentence can reach, use or
// finish, what makes the number of parses infinite or Prolog loop, what is written twice or once
// too few, where the GPSG reduction's ordering fails, and what the file read as Prolog shows (a
// predicate nobody defines, a text that matches no word, a directive passed over, a cut).
// Texts are Windows-1252 bytes.

struct Achado {
    Posicao onde;  // the rule's head or the daughter concerned
    // "erro:": a fault of the reading, or what the sentence side cannot follow as Prolog does
    // (a cut, an if-then-else in a body); else a finding ("aviso:").
    bool erro = false;
    std::string texto;
    // For a fault of the reading: what the reader met there, in UTF-8 (it may name a letter
    // Windows-1252 has not); empty when there is nothing to add.
    std::string descricao;
    // The word at onde's term the finding is about (a variable named once), so that a pane can
    // mark that word alone; empty: the name at onde.
    std::string termo;
};

// Every finding on the grammar text (bytes as in the file), sorted by position, the reader's
// faults first; when the reader stops at a fault, the findings on the file as Prolog reads it
// stand beside its faults, and the others are not checked. inicio is --start ("CAT" or "CAT/N"),
// empty for the first phrase rule's head; when it names no category, inicioValido is set false and
// nothing else is checked. Reads no file and writes none.
std::vector<Achado> verificaTexto(std::string bytes, const std::string& arquivo,
                                  std::string_view inicio, bool& inicioValido);
