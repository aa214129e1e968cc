#pragma once

#include <string>
#include <string_view>

#include "parse/gramatica_frases.h"

// The common grammar read without building a single Prolog term: every clause a rule
// "h(A, ...) --> [w]." or "h(A, ...) --> [].", or "h(A, ...) --> d(A, ...), ...." whose
// arguments are names, integers and variables. Straight from the text into the tables, one pass,
// as a large lexicon needs.
//
// bruto: the file's bytes; texto: the same prepared for the sentences (decoded, comments
// blanked). Fills g (empty on entry) and returns true when every clause has that form; returns
// false at the first thing that does not, leaving g to be thrown away: such a file goes through
// the Prolog reader, which gives the same tables for every file this takes, and reports the faults
// this one never meets.
bool leSubconjuntoDireto(std::string_view bruto, const std::string& texto, GramaticaFrases& g);
