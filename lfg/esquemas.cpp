#include "lfg/esquemas.h"

#include <string>

#include "lfg/estruturas.h"
#include "lfg/lfg.h"

namespace {

// The rule with the daughter in cell j between double quotes: every symbol between two spaces,
// "-->" right after the head's trailing space.
std::string pedidoDe(const Linha& linha, int32_t j) {
    std::string pedido;
    for (int32_t l = 1; linha[l] != livre; ++l) {
        if (l == 2) pedido += "-->";
        if (l == j) {
            pedido += " \"";
            pedido += linha[l];
            pedido += "\" ";
        } else {
            pedido += ' ';
            pedido += linha[l];
            pedido += ' ';
        }
    }
    return pedido;
}

}  // namespace

void associaEsquemas(Gramatica& g, Dialogos& dialogos) {
    // The same walk that numbered the schemas: rule rows in table order, daughters from left to
    // right, one schema for each daughter whose category is a non-lexical entry of vetor. So the
    // a-th question is about schema row a.
    int32_t a = 1;
    for (int32_t r = 1; r <= g.nregras; ++r) {
        const Linha& linha = g.regras[r];
        for (int32_t j = 2; linha[j] != livre; ++j) {
            const int32_t k = procuraCategoria(g, linha[j]);
            if (k == 0 || g.vetor[k].lexical) continue;
            std::string& nome = g.esquemas.em(a).em(2);
            // "Associação de Esquemas à GPSG Gerada"
            nome = dialogos.pedeTexto("Associa\xE7\xE3o de Esquemas \xE0 GPSG Gerada",
                                      pedidoDe(linha, j), nome);
            ++a;
        }
    }
    gravaEstruturas(g);
    gravaLFG(g);
}
