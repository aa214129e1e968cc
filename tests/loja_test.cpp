#include "grammar/gramatica.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(loja, inicializaDeixaTudoLivre) {
    Gramatica g;
    g.regras.em(3).em(5) = "s";
    g.vetor.em(2) = bloco{"sn", "N", 4, true};
    g.lexico.em(1).em(2) = "casa";
    g.ordem.em(1) = "s";
    g.esquemas.em(1).em(1) = "sn";
    g.nregras = g.maxsimb = g.nvetor = g.nlex = 7;
    g.termo = g.args = g.maior = "x";
    g.ch = 'q';
    g.temlista = true;
    g.indice["sn"] = 2;

    inicializa(g);

    for (int i = 1; i <= 200; ++i) {
        SCOPED_TRACE(i);
        for (int c = 1; c <= 200; ++c) EXPECT_EQ(g.regras[i][c], ".");
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(g.lexico[i][c], ".");
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(g.esquemas[i][c], ".");
        EXPECT_EQ(g.ordem[i], ".");
        EXPECT_EQ(g.vetor[i].nome, ".");
        EXPECT_EQ(g.vetor[i].args, "");
        EXPECT_EQ(g.vetor[i].ocorrencias, 0);
        EXPECT_FALSE(g.vetor[i].lexical);
    }
    EXPECT_EQ(g.nregras, 1);
    EXPECT_EQ(g.maxsimb, 1);
    EXPECT_EQ(g.nvetor, 1);
    EXPECT_EQ(g.nlex, 1);
    EXPECT_EQ(g.termo, "");
    EXPECT_EQ(g.args, "");
    EXPECT_EQ(g.maior, "");
    EXPECT_EQ(procuraCategoria(g, "sn"), 0);
    // The reader's lookahead and the head's list mark are not part of the reset.
    EXPECT_EQ(g.ch, 'q');
    EXPECT_TRUE(g.temlista);
}

TEST(loja, tabelaCresceAlemDeDuzentas) {
    Serie<std::string> s(livre);
    s.em(450) = "x";
    EXPECT_EQ(s[450], "x");
    EXPECT_EQ(s[449], ".");
    EXPECT_EQ(s[451], ".");
    EXPECT_EQ(s[0], ".");
    EXPECT_EQ(s[-3], ".");
    s.troca(1, 450);
    EXPECT_EQ(s[1], "x");
    EXPECT_EQ(s[450], ".");
}

TEST(loja, lexicoGuardaCadaCelula) {
    Gramatica g;
    const std::vector<std::vector<std::string>> linhas = {{"det", "o", "N", "sing"},
                                                          {"det", "a", "N", "sing"},
                                                          {"n", "", "", ""},
                                                          {"n", "o", "N,G", "sing,masc"}};
    for (size_t i = 0; i < linhas.size(); ++i)
        for (int32_t c = 1; c <= 4; ++c)
            g.lexico.em(static_cast<int32_t>(i) + 3).em(c) = linhas[i][c - 1];
    g.lexico.palavra(4) += "s";
    g.lexico.em(5).em(3).clear();
    for (int32_t c = 1; c <= 4; ++c) {
        EXPECT_EQ(g.lexico[1][c], ".");
        EXPECT_EQ(g.lexico[2][c], ".");
        EXPECT_EQ(g.lexico[3][c], linhas[0][c - 1]);
        EXPECT_EQ(g.lexico[6][c], linhas[3][c - 1]);
        EXPECT_EQ(g.lexico[7][c], ".");
    }
    EXPECT_EQ(g.lexico[4][2], "as");
    EXPECT_EQ(g.lexico[4][1], "det");
    EXPECT_EQ(g.lexico[5][3], "");
    EXPECT_EQ(g.lexico[3][5], ".");
    EXPECT_EQ(g.lexico[3][0], ".");
    EXPECT_EQ(g.lexico.tamanho(), 6);

    g.lexico.em(3).em(1) = ".";  // a cell written "." reads as never written
    EXPECT_EQ(g.lexico[3][1], ".");
    g.lexico.limpa();
    EXPECT_EQ(g.lexico.tamanho(), 0);
    EXPECT_EQ(g.lexico[3][4], ".");
    g.lexico.em(1).em(4) = "plur";
    EXPECT_EQ(g.lexico[1][4], "plur");
    EXPECT_EQ(g.lexico[1][1], ".");
}

TEST(loja, indiceDeNomes) {
    IndiceNomes indice;
    EXPECT_EQ(indice.procura("s"), 0);
    // Enough names to grow the table several times, some beginning others.
    for (int32_t k = 1; k <= 5000; ++k) indice["n" + std::to_string(k)] = k;
    indice.emplace("n7", 99);  // a name keeps the number it has
    indice.emplace("", 42);    // the empty name is a name
    for (int32_t k = 1; k <= 5000; ++k) ASSERT_EQ(indice.procura("n" + std::to_string(k)), k);
    EXPECT_EQ(indice.procura(""), 42);
    EXPECT_EQ(indice.procura("n0"), 0);
    EXPECT_EQ(indice.procura("n50000"), 0);
    indice["n7"] = 8;
    EXPECT_EQ(indice.procura("n7"), 8);
    indice.clear();
    EXPECT_EQ(indice.procura("n1"), 0);
    indice.emplace("n1", 3);
    EXPECT_EQ(indice.procura("n1"), 3);
}

// The rule table against the plain table of rows it replaces, written in the reader's order
// (row after row, cells in order) and out of it: a row grown after later rows, cells skipped,
// cells rewritten, "." written, rows reordered whole.
TEST(loja, regrasComoSerieDeLinhas) {
    Regras regras;
    Serie<Linha> modelo{Linha(livre)};
    auto escreve = [&](int32_t i, int32_t c, const std::string& texto) {
        regras.em(i).em(c) = texto;
        modelo.em(i).em(c) = texto;
    };
    auto confere = [&](const char* quando) {
        SCOPED_TRACE(quando);
        EXPECT_EQ(regras.tamanho(), modelo.tamanho());
        for (int32_t i = -1; i <= modelo.tamanho() + 2; ++i) {
            EXPECT_EQ(regras[i].tamanho(), modelo[i].tamanho()) << "linha " << i;
            for (int32_t c = -1; c <= 8; ++c)
                EXPECT_EQ(regras[i][c], modelo[i][c]) << "linha " << i << " celula " << c;
        }
    };
    for (int32_t i = 1; i <= 4; ++i)
        for (int32_t c = 1; c <= i; ++c) escreve(i, c, "n" + std::to_string(i % 2) + "x");
    confere("em ordem");
    escreve(2, 5, "sn");  // row 2 grows after rows 3 and 4 were written
    escreve(6, 3, "");    // a row started past its first cells, the empty name
    escreve(3, 1, "v");   // a cell rewritten
    escreve(4, 2, ".");   // "." reads as never written
    escreve(2, 6, "sv");  // the moved row grows again
    confere("fora de ordem");

    const std::vector<int32_t> origem = {0, 3, 1, 4, 2};  // rows 5 and 6 past it stay
    regras.reordena(origem);
    Serie<Linha> reordenado{Linha(livre)};
    for (int32_t r = 1; r <= modelo.tamanho(); ++r)
        reordenado.em(r) = r < 5 ? modelo[origem[r]] : modelo[r];
    modelo = reordenado;
    confere("reordenadas");

    regras.limpa();
    modelo.limpa();
    confere("limpas");
    escreve(1, 1, "s");
    confere("depois de limpas");
}
