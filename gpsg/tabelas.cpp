/*
 * Two lookups on tables counted from 1, where category entry 0 means not found.
 */
#include "gpsg/tabelas.h"

bool ehLexical(const Gramatica& g, const std::string& categoria) {
    int32_t k = procuraCategoria(g, categoria);
    return k != 0 && g.vetor[k].lexical;
}

int32_t contaRegras(const Serie<Linha>& tabela) {
    int32_t n = 0;
    while (tabela[n + 1][1] != livre) ++n;
    return n;
}
