#include "gpsg/ordenacao.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

void ordenarRegrasID(const Gramatica& g, TabelasGPSG& t) {
    t.ordenadas.limpa();
    int32_t proxima = 1;
    auto copia = [&](int32_t i) {
        const Linha& origem = t.regrasid[i];
        Linha& destino = t.ordenadas.em(proxima);
        ++proxima;
        for (int32_t c = 1; origem[c] != livre; ++c) destino.em(c) = origem[c];
    };

    // The rows grouped by head once, each group in working order, instead of one scan of the
    // whole table per term.
    const int32_t n = contaRegras(t.regrasid);
    std::unordered_map<std::string, std::vector<int32_t>> porCabeca;
    for (int32_t i = 1; i <= n; ++i) porCabeca[t.regrasid[i][1]].push_back(i);

    std::unordered_set<std::string> termos;
    for (int32_t k = 1; g.ordem[k] != livre; ++k) {
        termos.insert(g.ordem[k]);
        auto grupo = porCabeca.find(g.ordem[k]);
        if (grupo == porCabeca.end()) continue;
        for (int32_t i : grupo->second) copia(i);
    }
    for (int32_t i = 1; i <= n; ++i)
        if (termos.count(t.regrasid[i][1]) == 0) copia(i);

    t.regrasid = t.ordenadas;
}
