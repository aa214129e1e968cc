#include "grammar/gramatica.h"

void inicializa(Gramatica& g) {
    g.termo.clear();
    g.nregras = 1;
    g.maxsimb = 1;
    g.maior.clear();
    g.args.clear();
    g.nlex = 1;
    g.nvetor = 1;
    // A free table reads "." in every cell, the reset's value; a free entry of vetor is
    // {".", "", 0, false}.
    g.regras.limpa();
    g.lexico.limpa();
    g.esquemas.limpa();
    g.vetor.limpa();
    g.ordem.limpa();
    g.indice.clear();
    g.origem.clear();
}

int32_t procuraCategoria(const Gramatica& g, const std::string& nome) {
    return g.indice.procura(nome);
}

void reindexa(Gramatica& g) {
    g.indice.clear();
    for (int32_t k = 1; k < g.nvetor; ++k) g.indice.emplace(g.vetor[k].nome, k);
}
