#include "gpsg/montagem.h"

#include <string>

void montarRegrasID(const Gramatica& g, TabelasGPSG& t) {
    t.regrasid.limpa();
    t.nh = 1;
    int32_t linha = 1;
    // The count is nregras whatever the rows after it hold: a rule that a stopped reading left
    // half-written after them is not copied.
    for (int32_t r = 1; r <= g.nregras; ++r) {
        const Regras::Vista regra = g.regras[r];
        t.novas.clear();
        t.regrasid.em(linha).em(1) = regra[1];
        // The count never goes down, so once the second lexical daughter is met every daughter
        // after it is wrapped too, lexical or not.
        int32_t lexicais = 0;
        for (int32_t c = 2; regra[c] != livre; ++c) {
            const std::string& filho = regra[c];
            if (ehLexical(g, filho)) ++lexicais;
            if (lexicais > 1) {
                std::string nome = "H" + std::to_string(t.nh);
                ++t.nh;
                t.regrasid.em(linha).em(c) = nome;
                t.novas.emplace_back(nome, filho);
            } else {
                t.regrasid.em(linha).em(c) = filho;
            }
        }
        for (const auto& [nome, filho] : t.novas) {
            ++linha;
            Linha& unaria = t.regrasid.em(linha);
            unaria.em(1) = nome;
            unaria.em(2) = filho;
        }
        ++linha;
    }
}
