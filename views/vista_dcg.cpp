#include "views/vista_dcg.h"

VistaDCG vistaDCG(const Arvore& arvore) {
    VistaDCG v;
    const size_t n = arvore.nos.size();
    // Every lexical node with a word gets that word as its one daughter right after it, which
    // keeps the preorder; novo[i] is where node i of the tree lands.
    std::vector<int32_t> novo(n, 0);
    int32_t proximo = 0;
    for (size_t i = 0; i < n; ++i) {
        novo[i] = proximo++;
        if (arvore.nos[i].lexical && !arvore.nos[i].ehPalavra && !arvore.nos[i].palavra.empty())
            ++proximo;
    }
    v.nos.resize(proximo);
    for (size_t i = 0; i < n; ++i) {
        const NoArvore& a = arvore.nos[i];
        NoVista& no = v.nos[novo[i]];
        if (a.ehPalavra) {
            no.ehPalavra = true;
            no.palavra = a.palavra;
            continue;
        }
        no.categoria = a.categoria;
        no.argumentos = a.argumentos;
        no.regra = a.regra;
        int32_t posicao = 0;
        for (int32_t f : a.filhos) {
            if (f < 0 || static_cast<size_t>(f) >= n) continue;  // a malformed tree loses it
            no.filhos.push_back(novo[f]);
            v.nos[novo[f]].mae = novo[i];
            v.nos[novo[f]].posicao = posicao++;
        }
        if (a.lexical && !a.palavra.empty()) {
            NoVista& palavra = v.nos[novo[i] + 1];
            palavra.ehPalavra = true;
            palavra.palavra = a.palavra;
            palavra.regra = a.regra;
            palavra.mae = novo[i];
            no.filhos.push_back(novo[i] + 1);
        }
    }
    return v;
}

std::string rotuloDCG(const NoVista& no) {
    if (no.ehPalavra) return no.palavra;
    std::string rotulo = no.categoria;
    if (no.argumentos.empty()) return rotulo;
    rotulo += '(';
    for (size_t k = 0; k < no.argumentos.size(); ++k) {
        if (k > 0) rotulo += ',';
        rotulo += no.argumentos[k];
    }
    return rotulo + ')';
}
