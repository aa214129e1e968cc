#include "gpsg/gpsg.h"

#include <algorithm>

#include "gpsg/lexico_gpsg.h"
#include "gpsg/montagem.h"
#include "gpsg/nucleos.h"
#include "gpsg/ordenacao.h"
#include "gpsg/regras_id.h"
#include "gpsg/regras_lp.h"
#include "gpsg/tabelas.h"
#include "platform/saida.h"

void gravaGPSG(const Gramatica& g, const std::string& pasta, Dialogos& dialogos) {
    // The file is created before the first question, so a folder that cannot take it ends the
    // reduction before anything is asked.
    Saida saida(naPasta(pasta, "GPSG"));
    TabelasGPSG t;
    montarRegrasID(g, t);
    identificarNucleos(g, t, dialogos);
    ordenarRegrasID(g, t);
    gravaRegrasID(t, saida);
    gravaRegrasLP(g, t, saida);
    gravaLexicoGPSG(g, t, dialogos, saida);
    saida.fecha();
}

DecisoesGPSG decideGPSG(const Gramatica& g, Dialogos& dialogos) {
    DecisoesGPSG d;
    TabelasGPSG& t = d.tabelas;
    montarRegrasID(g, t);
    // Each stored row r stands in regrasid followed by one unary row per wrapped daughter;
    // a wrapped cell is the one that differs from the stored rule, since an H-node's name is
    // never a category's.
    std::vector<int32_t> linhaDe(std::max(g.nregras, 0) + 1, 0);
    int32_t i = 1;
    for (int32_t r = 1; r <= g.nregras; ++r) {
        linhaDe[r] = i;
        int32_t envoltas = 0;
        for (int32_t c = 2; g.regras[r][c] != livre; ++c)
            if (t.regrasid[i][c] != g.regras[r][c]) ++envoltas;
        i += 1 + envoltas;
    }
    const Serie<Linha> antes = t.regrasid;
    identificarNucleos(g, t, dialogos);
    // The daughters' cells change only where a head was marked; heads are renamed, daughters
    // never.
    d.nucleo.resize(linhaDe.size());
    for (int32_t r = 1; r <= g.nregras; ++r) {
        const int32_t l = linhaDe[r];
        std::vector<char>& marcas = d.nucleo[r];
        for (int32_t c = 2; antes[l][c] != livre; ++c) {
            marcas.resize(c + 1, 0);
            marcas[c] = t.regrasid[l][c] != antes[l][c] ? 1 : 0;
        }
    }
    derivaRegrasLP(g, t);
    perguntaClasses(t, dialogos);
    return d;
}
