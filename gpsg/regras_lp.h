#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gpsg/tabelas.h"
#include "grammar/gramatica.h"
#include "platform/saida.h"

// Writes the section "REGRAS LP:" of "GPSG": the precedences of neighbouring non-lexical sisters
// in the stored rules, and the ECPO verdict when two rules with different heads order a pair
// both ways.
void gravaRegrasLP(const Gramatica& g, TabelasGPSG& t, Saida& saida);

// One failure of the ECPO test: stored rule row regra puts esquerda right before direita, a pair
// that the earlier row anterior, under another head, had recorded the other way round.
struct FalhaECPO {
    int32_t regra = 0;
    int32_t anterior = 0;
    std::string esquerda;
    std::string direita;
};

// Derives the precedences of neighbouring non-lexical sisters in the stored rules into
// t.precedencias (withdrawn rows marked in t.retiradas) and the ECPO verdict, writing nothing.
// With falhas, every ECPO failure is appended there in the order met.
void derivaRegrasLP(const Gramatica& g, TabelasGPSG& t, std::vector<FalhaECPO>* falhas = nullptr);

// derivaRegrasLP on tables of its own: every ECPO failure, the first being the rule that
// "Erro na regra: " names.
std::vector<FalhaECPO> falhasECPO(const Gramatica& g);

// One daughter of a local tree, for the LP check: its category, and whether it is a word.
struct FilhaLP {
    const std::string& categoria;
    bool ehPalavra;
};

// The LP rules that the order of one local tree's daughters breaks, each once, as derived (left
// < right: here right stands before left). LP rules order sisters, neighbours or not: every pair
// in the wrong order breaks one. A daughter carries SUBCAT when its category was named a lexical
// head, and the fixed statement SUBCAT < ~SUBCAT is broken by a daughter without SUBCAT before
// one with it.
std::vector<ParCategorias> violacoesLP(const TabelasGPSG& t, const std::vector<FilhaLP>& filhas);
