#pragma once

#include <string_view>

#include "grammar/gramatica.h"
#include "platform/dialogos.h"
#include "platform/textos.h"

// The category table upkeep, called by the reader with the name in g.termo and the argument
// text in g.args. onde is where the reader stands, for the merge's fault.
// registraCabeca returns the head's entry of vetor.
int32_t registraCabeca(Gramatica& g, Relatos& dialogos, Posicao onde);
void registraFilho(Gramatica& g, Relatos& dialogos, Posicao onde);
void combina(Gramatica& g, int32_t entrada, Relatos& dialogos, Posicao onde);
void marcaLexical(Gramatica& g);
// The same for the head's entry as registraCabeca returned it, without looking it up again.
void marcaLexical(Gramatica& g, int32_t entrada);

// An argument is a variable when it begins with an upper-case letter A to Z; an empty one is a
// constant.
bool ehVariavel(std::string_view argumento);

// The argument of a comma-separated text that starts at pos, up to the next "," or the end; pos
// is left on that "," or past the end.
std::string_view argumentoEm(const std::string& texto, size_t& pos);
