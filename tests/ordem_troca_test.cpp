// The arrangement's exchange sorts compare names through a packed prefix to stay fast on large
// grammars. These tests hold them to the plain loops over compara, on names chosen to hit every
// path of the fast comparison: common prefixes shorter than, equal to and longer than eight
// bytes, names that begin one another, upper case and "_" against lower case.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "grammar/arranjo.h"
#include "grammar/leitor.h"

namespace {

using Linhas = std::vector<std::vector<std::string>>;

// The exchange sort exactly as the loops go, one compara of the first cells at a time, moving
// whole rows.
Linhas ordenaComoLacos(Linhas linhas) {
    Gramatica g;
    for (size_t i = 0; i < linhas.size(); ++i) {
        for (size_t j = i + 1; j < linhas.size(); ++j) {
            compara(g, linhas[i][0], linhas[j][0]);
            if (g.maior == linhas[i][0] && !g.maior.empty()) std::swap(linhas[i], linhas[j]);
        }
    }
    return linhas;
}

std::string nomeAoAcaso(std::mt19937& sorteio) {
    static const std::string primeiras = "abs";
    static const std::string outras = "abnN_0";
    static const std::vector<std::string> raizes = {"", "sintagma", "sintagm", "sintagmanominal"};
    std::string nome = raizes[sorteio() % raizes.size()];
    if (nome.empty()) nome = primeiras[sorteio() % primeiras.size()];
    for (size_t n = sorteio() % 12; n > 0; --n) nome += outras[sorteio() % outras.size()];
    return nome;
}

}  // namespace

TEST(ordemTroca, regrasECategoriasNaOrdemDosLacos) {
    std::mt19937 sorteio(20261222);
    for (int rodada = 0; rodada < 20; ++rodada) {
        // Heads may repeat (several rules per category); each rule names a distinct daughter,
        // so the category table holds the heads and the daughters.
        std::vector<std::string> cabecas;
        Linhas lidas;
        std::string texto;
        for (int r = 0; r < 60; ++r) {
            cabecas.push_back(nomeAoAcaso(sorteio));
            lidas.push_back({cabecas.back(), "d" + std::to_string(r)});
            texto += cabecas.back() + "(X) --> d" + std::to_string(r) + "(X).\n";
        }
        Gramatica g;
        DialogosRoteiro dialogos;
        Entrada entrada = Entrada::deBytes(texto);
        inicializa(g);
        ASSERT_TRUE(analisa(g, entrada, dialogos)) << texto;

        // The daughters enter the table after their rule's head, in file order.
        Linhas categorias;
        for (int r = 0; r < 60; ++r) {
            bool nova = true;
            for (const auto& j : categorias) nova = nova && j[0] != cabecas[r];
            if (nova) categorias.push_back({cabecas[r]});
            categorias.push_back({"d" + std::to_string(r)});
        }

        Linhas regras;
        for (int r = 1; r <= g.nregras; ++r) regras.push_back({g.regras[r][1], g.regras[r][2]});
        EXPECT_EQ(regras, ordenaComoLacos(lidas)) << texto;

        Linhas nomes;
        for (int k = 1; k < g.nvetor; ++k) nomes.push_back({g.vetor[k].nome});
        EXPECT_EQ(nomes, ordenaComoLacos(categorias)) << texto;
        for (int k = 1; k < g.nvetor; ++k)
            EXPECT_EQ(procuraCategoria(g, g.vetor[k].nome), k) << g.vetor[k].nome;
    }
}
