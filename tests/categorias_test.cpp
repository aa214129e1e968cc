/*
 * Checks how the rows of a grammar's category table are filled: argument lists given for one
 * category merge into its row, and appearances as a head are counted there. The first two tests
 * set the fields of the Gramatica and call the register functions, which take their input from
 * those fields, so the fields must be set before each call. The last test lets analisa fill the
 * table from rule text. Faults are read back from the DialogosRoteiro object.
 */
#include "grammar/categorias.h"

#include <gtest/gtest.h>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "grammar/leitor.h"

namespace {

// Registers nome as a head carrying the list args, or as a daughter with that list.
void cabeca(Gramatica& g, DialogosRoteiro& d, const std::string& nome, const std::string& args) {
    g.termo = nome;
    g.args = args;
    g.temlista = true;
    registraCabeca(g, d, Posicao{});
}

void filho(Gramatica& g, DialogosRoteiro& d, const std::string& nome, const std::string& args) {
    g.termo = nome;
    g.args = args;
    registraFilho(g, d, Posicao{});
}

}  // namespace

TEST(categorias, combinaPosicaoAPosicao) {
    struct Caso {
        const char* guardado;
        const char* novo;
        const char* resultado;
        bool falha;
    };
    // A name starting with A to Z is a variable and replaces a constant in the same position;
    // otherwise the stored name stays. So "sing,G" with "N,masc" takes N, then keeps G. One name
    // against two is refused with a fault and the stored list is untouched, while a wholly empty
    // list on either side changes nothing and raises no fault.
    const Caso casos[] = {
        {"N", "sing", "N", false},
        {"sing", "N", "N", false},
        {"sing", "plur", "sing", false},
        {"N", "M", "N", false},
        {"N,G", "sing,masc", "N,G", false},
        {"sing,G", "N,masc", "N,G", false},
        {"sing,masc", "plur,G", "sing,G", false},
        {"N", "sing,masc", "N", true},
        {"N,", "M,G", "N,", false},
        {"", "N", "", false},
        {"N", "", "", false},
        // Empty arguments are constants: a variable beside one wins, two constants keep the
        // stored one.
        {",N", "G,x", "G,N", false},
        {"a,,b", "X,,Y", "X,,Y", false},
        {"a,,B", "x,,y", "a,,B", false},
        {"x,", ",", "x,", false},
        // Bytes beyond ASCII are not upper-case letters.
        {"\xC9le", "x", "\xC9le", false},
        {"_a", "B", "B", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.guardado) + " + " + c.novo);
        Gramatica g;
        inicializa(g);
        DialogosRoteiro d;
        filho(g, d, "sn", c.guardado);
        filho(g, d, "sn", c.novo);
        EXPECT_EQ(g.vetor[1].args, c.resultado);
        // Rows start at 1 and nvetor is the next free one, so a single merged category gives 2.
        EXPECT_EQ(g.nvetor, 2);
        if (c.falha) {
            EXPECT_EQ(d.textosFalhas(), std::vector<std::string>{"Gram\xE1tica mal especificada"});
        } else {
            EXPECT_TRUE(d.chamadas.empty());
        }
    }
}

TEST(categorias, cabecaContaMesmoQuandoAFusaoRecusa) {
    Gramatica g;
    inicializa(g);
    DialogosRoteiro d;
    filho(g, d, "sn", "N,G");
    EXPECT_EQ(g.vetor[1].ocorrencias, 0);
    cabeca(g, d, "sn", "sing");
    EXPECT_EQ(g.vetor[1].ocorrencias, 1);
    EXPECT_EQ(g.vetor[1].args, "N,G");
    EXPECT_EQ(d.textosFalhas().size(), 1u);

    // A head without a list counts and merges nothing, whatever the last list read was.
    g.termo = "sn";
    g.args = "x,y,z";
    g.temlista = false;
    registraCabeca(g, d, Posicao{});
    EXPECT_EQ(g.vetor[1].ocorrencias, 2);
    EXPECT_EQ(g.vetor[1].args, "N,G");
    EXPECT_EQ(d.textosFalhas().size(), 1u);

    // A new head without a list gets the empty pattern.
    g.termo = "np";
    // temlista is still false and args still holds "x,y,z", so the empty pattern shows that a
    // leftover list is not copied into a new row.
    registraCabeca(g, d, Posicao{});
    EXPECT_EQ(g.vetor[2].nome, "np");
    EXPECT_EQ(g.vetor[2].args, "");
    EXPECT_EQ(g.vetor[2].ocorrencias, 1);
    EXPECT_EQ(procuraCategoria(g, "np"), 2);
}

TEST(categorias, lidasDeUmaGramatica) {
    Gramatica g;
    inicializa(g);
    DialogosRoteiro d;
    Entrada entrada = Entrada::deBytes(
        "s --> sn(N,G), sv.\n"
        "sn(sing) --> n.\n"
        "det(sing) --> [o].\n"
        "det(plur) --> [os].\n"
        "np --> n(N).\n"
        "nP --> np.\n"
        "v --> [corre].\n"
        "v --> n.\n");
    ASSERT_TRUE(analisa(g, entrada, d));
    // The fault comes from sn(sing) meeting the stored sn(N,G); analisa still returns true.
    EXPECT_EQ(d.textosFalhas(), std::vector<std::string>{"Gram\xE1tica mal especificada"});
    struct Esperado {
        const char* nome;
        const char* args;
        int32_t ocorrencias;
        bool lexical;
    };
    // n has 0 because it is only ever a daughter, and v stays lexical although its second rule has
    // no word.
    const Esperado esperados[] = {
        {"sn", "N,G", 1, false}, {"det", "sing", 2, true}, {"n", "N", 0, false},
        {"np", "", 1, false},    {"nP", "", 1, false},     {"v", "", 2, true},
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.nome);
        const int32_t k = procuraCategoria(g, e.nome);
        ASSERT_NE(k, 0);
        EXPECT_EQ(g.vetor[k].args, e.args);
        EXPECT_EQ(g.vetor[k].ocorrencias, e.ocorrencias);
        EXPECT_EQ(g.vetor[k].lexical, e.lexical);
    }
    EXPECT_EQ(g.nvetor, 8);  // s as well; sv never carried a list
    EXPECT_EQ(procuraCategoria(g, "sv"), 0);
}
