/*
 * Builds the GPSG view on the DCG tree's nodes: it strips their arguments and fills a parallel
 * list with features on lexical nodes, head marks on daughters and broken order rules on mothers.
 */
#include "views/vista_gpsg.h"

#include "gpsg/lexico_gpsg.h"
#include "gpsg/regras_lp.h"

VistaGPSG vistaGPSG(const Arvore& arvore, const Reducoes& reducoes, const GramaticaFrases& frases) {
    VistaGPSG v;
    v.nos = vistaDCG(arvore).nos;
    v.gpsg.resize(v.nos.size());
    const TabelasGPSG& t = reducoes.gpsg.tabelas;

    for (size_t i = 0; i < v.nos.size(); ++i) {
        NoVista& no = v.nos[i];
        no.argumentos.clear();
        if (no.ehPalavra) continue;
        NoGPSG& gpsg = v.gpsg[i];
        if (ehRegraLexical(frases, no.regra)) {
            std::string tracos = tracosDaCategoria(t, no.categoria);
            // A category that comes back unchanged has no features to show.
            if (tracos != no.categoria) gpsg.tracos = std::move(tracos);
            continue;
        }
        const int32_t r = reducoes.linhaDe(no.regra);
        // posicao counts from 0, so the first daughter is asked about as 2.
        for (int32_t f : no.filhos)
            if (r != 0 && reducoes.gpsg.ehNucleo(r, v.nos[f].posicao + 2)) v.gpsg[f].nucleo = true;
        std::vector<FilhaLP> filhas;
        for (int32_t f : no.filhos) filhas.push_back({v.nos[f].categoria, v.nos[f].ehPalavra});
        gpsg.violacoes = violacoesLP(t, filhas);
    }
    return v;
}
