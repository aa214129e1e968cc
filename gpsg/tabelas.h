#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "grammar/gramatica.h"

// Two categories in order, as the LP tables hold them: the left one, then the right one.
struct ParCategorias {
    std::string esquerda;
    std::string direita;
    bool operator==(const ParCategorias&) const = default;
};

struct HashParCategorias {
    size_t operator()(const ParCategorias& p) const {
        size_t h = std::hash<std::string>{}(p.esquerda);
        return h ^
               (std::hash<std::string>{}(p.direita) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

// The working tables of one GPSG reduction. gravaGPSG keeps one of these for its call and hands
// it to every step in order; nothing of it outlives the reduction.
struct TabelasGPSG {
    // Working ID rules: cell 1 the head, then the daughters; the first row whose head is "."
    // ends the table.
    Serie<Linha> regrasid{Linha(livre)};
    // The same rules regrouped by the term order, copied back into regrasid.
    Serie<Linha> ordenadas{Linha(livre)};
    // The H-nodes made while one stored rule is copied: (H-node, the daughter it replaced).
    std::vector<std::pair<std::string, std::string>> novas;
    // Lexical heads: the category, its SUBCAT number (the row's own number, in decimal).
    Serie<Linha> nucleos{Linha(livre)};
    // Precedences: the head of the rule where the pair was first met, the left category, the
    // right category; the first row whose left cell is "." ends the table.
    Serie<Linha> precedencias{Linha(livre)};
    // 1 where a row of precedencias was withdrawn. The mark is kept apart from the row's cells,
    // which stay as they were, because any text put into a cell as a mark could also be the name
    // of a category. A withdrawn row keeps its place, matches no pair and writes nothing.
    Serie<char> retiradas{0};
    // Beside precedencias: the stored rule row in which each row's pair was first met.
    Serie<int32_t> registradaEm{0};
    // Copies of the withdrawn precedence rows, left category kept.
    Serie<Linha> conflitos{Linha(livre)};
    // The four word classes: the term the user gave, the class's feature text.
    Serie<Linha> classes{Linha(livre)};

    int32_t nh = 1;       // number of the next H-node
    int32_t nsubcat = 1;  // next SUBCAT number, which is also the next free row of nucleos
    bool ecpoviolada = false;
    std::string regraerro;  // text of the first rule that failed the ECPO test

    // Beside nucleos: the row of each category in it. A category stands there at most once, so
    // the index answers exactly what a scan of the table would.
    std::unordered_map<std::string, int32_t> linhaNucleo;
    // Beside precedencias: the row of every pair that is recorded and not withdrawn. Such a row
    // is unique for its two categories in either order (a pair is recorded only when neither it
    // nor its reverse is live), so looking up (a, b) and then (b, a) finds the very row that a
    // scan from row 1 would stop at.
    std::unordered_map<ParCategorias, int32_t, HashParCategorias> vivas;
    // Beside conflitos: every (left, right) it holds.
    std::unordered_set<ParCategorias, HashParCategorias> emConflito;
};

// True when the category table holds an entry of that name whose lexical mark is set.
bool ehLexical(const Gramatica& g, const std::string& categoria);

// The number of rules of a working ID table: the rows before the first one whose head is ".".
int32_t contaRegras(const Serie<Linha>& tabela);
