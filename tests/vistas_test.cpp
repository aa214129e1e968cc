#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/gramaticas.h"
#include "apoio/roteiro.h"
#include "parse/gramatica_frases.h"
#include "reduction/reducoes.h"
#include "views/textos.h"

namespace {

// A tree written by hand, as the parser would give it: categories with their arguments, the rule
// of each node counted in file order, words under lexical nodes.
struct No {
    std::string categoria;
    std::vector<std::string> argumentos;
    int32_t regra;
    std::vector<No> filhos;
    std::string palavra;  // non-empty: a lexical node
};

void acrescenta(Arvore& a, const No& no) {
    const int32_t i = static_cast<int32_t>(a.nos.size());
    a.nos.emplace_back();
    a.nos[i].categoria = no.categoria;
    a.nos[i].argumentos = no.argumentos;
    a.nos[i].regra = no.regra;
    a.nos[i].lexical = !no.palavra.empty();
    a.nos[i].palavra = no.palavra;
    for (const No& filho : no.filhos) {
        a.nos[i].filhos.push_back(static_cast<int32_t>(a.nos.size()));
        acrescenta(a, filho);
    }
}

No frase(std::string categoria, std::vector<std::string> argumentos, int32_t regra,
         std::vector<No> filhos) {
    return {std::move(categoria), std::move(argumentos), regra, std::move(filhos), ""};
}

No lexical(std::string categoria, std::vector<std::string> argumentos, int32_t regra,
           std::string palavra) {
    return {std::move(categoria), std::move(argumentos), regra, {}, std::move(palavra)};
}

Arvore monta(const No& raiz) {
    Arvore a;
    acrescenta(a, raiz);
    return a;
}

// The grammar loaded both ways, the reductions' decisions taken with the given answers.
struct Gramaticas {
    GramaticaFrases frases;
    Reducoes reducoes;
};

Gramaticas carrega(const std::string& texto, std::vector<std::string> respostas = {},
                   const std::vector<std::string>& nomesDeEsquemas = {}) {
    DialogosRoteiro faltas;
    auto frases = carregaGramaticaDeBytes(texto, "g", faltas);
    EXPECT_TRUE(frases.has_value());
    Gramatica g = leGramaticaDoTexto(preparaTexto(texto));
    // As "&Opções" leaves the store: schema rows renamed in numbering order.
    for (size_t n = 0; n < nomesDeEsquemas.size(); ++n)
        g.esquemas.em(static_cast<int32_t>(n + 1)).em(2) = nomesDeEsquemas[n];
    DialogosRoteiro dialogos(std::move(respostas));
    Reducoes r = preparaReducoes(std::move(g), regrasLexicas(*frases), dialogos);
    return {std::move(*frases), std::move(r)};
}

const No arvoreMenino =
    frase("s", {}, 1,
          {frase("sn", {"sing"}, 2,
                 {lexical("det", {"sing"}, 4, "o"), lexical("n", {"sing"}, 5, "menino")}),
           frase("sv", {"sing"}, 3, {lexical("v", {"sing"}, 6, "corre")})});

std::string matriz(const FEstrutura& f) {
    std::string texto;
    for (const std::string& linha : linhasMatriz(f)) texto += linha + "\n";
    return texto;
}

}  // namespace

TEST(vistas, lfgDetENChocamNoPred) {
    Gramaticas gs = carrega(gramaticaMenino);
    const VistaLFG v = vistaLFG(monta(arvoreMenino), gs.reducoes, gs.frases);
    ASSERT_TRUE(v.conflito.inconsistente);
    EXPECT_EQ(v.conflito.caminho, std::vector<std::string>{"esq1"});
    EXPECT_EQ(v.conflito.atributo, "PRED");
    EXPECT_EQ(v.conflito.valor1, "'o'");
    EXPECT_EQ(v.conflito.valor2, "'menino'");
    // Built up to the clash: the determiner's equations are in, the verb's never came.
    EXPECT_EQ(matriz(v.f),
              "[ esq1 [ PRED 'o'\n"
              "         N    sing ] ]\n");
    EXPECT_EQ(textoVeredito(v.conflito),
              "f-estrutura inconsistente: (\xE2\x86\x91 esq1 PRED) = 'o' e 'menino'");
}

TEST(vistas, lfgConsistenteComEsquemasRenomeados) {
    // Only phrase daughters take schemas, and each ↑ = ↓ chain ends in one word. The second
    // schema keeps its number's name.
    const std::string texto =
        "s --> sn, sv.\n"
        "sn --> n(N).\n"
        "sv --> v(N).\n"
        "n(sing) --> [joao].\n"
        "v(N) --> [corre].\n";
    Gramaticas gs = carrega(texto, {}, {"SUJ"});
    const No raiz = frase("s", {}, 1,
                          {frase("sn", {}, 2, {lexical("n", {"sing"}, 4, "joao")}),
                           frase("sv", {}, 3, {lexical("v", {"_1"}, 5, "corre")})});
    const VistaLFG v = vistaLFG(monta(raiz), gs.reducoes, gs.frases);
    EXPECT_FALSE(v.conflito.inconsistente);
    // A variable value (v's N) says nothing.
    EXPECT_EQ(matriz(v.f),
              "[ SUJ  [ PRED 'joao'\n"
              "         N    sing ]\n"
              "  esq2 [ PRED 'corre' ] ]\n");
    ASSERT_EQ(v.nos.size(), 7u);
    struct Caso {
        int32_t no;
        NoLFG::Anotacao anotacao;
        std::string esquema;
    };
    const Caso casos[] = {
        {0, NoLFG::Anotacao::nenhuma, ""}, {1, NoLFG::Anotacao::esquema, "SUJ"},
        {2, NoLFG::Anotacao::igual, ""},   {4, NoLFG::Anotacao::esquema, "esq2"},
        {5, NoLFG::Anotacao::igual, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.no);
        EXPECT_EQ(v.lfg[c.no].anotacao, c.anotacao);
        EXPECT_EQ(v.lfg[c.no].esquema, c.esquema);
    }
    EXPECT_TRUE(v.nos[3].ehPalavra);
    EXPECT_EQ(v.nos[2].categoria, "n");
    EXPECT_TRUE(v.nos[2].argumentos.empty());  // the c-structure has no arguments
}

TEST(vistas, lfgEsquemaPelaLinhaOrdenada) {
    // The rows are sorted by head (a before b before s), so file order and schema numbers
    // differ: s's daughters are numbered after a's and b's.
    const std::string texto =
        "s --> b, a.\n"
        "b --> a, x.\n"
        "a --> x.\n"
        "x --> [w].\n";
    Gramaticas gs = carrega(texto);
    const No raiz =
        frase("s", {}, 1,
              {frase("b", {}, 2,
                     {frase("a", {}, 3, {lexical("x", {}, 4, "w")}), lexical("x", {}, 4, "w")}),
               frase("a", {}, 3, {lexical("x", {}, 4, "w")})});
    const VistaLFG v = vistaLFG(monta(raiz), gs.reducoes, gs.frases);
    // Rows: (a, x), (b, a, x), (s, b, a): b's a is esq1, s's b and a are esq2 and esq3.
    EXPECT_EQ(v.lfg[1].esquema, "esq2");
    EXPECT_EQ(v.lfg[2].esquema, "esq1");
    EXPECT_EQ(v.lfg[7].esquema, "esq3");
}

TEST(vistas, gpsgNucleosDasRespostas) {
    // Heads: yes; s --> sn sv: sv; sn --> det H1: H1 (so n, through its wrapping); H3 --> n: n;
    // H2 --> v: v. Classes: n noun, v verb.
    Gramaticas gs = carrega(gramaticaMenino, {"s", "sv", "H1", "n", "v", "s", "n", "v", "", ""});
    const VistaGPSG v = vistaGPSG(monta(arvoreMenino), gs.reducoes, gs.frases);
    // Preorder: s, sn, det, o, n, menino, sv, v, corre.
    ASSERT_EQ(v.nos.size(), 9u);
    struct Caso {
        int32_t no;
        bool nucleo;
        std::string tracos;
    };
    const Caso casos[] = {
        {0, false, ""}, {1, false, ""},
        {2, false, ""}, {4, true, "[[-V],[+N],[BAR 0],[SUBCAT 1]]"},
        {6, true, ""},  {7, true, "[[+V],[-N],[BAR 0],[SUBCAT 2]]"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.no);
        EXPECT_EQ(v.gpsg[c.no].nucleo, c.nucleo);
        EXPECT_EQ(v.gpsg[c.no].tracos, c.tracos);
    }
    // det, without SUBCAT, stands before the head n, which has it.
    EXPECT_EQ(v.gpsg[1].violacoes, (std::vector<ParCategorias>{{"SUBCAT", "~SUBCAT"}}));
    EXPECT_TRUE(v.gpsg[0].violacoes.empty());
}

TEST(vistas, gpsgSemNucleosNemClasses) {
    Gramaticas gs = carrega(gramaticaMenino);
    const VistaGPSG v = vistaGPSG(monta(arvoreMenino), gs.reducoes, gs.frases);
    for (size_t i = 0; i < v.nos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(v.gpsg[i].nucleo);
        EXPECT_TRUE(v.gpsg[i].tracos.empty());
        EXPECT_TRUE(v.gpsg[i].violacoes.empty());
    }
}

TEST(vistas, gpsgViolacaoLp) {
    // s gives a < b, u gives b < x and x < a: in u's local tree b comes before a, which the
    // first rule orders the other way. Neighbours only are paired by the reduction, every pair
    // of sisters by the check.
    const std::string texto =
        "s --> a, b.\n"
        "u --> b, x, a.\n"
        "a --> [pa].\n"
        "b --> p.\n"
        "x --> p.\n"
        "p --> [pp].\n";
    Gramaticas gs = carrega(texto);
    const No raiz =
        frase("u", {}, 2,
              {frase("b", {}, 4, {lexical("p", {}, 6, "pp")}),
               frase("x", {}, 5, {lexical("p", {}, 6, "pp")}), lexical("a", {}, 3, "pa")});
    const VistaGPSG v = vistaGPSG(monta(raiz), gs.reducoes, gs.frases);
    // a is lexical, so no LP rule names it: nothing is violated.
    EXPECT_TRUE(v.gpsg[0].violacoes.empty());

    const std::string texto2 =
        "s --> a, b.\n"
        "u --> b, x, a.\n"
        "a --> p.\n"
        "b --> p.\n"
        "x --> p.\n"
        "p --> [pp].\n";
    Gramaticas gs2 = carrega(texto2);
    const No raiz2 = frase("u", {}, 2,
                           {frase("b", {}, 4, {lexical("p", {}, 6, "pp")}),
                            frase("x", {}, 5, {lexical("p", {}, 6, "pp")}),
                            frase("a", {}, 3, {lexical("p", {}, 6, "pp")})});
    const VistaGPSG v2 = vistaGPSG(monta(raiz2), gs2.reducoes, gs2.frases);
    EXPECT_EQ(v2.gpsg[0].violacoes, (std::vector<ParCategorias>{{"a", "b"}}));
}
