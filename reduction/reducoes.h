#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gpsg/gpsg.h"
#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// What the two reductions give the views of a sentence's trees: the store as the reductions read
// and arrange the grammar (its schema names, its lexicon rows), the GPSG reduction's decisions,
// and for every rule, counted from 1 in file order as the trees count them, where the store
// keeps it.
struct Reducoes {
    Gramatica g;
    DecisoesGPSG gpsg;
    // linha[k] for rule k: its sorted row in g.regras (a phrase rule) or its row in g.lexico (a
    // lexical rule); 0 when the store holds no such rule (a reading that stopped early).
    std::vector<int32_t> linha;
    // esquema[r][j]: the schema row the arrangement numbered for the daughter in cell j of rule
    // row r, 0 (or past the row's end) when it takes none.
    std::vector<std::vector<int32_t>> esquema;
    // The schema name of that daughter (after any renaming), or nullptr.
    const std::string* esquemaDe(int32_t r, int32_t j) const;
    // linha[regra], 0 for a rule number out of its range.
    int32_t linhaDe(int32_t regra) const;
};

// The store read from grammar text (bytes as the sentence loader reads them) as the reductions
// read it, faults kept silent: the sentence loader has already reported them.
Gramatica leGramaticaDoTexto(const std::string& bytes);
// The same, its faults told to faltas: where the reductions' reading stopped short.
Gramatica leGramaticaDoTexto(const std::string& bytes, Relatos& faltas);

// Completes g (read and arranged; in the window, the store of the last reduction, schemas renamed
// by "&Opções" included) with the GPSG decisions, asked through dialogos as `gpsg` asks them, and
// the rule map for the same grammar's rules in file order, lexicas[k - 1] telling whether rule k
// is a lexical rule.
Reducoes preparaReducoes(Gramatica g, const std::vector<char>& lexicas, Dialogos& dialogos);
