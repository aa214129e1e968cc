#include "grammar/arranjo.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "grammar/troca.h"

namespace {

void ordenaRegras(Gramatica& g) {
    std::vector<const std::string*> cabecas(1, nullptr);
    cabecas.reserve(static_cast<size_t>(std::max(g.nregras, 0)) + 1);
    for (int32_t r = 1; r <= g.nregras; ++r) cabecas.push_back(&g.regras[r][1]);
    Troca t = ordenaPorTroca(cabecas);
    if (t.ultimaA != nullptr) compara(g, *t.ultimaA, *t.ultimaB);
    // Every cell past a rule is free in every row, so moving whole rows moves whole rules.
    g.regras.reordena(t.origem);
    g.origem = std::move(t.origem);
}

void ordenaCategorias(Gramatica& g) {
    std::vector<const std::string*> nomes(1, nullptr);
    for (int32_t k = 1; g.vetor[k].nome != livre; ++k) nomes.push_back(&g.vetor[k].nome);
    Troca t = ordenaPorTroca(nomes);
    if (t.ultimaA != nullptr) compara(g, *t.ultimaA, *t.ultimaB);
    int32_t n = static_cast<int32_t>(nomes.size()) - 1;
    std::vector<bloco> entradas(nomes.size());
    for (int32_t k = 1; k <= n; ++k) entradas[k] = std::move(g.vetor.em(t.origem[k]));
    for (int32_t k = 1; k <= n; ++k) g.vetor.em(k) = std::move(entradas[k]);
    reindexa(g);
}

}  // namespace

void compara(Gramatica& g, const std::string& a, const std::string& b) {
    g.maior.clear();
    for (size_t p = 0; p < a.size() && p < b.size(); ++p) {
        auto ca = static_cast<unsigned char>(a[p]);
        auto cb = static_cast<unsigned char>(b[p]);
        if (cb > ca) {
            g.maior = b;
            return;
        }
        if (cb < ca) {
            g.maior = a;
            return;
        }
    }
}

void arruma(Gramatica& g) {
    // Each lexicon row gets its category's merged pattern. The rows of one category hold one
    // text number in their first cell, so each category is looked up once.
    constexpr uint32_t desconhecido = UINT32_MAX;
    constexpr uint32_t semCategoria = UINT32_MAX - 1;
    std::vector<uint32_t> padraoDe;  // by the first cell's number: the pattern's number
    for (int32_t i = 1; g.lexico[i][1] != livre; ++i) {
        const uint32_t categoria = g.lexico[i].numero(1);
        if (categoria >= padraoDe.size()) padraoDe.resize(categoria + 1, desconhecido);
        if (padraoDe[categoria] == desconhecido) {
            const int32_t k = procuraCategoria(g, g.lexico[i][1]);
            padraoDe[categoria] = k != 0 ? g.lexico.numeroDe(g.vetor[k].args) : semCategoria;
        }
        if (padraoDe[categoria] != semCategoria) g.lexico.em(i).em(3).poe(padraoDe[categoria]);
    }

    // The term order is taken before the sorts: the order in which the categories entered the
    // table, not the sorted one.
    int32_t a = 1;
    for (int32_t b = 1; g.vetor[b].nome != livre; ++b) {
        if (!g.vetor[b].lexical && g.vetor[b].ocorrencias != 0) g.ordem.em(a++) = g.vetor[b].nome;
    }

    ordenaRegras(g);
    ordenaCategorias(g);

    // Every daughter occurrence of a registered, non-lexical category gets a schema of its own,
    // numbered in sorted rule order and from left to right.
    g.esquemas.limpa();
    percorreEsquemas(g, [&g](int32_t r, int32_t j, int32_t n) {
        Linha& esquema = g.esquemas.em(n);
        esquema.em(1) = g.regras[r][j];
        esquema.em(2) = "esq" + std::to_string(n);
    });
}
