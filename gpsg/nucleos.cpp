#include "gpsg/nucleos.h"

#include "platform/textos.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

using LinhasPorCabeca = std::unordered_map<std::string, std::vector<int32_t>>;

// Gives every rule headed by antiga the head nova. The index holds every row of the table under
// its current head, so this touches exactly the rows a scan of all heads would.
void renomeiaCabeca(TabelasGPSG& t, LinhasPorCabeca& porCabeca, const std::string& antiga,
                    const std::string& nova) {
    auto no = porCabeca.extract(antiga);
    if (no.empty()) return;
    for (int32_t i : no.mapped()) t.regrasid.em(i).em(1) = nova;
    std::vector<int32_t>& destino = porCabeca[nova];
    destino.insert(destino.end(), no.mapped().begin(), no.mapped().end());
}

// "s --> np vp" for the row (s, np, vp), as the row stands now.
std::string pedidoDaRegra(const Linha& regra) {
    std::string pedido = regra[1] + " -->";
    for (int32_t c = 2; regra[c] != livre; ++c) pedido += " " + regra[c];
    return pedido;
}

}  // namespace

void identificarNucleos(const Gramatica& g, TabelasGPSG& t, Dialogos& dialogos) {
    t.nucleos.limpa();
    t.linhaNucleo.clear();
    t.nsubcat = 1;
    if (!dialogos.pergunta(textos::perguntaNucleos.str())) return;

    const int32_t n = contaRegras(t.regrasid);
    LinhasPorCabeca porCabeca;
    for (int32_t i = 1; i <= n; ++i) porCabeca[t.regrasid[i][1]].push_back(i);

    for (int32_t i = 1; i <= n; ++i) {
        const std::string resposta =
            dialogos.pedeTexto(textos::tituloNucleos.str(), pedidoDaRegra(t.regrasid[i]), "");
        // Every daughter equal to the answer is marked, not only the first; the answer itself
        // stays what was typed, so a second equal daughter gets a mark of its own.
        for (int32_t c = 2; t.regrasid[i][c] != livre; ++c) {
            if (t.regrasid[i][c] != resposta) continue;
            std::string marca = "H";
            if (!ehLexical(g, resposta)) {
                marca += std::to_string(t.nh);
                ++t.nh;
                t.regrasid.em(i).em(c) = marca;
                // Rows above the current one and the current row itself are renamed too.
                renomeiaCabeca(t, porCabeca, resposta, marca);
            } else {
                auto achado = t.linhaNucleo.find(resposta);
                if (achado != t.linhaNucleo.end()) {
                    marca += "[" + t.nucleos[achado->second][2] + "]";
                } else {
                    const std::string numero = std::to_string(t.nsubcat);
                    marca += "[" + numero + "]";
                    Linha& nucleo = t.nucleos.em(t.nsubcat);
                    nucleo.em(1) = resposta;
                    nucleo.em(2) = numero;
                    t.linhaNucleo.emplace(resposta, t.nsubcat);
                    ++t.nsubcat;
                }
                t.regrasid.em(i).em(c) = marca;
            }
        }
    }
}
