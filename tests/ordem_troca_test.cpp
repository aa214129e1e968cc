// The arrangement's exchange sorts compare ranks and skip the comparisons that exchange nothing,
// to stay fast on large grammars. These tests hold them to the plain loops over compara: on
// names that begin one another, share long prefixes, repeat, and mix upper case and "_" with
// lower case; and on tables in the orders that make the passes exchange little (shuffled,
// rising) and much (falling), so that both ways of running a pass, and the changes between
// them, are met.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "grammar/arranjo.h"
#include "grammar/leitor.h"
#include "grammar/troca.h"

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

// Where each final position came from, by the plain loops over compara.
std::vector<int32_t> origensComoLacos(const std::vector<std::string>& textos) {
    std::vector<int32_t> origem(textos.size());
    for (size_t k = 0; k < textos.size(); ++k) origem[k] = static_cast<int32_t>(k);
    Gramatica g;
    for (size_t i = 1; i < textos.size(); ++i) {
        for (size_t j = i + 1; j < textos.size(); ++j) {
            const std::string& a = textos[origem[i]];
            compara(g, a, textos[origem[j]]);
            if (g.maior == a && !g.maior.empty()) std::swap(origem[i], origem[j]);
        }
    }
    return origem;
}

}  // namespace

TEST(ordemTroca, grandesTabelasNaOrdemDosLacos) {
    std::mt19937 sorteio(1222);
    auto aoAcaso = [&](size_t n) {
        std::vector<std::string> t(n);
        for (std::string& nome : t) nome = nomeAoAcaso(sorteio);
        return t;
    };
    auto crescente = [&](size_t n) {
        std::vector<std::string> t = aoAcaso(n);
        std::sort(t.begin(), t.end());
        return t;
    };
    auto decrescente = [&](size_t n) {
        std::vector<std::string> t = crescente(n);
        std::reverse(t.begin(), t.end());
        return t;
    };
    struct Caso {
        const char* nome;
        std::vector<std::string> textos;  // from position 1
    };
    std::vector<std::string> cadeia;  // each name begins the next: no two are ever exchanged
    for (std::string nome = "s"; nome.size() < 300; nome += "n") cadeia.push_back(nome);
    std::vector<std::string> emDegraus;  // falling runs between shuffled ones
    for (int k = 0; k < 6; ++k) {
        std::vector<std::string> parte = k % 2 == 0 ? decrescente(300) : aoAcaso(300);
        emDegraus.insert(emDegraus.end(), parte.begin(), parte.end());
    }
    std::vector<std::string> repetidos(1500);  // a few names, many rules each
    for (std::string& nome : repetidos) nome = std::string(1, "abc"[sorteio() % 3]) + "n";
    // Short heads that begin many others, as real grammars name them, repeated, among others.
    static const std::vector<std::string> curtas = {"s", "sn", "sv",  "snp", "sp", "sn",
                                                    "s", "v",  "det", "sa",  "n",  "snpp"};
    auto cabecasCurtas = [&](size_t n) {
        std::vector<std::string> t(n);
        for (std::string& nome : t)
            nome = sorteio() % 4 == 0 ? nomeAoAcaso(sorteio) : curtas[sorteio() % curtas.size()];
        return t;
    };
    std::vector<std::string> curtasDecrescentes = cabecasCurtas(2000);
    std::sort(curtasDecrescentes.begin(), curtasDecrescentes.end(), std::greater<>());
    std::vector<std::string> cadeiaEntreMenores;  // nested deeper than the queues are followed
    for (const std::string& nome : cadeia) {
        cadeiaEntreMenores.push_back(nome);
        cadeiaEntreMenores.push_back("a" + std::to_string(sorteio() % 50));
    }
    const Caso casos[] = {
        {"vazia", {}},
        {"um", {"s"}},
        {"ao acaso", aoAcaso(2000)},
        {"crescente", crescente(2000)},
        {"decrescente", decrescente(2000)},
        {"cadeia de prefixos", cadeia},
        {"cadeia invertida", {cadeia.rbegin(), cadeia.rend()}},
        {"em degraus", emDegraus},
        {"repetidos", repetidos},
        {"prefixos curtos", cabecasCurtas(4000)},
        {"prefixos curtos decrescentes", curtasDecrescentes},
        {"cadeia entre menores", cadeiaEntreMenores},
        {"cadeia invertida entre menores",
         {cadeiaEntreMenores.rbegin(), cadeiaEntreMenores.rend()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::string> textos = c.textos;
        textos.insert(textos.begin(), "");  // position 0 is not sorted
        std::vector<const std::string*> ponteiros(1, nullptr);
        for (size_t k = 1; k < textos.size(); ++k) ponteiros.push_back(&textos[k]);

        const Troca t = ordenaPorTroca(ponteiros);
        const std::vector<int32_t> esperada = origensComoLacos(textos);
        EXPECT_EQ(t.origem, esperada);
        if (textos.size() >= 3) {
            EXPECT_EQ(t.ultimaA, &textos[esperada[textos.size() - 2]]);
            EXPECT_EQ(t.ultimaB, &textos[esperada[textos.size() - 1]]);
        } else {
            EXPECT_EQ(t.ultimaA, nullptr);
            EXPECT_EQ(t.ultimaB, nullptr);
        }
    }
}

// Many small tables of four kinds of names: short words over a small alphabet (the empty name
// and names that begin one another are frequent), a letter and a number as in real grammars,
// runs of one letter with at most one other after them, and a few short heads that begin one
// another.
TEST(ordemTroca, sorteiosNaOrdemDosLacos) {
    std::mt19937 sorteio(20261223);
    for (int rodada = 0; rodada < 600; ++rodada) {
        const size_t n = 1 + sorteio() % 200;
        const int alfabeto = 1 + static_cast<int>(sorteio() % 4);
        const int comprimento = 1 + static_cast<int>(sorteio() % 6);
        const int estilo = rodada % 4;
        std::vector<std::string> textos(1, "");
        for (size_t k = 0; k < n; ++k) {
            std::string nome;
            if (estilo == 0) {
                for (int c = static_cast<int>(sorteio() % comprimento); c > 0; --c)
                    nome += static_cast<char>('a' + sorteio() % alfabeto);
            } else if (estilo == 1) {
                nome = std::string(1, "sxn"[sorteio() % alfabeto % 3]) +
                       std::to_string(sorteio() % (5 + sorteio() % 300));
            } else if (estilo == 2) {
                nome = std::string(sorteio() % comprimento, 'a');
                if (sorteio() % 2 == 0) nome += static_cast<char>('a' + sorteio() % alfabeto);
            } else {
                // Short heads that begin one another, each repeated many times.
                static const char* const curtas[] = {"s", "sn", "sv", "snp", "n", "s1", "snn"};
                nome = curtas[sorteio() % (3 + alfabeto)];
            }
            textos.push_back(nome);
        }
        // Falling order now and then: the passes that exchange the most.
        if (sorteio() % 4 == 0) std::sort(textos.begin() + 1, textos.end(), std::greater<>());
        std::vector<const std::string*> ponteiros(1, nullptr);
        for (size_t k = 1; k < textos.size(); ++k) ponteiros.push_back(&textos[k]);
        ASSERT_EQ(ordenaPorTroca(ponteiros).origem, origensComoLacos(textos))
            << "rodada " << rodada;
    }
}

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
