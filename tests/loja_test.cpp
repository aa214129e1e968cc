#include "grammar/gramatica.h"

#include <gtest/gtest.h>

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
