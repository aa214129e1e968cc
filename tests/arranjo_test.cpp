/*
 * Checks how a grammar is put in order after reading, and the "Estruturas" file that records the
 * result. Most tests pass a grammar text through the complete reading in a temporary folder, then
 * look at the tables in memory and, in some, at the bytes of the file. The tables are read from
 * index 1 up to the first free cell, which the small helpers turn into plain lists. The last tests
 * fill the tables by hand or aim at a folder that is not there, to test the writer apart from the
 * reader.
 */
#include "grammar/arranjo.h"

#include <gtest/gtest.h>

#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "reduction/estruturas.h"
#include "platform/erro_arquivo.h"

namespace {

using Textos = std::vector<std::string>;

// Reads texto as a grammar file through the whole reading, arrangement included; the files go
// to pasta.
Gramatica leSemFalhas(const std::string& texto, const PastaTemporaria& pasta) {
    // Any dialog at all, even a plain message, fails the test: the grammars given here must read
    // without a word to the user.
    Gramatica g;
    DialogosRoteiro d;
    EXPECT_TRUE(leTexto(g, d, texto, pasta));
    EXPECT_TRUE(d.chamadas.empty());
    return g;
}

// A row of any table, rule or schema, up to its first free cell.
template <class L>
Textos celulas(const L& linha) {
    // Column 1 is the head and the daughters follow, so the rule a --> w gives {"a", "w"}. A row
    // with no free cell after its contents would run past them.
    Textos t;
    for (int32_t c = 1; linha[c] != livre; ++c) t.push_back(linha[c]);
    return t;
}

Textos nomes(const Gramatica& g) {
    Textos t;
    for (int32_t k = 1; g.vetor[k].nome != livre; ++k) t.push_back(g.vetor[k].nome);
    return t;
}

Textos ordem(const Gramatica& g) {
    Textos t;
    for (int32_t k = 1; g.ordem[k] != livre; ++k) t.push_back(g.ordem[k]);
    return t;
}

}  // namespace

// compara leaves its answer in g.maior: the greater name at the first byte that differs, or an
// empty string when the names are equal or one is a prefix of the other. So "sn" against "s" has
// no greater name, and a sort using this leaves such a pair as it was. "a_" beats "aZ" because '_'
// is 0x5F and 'Z' is 0x5A.
TEST(arranjo, comparaPelaPrimeiraDiferenca) {
    struct Caso {
        const char* a;
        const char* b;
        const char* maior;
    };
    const Caso casos[] = {
        {"sn", "sv", "sv"}, {"sv", "sn", "sv"},    {"s", "sn", ""},    {"sn", "s", ""},
        {"sN", "sn", "sn"}, {"a_", "aZ", "a_"},    {"a1", "aA", "aA"}, {"x", "x", ""},
        {"", "a", ""},      {"\xE9", "z", "\xE9"},  // bytes compare unsigned
    };
    Gramatica g;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // A leftover value, so that the cases expecting an empty string prove compara clears it.
        g.maior = "resto";
        compara(g, c.a, c.b);
        EXPECT_EQ(g.maior, c.maior);
    }
}

// The exchange sorts give the order of their loops, not a sorted order.
TEST(arranjo, ordemDasRegras) {
    struct Caso {
        const char* gramatica;
        std::vector<Textos> linhas;
    };
    // In the first case row 1 (b, x1) changes places with row 3 (a, x3), which leaves the two b
    // rules in reverse order. In the second, s and sn compare as neither greater, so nothing moves
    // and the two s rules stay apart.
    const Caso casos[] = {
        {"b --> x1.\nb --> x2.\na --> x3.\n", {{"a", "x3"}, {"b", "x2"}, {"b", "x1"}}},
        {"s --> x1.\nsn --> x2.\ns --> x3.\n", {{"s", "x1"}, {"sn", "x2"}, {"s", "x3"}}},
        {"sv --> x1.\nsn --> x2.\n", {{"sn", "x2"}, {"sv", "x1"}}},
        {"sN --> x1.\nsn --> x2.\n", {{"sN", "x1"}, {"sn", "x2"}}},
        // Whole rules move, the longest included.
        {"c --> x, y, z.\na --> w.\n", {{"a", "w"}, {"c", "x", "y", "z"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gramatica);
        PastaTemporaria pasta;
        const Gramatica g = leSemFalhas(c.gramatica, pasta);
        // ASSERT, because the loop below indexes c.linhas with the rule number.
        ASSERT_EQ(g.nregras, static_cast<int32_t>(c.linhas.size()));
        for (int32_t r = 1; r <= g.nregras; ++r) EXPECT_EQ(celulas(g.regras[r]), c.linhas[r - 1]);
        // The row after the last rule must be free, or a reader that goes on to the first free row
        // would find a stale rule.
        EXPECT_EQ(celulas(g.regras[g.nregras + 1]), Textos{});
    }
}

TEST(arranjo, exemploCompleto) {
    PastaTemporaria pasta;
    const Gramatica g = leSemFalhas(
        "s --> sn(N), sv(N).\n"
        "sn(N) --> det(N), n(N).\n"
        "sv(N) --> v(N).\n"
        "det(sing) --> [o].\n"
        "n(sing) --> [menino].\n"
        "v(sing) --> [corre].\n",
        pasta);
    // ordem lists each head of a phrase rule; the preterminals det, n and v appear only in vetor.
    EXPECT_EQ(ordem(g), (Textos{"s", "sn", "sv"}));
    // s may follow sn here, since a name and its prefix have no order between them.
    EXPECT_EQ(nomes(g), (Textos{"det", "n", "sn", "s", "sv", "v"}));
    // Each entry moved with its own fields, and the index follows the moves.
    EXPECT_EQ(g.vetor[4].args, "");
    EXPECT_EQ(g.vetor[3].args, "N");
    EXPECT_TRUE(g.vetor[6].lexical);
    // The index gives the place in vetor after sorting: s is the fourth entry and v the sixth.
    EXPECT_EQ(procuraCategoria(g, "s"), 4);
    EXPECT_EQ(procuraCategoria(g, "v"), 6);
    // The lexical rules say only "sing"; the N in column 3 comes from the phrase rules, as in
    // det(N).
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(g.lexico[i][3], "N");
    EXPECT_EQ(celulas(g.esquemas[1]), (Textos{"sn", "esq1"}));
    EXPECT_EQ(celulas(g.esquemas[2]), (Textos{"sv", "esq2"}));
    EXPECT_EQ(g.esquemas[3][1], livre);

    // Each field is followed by a space even when empty, so s, which has no arguments, shows two
    // spaces before its count. The accented letters are single Windows-1252 bytes, written as
    // escapes.
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas"),
                        "REGRAS de produ\xE7\xE3o:\n"
                        "s sn sv \nsn det n \nsv v \n\n"
                        "VETOR de verifica\xE7\xE3o:\n"
                        "det N 1 TRUE \nn N 1 TRUE \nsn N 1 FALSE \ns  1 FALSE \nsv N 1 FALSE \n"
                        "v N 1 TRUE \n\n"
                        "ORDEM dos termos:\ns\nsn\nsv\n\n"
                        "LEX - itens lexicais:\n"
                        "det o N sing \nn menino N sing \nv corre N sing \n\n");
}

TEST(arranjo, esquemas) {
    struct Caso {
        const char* gramatica;
        std::vector<Textos> esquemas;
    };
    // In the first case the rules sort to b, v, w, x. The daughters b are then two in v --> b, b
    // and one in x --> a, b, which makes esq1 to esq3. The daughter a is headed only by a lexical
    // rule and takes none.
    const Caso casos[] = {
        // One schema for each occurrence, numbered in sorted rule order, left to right.
        {"x --> a, b.\nw --> a.\na --> [p].\nb --> a.\nv --> b, b.\n",
         {{"b", "esq1"}, {"b", "esq2"}, {"b", "esq3"}}},
        // A daughter that never headed a rule nor carried a list takes none; one with a list does.
        {"s --> n, m(X).\n", {{"m", "esq1"}}},
        // Lexical rules only, and the empty grammar: no rule is numbered.
        {"d --> [o].\n", {}},
        {"", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gramatica);
        PastaTemporaria pasta;
        const Gramatica g = leSemFalhas(c.gramatica, pasta);
        std::vector<Textos> obtidos;
        // Counts rows until the first free one, so an extra schema shows up as well as a missing
        // one.
        for (int32_t n = 1; g.esquemas[n][1] != livre; ++n)
            obtidos.push_back(celulas(g.esquemas[n]));
        EXPECT_EQ(obtidos, c.esquemas);
    }
}

TEST(arranjo, gramaticasSemRegrasDeFrase) {
    PastaTemporaria pasta;
    Gramatica g = leSemFalhas("d --> [o].\nn --> [].\n", pasta);
    // Rules with a bracketed word, or with empty brackets, go to the lexicon and do not count in
    // nregras.
    EXPECT_EQ(g.nregras, 0);
    EXPECT_EQ(ordem(g), Textos{});
    // The empty brackets of n --> [] are stored as an empty word, and the entry still takes its
    // own row in the lexicon and in the dump.
    EXPECT_EQ(g.lexico[2][2], "");
    EXPECT_EQ(g.lexico[2][3], "");
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas"),
                        "REGRAS de produ\xE7\xE3o:\n\n"
                        "VETOR de verifica\xE7\xE3o:\nd  1 TRUE \nn  1 TRUE \n\n"
                        "ORDEM dos termos:\n\n"
                        "LEX - itens lexicais:\nd o   \nn    \n\n");

    // The same folder is used again, so this reading must replace the longer "Estruturas" of the
    // one before and leave none of it behind.
    g = leSemFalhas("", pasta);
    // The empty text leaves nregras at 1, not at 0 as for the lexical rules above. The dump writes
    // that free row as a line of its own, hence one more line end under REGRAS.
    EXPECT_EQ(g.nregras, 1);
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas"),
                        "REGRAS de produ\xE7\xE3o:\n\n\n"
                        "VETOR de verifica\xE7\xE3o:\n\n"
                        "ORDEM dos termos:\n\n"
                        "LEX - itens lexicais:\n\n");
}

// The dump writes the store as it stands, whatever filled it.
TEST(estruturas, exemploDaTabela) {
    PastaTemporaria pasta;
    Gramatica g;
    // Needed before the tables are filled by hand: the code below relies on the starting values of
    // nvetor and nlex.
    inicializa(g);
    const std::vector<Textos> regras = {{"f", "sn", "sv"},
                                        {"sn", "det", "n"},
                                        {"sv", "v"},
                                        {"sv", "v", "sn"},
                                        {"sv", "v", "sn", "sn"}};
    // nregras is the number of the last rule, and maxsimb the width of the longest row: sv, v, sn,
    // sn has 4 cells.
    g.nregras = 5;
    g.maxsimb = 4;
    for (int32_t r = 1; r <= 5; ++r) {
        for (size_t c = 0; c < regras[r - 1].size(); ++c)
            g.regras.em(r).em(c + 1) = regras[r - 1][c];
    }
    const bloco blocos[] = {{"det", "", 1, true}, {"f", "", 1, false},  {"n", "N,P", 1, true},
                            {"sn", "", 1, false}, {"sv", "", 3, false}, {"v", "", 1, true}};
    // nvetor, like nlex below, is the next free entry and not the last used one, so the entry is
    // stored first and the counter raised after.
    for (const bloco& b : blocos) g.vetor.em(g.nvetor++) = b;
    const Textos termos = {"f", "sn", "sv"};
    // The tables count from 1 and the vectors here from 0, hence the shift by one in each of these
    // loops.
    for (size_t i = 0; i < termos.size(); ++i) g.ordem.em(i + 1) = termos[i];
    const std::vector<Textos> lexico = {
        {"det", "o", "", ""}, {"n", "gatos", "N,P", "pl,3"}, {"v", "dorme", "", ""}};
    for (const Textos& l : lexico) {
        for (int32_t c = 1; c <= 4; ++c) g.lexico.em(g.nlex).em(c) = l[c - 1];
        ++g.nlex;
    }
    // A free cell in the middle of a row is skipped like the ones after it.
    g.regras.em(3).em(2) = livre;
    // Row 3 is now sv, a free cell, v, and must still come out as "sv v ", with no gap where the
    // free cell was.
    g.regras.em(3).em(3) = "v";

    gravaEstruturas(g, pasta.caminho().string());
    EXPECT_PRED_FORMAT2(
        bytesIguais, leArquivo(pasta / "Estruturas"),
        "REGRAS de produ\xE7\xE3o:\n"
        "f sn sv \nsn det n \nsv v \nsv v sn \nsv v sn sn \n\n"
        "VETOR de verifica\xE7\xE3o:\n"
        "det  1 TRUE \nf  1 FALSE \nn N,P 1 TRUE \nsn  1 FALSE \nsv  3 FALSE \nv  1 TRUE \n\n"
        "ORDEM dos termos:\nf\nsn\nsv\n\n"
        "LEX - itens lexicais:\n"
        "det o   \nn gatos N,P pl,3 \nv dorme   \n\n");
}

// The writer must not create the folder. The error names the file it could not open, and its
// reason is the system's own text for a missing path.
TEST(estruturas, pastaQueNaoExiste) {
    PastaTemporaria pasta;
    Gramatica g;
    inicializa(g);
    try {
        gravaEstruturas(g, pasta / "falta");
        // Reached only if nothing was thrown; without it a silent return would pass the test.
        FAIL() << "no error";
    } catch (const ErroArquivo& e) {
        EXPECT_NE(e.arquivo().find("Estruturas"), std::string::npos);
        EXPECT_EQ(e.motivo(), "No such file or directory");
    }
}
