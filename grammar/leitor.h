#pragma once

#include "grammar/gramatica.h"
#include "platform/dialogos.h"
#include "platform/entrada.h"
#include "platform/textos.h"

// The sentence commands' reading: Portuguese words and names carry accents, so there the
// Windows-1252 letters beyond ASCII count as letters too, lower- and upper-case as these say.
constexpr bool ehMinusculaAlem(unsigned char c) {
    return (c >= 0xDF && c != 0xF7) || c == 0x9A || c == 0x9C || c == 0x9E || c == 0xAA ||
           c == 0xB5 || c == 0xBA;
}
constexpr bool ehMaiusculaAlem(unsigned char c) {
    return (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C || c == 0x8E ||
           c == 0x9F;
}

// Reads the grammar in entrada into a store that inicializa has just reset, reporting every fault
// through dialogos; after a complete reading it arranges the store (arruma). Writes no file.
// Returns true when the reading was complete (no fatal fault). With g.lidas set (the sentence
// commands) it records every rule there instead and arranges nothing.
bool analisa(Gramatica& g, Entrada& entrada, Relatos& dialogos);

// The reader's steps, for tests. Each works on g.ch, the one character of lookahead.
void proximo(Gramatica& g, Entrada& entrada);
void pulaBrancos(Gramatica& g, Entrada& entrada);
void leNome(Gramatica& g, Entrada& entrada);
// Each returns false when it met its fault (after reporting it).
bool listaCabeca(Gramatica& g, Entrada& entrada, Relatos& dialogos);
bool listaFilho(Gramatica& g, Entrada& entrada, Relatos& dialogos);
bool leSeta(Gramatica& g, Entrada& entrada, Relatos& dialogos);
bool lePalavra(Gramatica& g, Entrada& entrada, Relatos& dialogos);

// The sentence commands' reading of a text made from a grammar file's bytes (decoded, comments
// blanked): every rule recorded as written into lidas, nothing arranged, no file written. True
// when the reading reported no fault.
bool leRegrasParaFrases(const std::string& texto, const std::string& nome,
                        std::vector<RegraLida>& lidas, Relatos& dialogos);
