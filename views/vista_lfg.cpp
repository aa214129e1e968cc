/*
 * Annotates the c-structure and solves its f-structure in two passes over the same preorder nodes.
 * The first gives each category node its own variable, its annotation and, if lexical, its word's
 * equations. The second hands those to the resolver until one clashes, so the annotations are
 * complete even when the solving stops early.
 */
#include "views/vista_lfg.h"

VistaLFG vistaLFG(const Arvore& arvore, const Reducoes& reducoes, const GramaticaFrases& frases) {
    VistaLFG v;
    v.nos = vistaDCG(arvore).nos;
    v.lfg.resize(v.nos.size());

    Resolvedor resolve;
    // Runs beside nos; words keep -1 and take no part in the solving.
    std::vector<int32_t> f(v.nos.size(), -1);
    for (size_t i = 0; i < v.nos.size(); ++i) {
        NoVista& no = v.nos[i];
        no.argumentos.clear();  // the c-structure has no arguments
        if (no.ehPalavra) continue;
        NoLFG& lfg = v.lfg[i];
        f[i] = resolve.novo();
        if (no.mae >= 0) {
            const NoVista& mae = v.nos[no.mae];
            const int32_t r = ehRegraLexical(frases, mae.regra) ? 0 : reducoes.linhaDe(mae.regra);
            const std::string* esquema = reducoes.esquemaDe(r, no.posicao + 2);
            if (esquema != nullptr) {
                lfg.anotacao = NoLFG::Anotacao::esquema;
                lfg.esquema = *esquema;
            } else {
                lfg.anotacao = NoLFG::Anotacao::igual;
            }
        }
        if (ehRegraLexical(frases, no.regra) && reducoes.linhaDe(no.regra) != 0)
            lfg.equacoes = equacoesDaPalavra(reducoes.g, reducoes.linhaDe(no.regra));
    }

    // Solved in preorder, each node's own equation before its word's; the first clash stops it.
    bool consistente = true;
    for (size_t i = 0; i < v.nos.size() && consistente; ++i) {
        if (v.nos[i].ehPalavra) continue;
        const NoLFG& lfg = v.lfg[i];
        const int32_t mae = v.nos[i].mae;
        // The first pass annotated only nodes with a mother, so f[mae] is not read at -1 here.
        if (lfg.anotacao == NoLFG::Anotacao::esquema)
            consistente = resolve.poe(f[mae], lfg.esquema, f[i]);
        else if (lfg.anotacao == NoLFG::Anotacao::igual)
            consistente = resolve.iguala(f[mae], f[i]);
        for (size_t e = 0; consistente && e < lfg.equacoes.size(); ++e) {
            const Equacao& eq = lfg.equacoes[e];
            consistente = resolve.poe(f[i], eq.atributo, resolve.atomo(eq.valor, e == 0));
        }
    }
    // The root's variable gives the structure of the whole sentence; a tree without nodes leaves
    // v.f as constructed.
    if (!v.nos.empty()) v.f = resolve.estrutura(f[0], resolve.conflito);
    v.conflito = resolve.conflito;
    return v;
}
