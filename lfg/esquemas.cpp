#include "lfg/esquemas.h"

#include "platform/textos.h"

#include <string>

#include "grammar/arranjo.h"

namespace {

// The rule with the daughter in cell j between double quotes: every symbol between two spaces,
// "-->" right after the head's trailing space.
std::string pedidoDe(const Regras::Vista& linha, int32_t j) {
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
    // The walk that numbered the schemas, so the a-th question is about schema row a.
    percorreEsquemas(g, [&](int32_t r, int32_t j, int32_t a) {
        std::string& nome = g.esquemas.em(a).em(2);
        nome = dialogos.pedeTexto(textos::tituloEsquemas.str(), pedidoDe(g.regras[r], j), nome);
    });
}
