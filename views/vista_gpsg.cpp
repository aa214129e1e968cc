#include "views/vista_gpsg.h"

#include <algorithm>

#include "gpsg/lexico_gpsg.h"

namespace {

// A rule broken by several pairs of one local tree is shown once.
void viola(NoGPSG& no, ParCategorias par) {
    if (std::find(no.violacoes.begin(), no.violacoes.end(), par) == no.violacoes.end())
        no.violacoes.push_back(std::move(par));
}

}  // namespace

VistaGPSG vistaGPSG(const Arvore& arvore, const Reducoes& reducoes, const GramaticaFrases& frases) {
    VistaGPSG v;
    v.nos = vistaDCG(arvore).nos;
    v.gpsg.resize(v.nos.size());
    const TabelasGPSG& t = reducoes.gpsg.tabelas;
    // A daughter carries SUBCAT when its category was named a lexical head.
    auto temSubcat = [&](const NoVista& no) {
        return !no.ehPalavra && t.linhaNucleo.count(no.categoria) != 0;
    };

    for (size_t i = 0; i < v.nos.size(); ++i) {
        NoVista& no = v.nos[i];
        no.argumentos.clear();
        if (no.ehPalavra) continue;
        NoGPSG& gpsg = v.gpsg[i];
        if (ehRegraLexical(frases, no.regra)) {
            std::string tracos = tracosDaCategoria(t, no.categoria);
            if (tracos != no.categoria) gpsg.tracos = std::move(tracos);
            continue;
        }
        const int32_t r = reducoes.linhaDe(no.regra);
        for (int32_t f : no.filhos)
            if (r != 0 && reducoes.gpsg.ehNucleo(r, v.nos[f].posicao + 2)) v.gpsg[f].nucleo = true;
        // LP rules order sisters, neighbours or not: every pair in the wrong order breaks one.
        for (size_t a = 0; a < no.filhos.size(); ++a) {
            for (size_t b = a + 1; b < no.filhos.size(); ++b) {
                const NoVista& antes = v.nos[no.filhos[a]];
                const NoVista& depois = v.nos[no.filhos[b]];
                if (t.vivas.count({depois.categoria, antes.categoria}) != 0 &&
                    depois.categoria != antes.categoria)
                    viola(gpsg, {depois.categoria, antes.categoria});
                if (!temSubcat(antes) && temSubcat(depois)) viola(gpsg, {"SUBCAT", "~SUBCAT"});
            }
        }
    }
    return v;
}
