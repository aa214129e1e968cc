#include "gpsg/ordenacao.h"

#include <string>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

void ordenarRegrasID(const Gramatica& g, TabelasGPSG& t) {
    // The rows grouped by head once, each group in working order, instead of one scan of the
    // whole table per term.
    const int32_t n = contaRegras(t.regrasid);
    std::unordered_map<std::string, std::vector<int32_t>> porCabeca;
    for (int32_t i = 1; i <= n; ++i) porCabeca[t.regrasid[i][1]].push_back(i);

    // The new order is settled before any row moves, since a row moved away reads as free.
    std::vector<int32_t> ordem;
    ordem.reserve(n);
    std::unordered_set<std::string> termos;
    for (int32_t k = 1; g.ordem[k] != livre; ++k) {
        termos.insert(g.ordem[k]);
        auto grupo = porCabeca.find(g.ordem[k]);
        if (grupo == porCabeca.end()) continue;
        ordem.insert(ordem.end(), grupo->second.begin(), grupo->second.end());
    }
    for (int32_t i = 1; i <= n; ++i)
        if (termos.count(t.regrasid[i][1]) == 0) ordem.push_back(i);

    // Each row holds its cells from 1 to its first free one, so moving it whole is copying
    // those cells.
    t.ordenadas.limpa();
    int32_t proxima = 1;
    for (int32_t i : ordem) t.ordenadas.em(proxima++) = std::move(t.regrasid.em(i));
    std::swap(t.regrasid, t.ordenadas);
    t.ordenadas.limpa();
}
