/*
 * Turns a lexicon row into equations: the quoted word as PRED, then each paired attribute whose
 * value is neither empty nor a variable.
 */
#include "lfg/equacoes.h"

std::vector<Equacao> equacoesDaPalavra(const Gramatica& g, int32_t q) {
    std::vector<Equacao> equacoes;
    const Lexico::Vista item = g.lexico[q];
    equacoes.push_back({"PRED", "'" + item[2] + "'"});
    emparelha(item[3], item[4], [&](bool, std::string_view atributo, std::string_view valor) {
        if (!valor.empty() && !ehVariavel(valor))
            equacoes.push_back({std::string(atributo), std::string(valor)});
    });
    return equacoes;
}
