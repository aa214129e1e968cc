/*
 * Runs the sentence parser from grammar text to its visible results: the number of parses, the
 * trees written in brackets and the reasons given when there is none. The tables of cases go
 * through one helper, which loads the grammar, builds the parser for a start category, analyses
 * the sentence and draws trees from a cursor up to a limit. Counts and trees are compared as text,
 * so a change in how either is written shows here as well as a change in parsing. The last test
 * leaves the parser aside and checks the small list container its chart uses.
 */
#include "parse/analise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/roteiro.h"
#include "parse/curto.h"

namespace {

// What one analysis gave, all as text, so it does not depend on the parser objects that made it.
// The count cannot be a machine integer: it may be "infinitas", and the 200-word case below has
// more than a hundred digits. arvores stops at the limit asked for, so its size need not match
// contagem.
struct Resultado {
    std::string contagem;
    std::vector<std::string> arvores;
    std::vector<std::string> motivos;
};

// An empty inicio takes the grammar's own start category; otherwise it names one with its arity,
// as "sn/1". The name "g.pl" given to the loader is what the expected reasons quote before the
// rule's line.
Resultado analisa(const std::string& gramatica, const std::string& frase, size_t maximo = 100,
                  const std::string& inicio = "") {
    DialogosRoteiro d;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(gramatica, "g.pl", d);
    EXPECT_TRUE(g.has_value());
    // EXPECT_TRUE records the failure but goes on, so this return is what keeps an empty optional
    // from being dereferenced below.
    if (!g) return {};
    const int32_t inicial = inicio.empty() ? g->inicial : categoriaPedida(*g, inicio);
    EXPECT_GE(inicial, 0);
    Analisador analisador(*g, inicial);
    Analise analise(analisador, separaPalavras(frase));
    // The reasons are taken for every sentence, parsed or not; only the motivos test compares
    // them.
    Resultado r{escreveContagem(analise.contagem()), {}, analise.motivos()};
    CursorArvores cursor = analise.arvores();
    // One tree object serves every turn: proxima fills it anew, so it is written out as text
    // before the next call.
    Arvore arvore;
    // The limit is tested before the cursor is moved, so no tree beyond it is ever asked for. That
    // matters for the highly ambiguous sentences, whose trees could not all be listed.
    while (r.arvores.size() < maximo && cursor.proxima(arvore))
        r.arvores.push_back(escreveArvore(arvore));
    return r;
}

// G ties determiner and noun inside sn, and N also ties the subject to the verb, while the
// object's sn(_) may differ in number. The motivos cases quote rules by line, "g.pl:1" for s and
// "g.pl:2" for sn, so adding or moving lines above those rules changes the expected texts.
const std::string concordancia =
    "s --> sn(N), sv(N).\n"
    "sn(N) --> det(G, N), n(G, N).\n"
    "sv(N) --> v(N).\n"
    "sv(N) --> v(N), sn(_).\n"
    "det(m, sing) --> [o].\n"
    "det(f, sing) --> [a].\n"
    "det(m, pl) --> [os].\n"
    "n(m, sing) --> [menino].\n"
    "n(f, sing) --> [menina].\n"
    "n(m, pl) --> [meninos].\n"
    "v(sing) --> [viu].\n"
    "v(pl) --> [viram].\n";

}  // namespace

TEST(analise, contagensEArvores) {
    struct Caso {
        const char* nome;
        std::string gramatica;
        std::string frase;
        std::string contagem;
        std::vector<std::string> arvores;  // every tree, in order
        // Last and with a default, so that a case may leave it out and parse from the grammar's
        // first choice of start.
        std::string inicio = "";
    };
    // Free variables are written _1, _2 and so on within a tree. Trees come in rule order, and for
    // s --> s, s with the shorter first daughter first: the five trees of "a a a a" split it as
    // 1+3 twice, 2+2 once and 3+1 twice. Duplicate rules each give their tree, and a(_1) does not
    // absorb a(b). With a cycle the count is "infinitas" but the cursor still ends, giving only
    // the trees that do not go round it; a cycle on t(b) does not count when only t(a) is used.
    const Caso casos[] = {
        {"concordancia que passa",
         concordancia,
         "o menino viu a menina",
         "1",
         {"[s [sn(sing) [det(m,sing) o] [n(m,sing) menino]] [sv(sing) [v(sing) viu] [sn(sing) "
          "[det(f,sing) a] [n(f,sing) menina]]]]"}},
        {"concordancia de numero que falha", concordancia, "os meninos viu", "0", {}},
        {"concordancia de genero que falha", concordancia, "a menino viu", "0", {}},
        {"variavel partilhada entre filhas",
         "f --> a(X), b(X).\na(Y) --> [um].\nb(Z) --> [dois].",
         "um dois",
         "1",
         {"[f [a(_1) um] [b(_1) dois]]"}},
        {"variavel ligada de longe",
         "s --> a(X), b(X), c(X).\na(_) --> [x].\nb(k) --> [y].\nc(Z) --> d(Z).\nd(W) --> [z].",
         "x y z",
         "1",
         {"[s [a(k) x] [b(k) y] [c(k) [d(k) z]]]"}},
        {"_ nao partilha",
         "s --> a(_, _).\na(X, X) --> [x].\na(p, q) --> [x].",
         "x",
         "2",
         {"[s [a(_1,_1) x]]", "[s [a(p,q) x]]"}},
        {"X partilha",
         "s --> a(X, X).\na(X, X) --> [x].\na(p, q) --> [x].",
         "x",
         "1",
         {"[s [a(_1,_1) x]]"}},
        {"regra duplicada conta duas vezes",
         "s --> a.\ns --> a.\na --> [x].",
         "x",
         "2",
         {"[s [a x]]", "[s [a x]]"}},
        {"resultado nao ground nao e subsumido",
         "s --> a(X).\na(_) --> [x].\na(b) --> [x].",
         "x",
         "2",
         {"[s [a(_1) x]]", "[s [a(b) x]]"}},
        {"recursao a esquerda",
         "sn --> sn, sp.\nsn --> [o].\nsp --> [de].",
         "o de de",
         "1",
         {"[sn [sn [sn o] [sp de]] [sp de]]"}},
        {"regras vazias", "s --> x, y.\nx --> [].\ny --> [b].", "b", "1", {"[s [x] [y b]]"}},
        {"prefixo anulavel",
         "s --> a, a, b.\na --> [].\na --> [u].\nb --> [v].",
         "u v",
         "2",
         {"[s [a] [a u] [b v]]", "[s [a u] [a] [b v]]"}},
        {"frase vazia", "s --> a, a.\na --> [].", "", "1", {"[s [a] [a]]"}},
        {"ciclo unario e infinito", "s --> s.\ns --> [a].", "a", "infinitas", {"[s a]"}},
        {"ciclo vazio e infinito",
         "s --> e, s.\ns --> [a].\ne --> [].",
         "a",
         "infinitas",
         {"[s a]"}},
        {"ciclo que os argumentos fecham",
         "s --> t(a).\nt(b) --> t(b).\nt(a) --> [x].",
         "x",
         "1",
         {"[s [t(a) x]]"}},
        {"aridades distintas",
         "s --> sn, sn(a).\nsn --> [x].\nsn(N) --> [y].",
         "x y",
         "1",
         {"[s [sn x] [sn(a) y]]"}},
        {"aridade sem regra nada deriva", "s --> sn(a, b).\nsn(N) --> [y].", "y", "0", {}},
        {"arvores na ordem das regras",
         "s(a) --> [x].\ns(b) --> t.\ns(c) --> [x].\nt --> [x].",
         "x",
         "3",
         {"[s(a) x]", "[s(b) [t x]]", "[s(c) x]"}},
        {"filhas na ordem das regras",
         "f --> s(X), s(X).\ns(b) --> t.\ns(a) --> [x].\nt --> [x].",
         "x x",
         "2",
         {"[f [s(b) [t x]] [s(b) [t x]]]", "[f [s(a) x] [s(a) x]]"}},
        {"inicio pedido",
         concordancia,
         "o menino",
         "1",
         {"[sn(sing) [det(m,sing) o] [n(m,sing) menino]]"},
         "sn/1"},
        {"ambigua de 4 palavras",
         "s --> s, s.\ns --> a.\na --> [a].",
         "a a a a",
         "5",
         {"[s [s [a a]] [s [s [a a]] [s [s [a a]] [s [a a]]]]]",
          "[s [s [a a]] [s [s [s [a a]] [s [a a]]] [s [a a]]]]",
          "[s [s [s [a a]] [s [a a]]] [s [s [a a]] [s [a a]]]]",
          "[s [s [s [a a]] [s [s [a a]] [s [a a]]]] [s [a a]]]",
          "[s [s [s [s [a a]] [s [a a]]] [s [a a]]] [s [a a]]]"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Resultado r = analisa(c.gramatica, c.frase, 100, c.inicio);
        EXPECT_EQ(r.contagem, c.contagem);
        // The whole list is compared, so a missing, extra or misplaced tree fails even when the
        // count is right.
        EXPECT_EQ(r.arvores, c.arvores);
    }
}

// The count has to come from the shared chart and not from listing trees: 20 words already have
// Catalan(19) = 1767263190 of them, and 200 words need arithmetic beyond 64 bits.
TEST(analise, contagemAstronomica) {
    const std::string ambigua = "s --> s, s.\ns --> a.\na --> [a].";
    struct Caso {
        size_t palavras;
        std::string contagem;
    };
    // Catalan(n - 1): the binary bracketings of n words.
    const Caso casos[] = {
        {1, "1"},
        {20, "1767263190"},
        {200,
         "12901315806442911400122290766967667513434953055272888249981085159890141901334831904553"
         "4580850847735528275750122188940"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.palavras);
        std::string frase;
        // Each word is followed by a blank, the last one too; the expected counts hold only if
        // that final blank adds no empty word.
        for (size_t k = 0; k < c.palavras; ++k) frase += "a ";
        // Asks for a single tree, enough to show that the cursor can start on a chart this
        // ambiguous.
        const Resultado r = analisa(ambigua, frase, 1);
        EXPECT_EQ(r.contagem, c.contagem);
        EXPECT_EQ(r.arvores.size(), 1u);
    }
}

TEST(analise, motivos) {
    struct Caso {
        const char* nome;
        std::string gramatica;
        std::string frase;
        std::vector<std::string> motivos;
    };
    // The expected texts are cp1252 bytes, \x96 being the dash in "1–2". A literal is broken after
    // an escape when the next character is a hexadecimal digit, as 2 or the c of "cio", since the
    // escape would otherwise swallow it. Unknown words are all listed; a failed agreement names
    // the rule, the two daughters and the argument; otherwise the text tells where the chart
    // stopped and what could follow. After "menino" that is sv(_1) or sp, because sn --> sn, sp
    // can still extend the sn already found.
    const Caso casos[] = {
        {"palavras fora do lexico",
         concordancia,
         "o zzz viu yy",
         {"palavra 2, \"zzz\", n\xE3o est\xE1 no l\xE9xico",
          "palavra 4, \"yy\", n\xE3o est\xE1 no l\xE9xico"}},
        {"conflito de genero",
         concordancia,
         "a menino viu",
         {"g.pl:2: em sn(N) --> det(G, N), n(G, N): det(f,sing) e n(m,sing) n\xE3o unificam "
          "(argumento 1, palavras 1\x96"
          "2)"}},
        {"conflito de numero entre filhas",
         concordancia,
         "os meninos viu",
         {"g.pl:1: em s --> sn(N), sv(N): sn(pl) e sv(sing) n\xE3o unificam (argumento 1, palavras "
          "1\x96"
          "3)"}},
        {"onde o chart para",
         "f --> sn, sv(N).\nsn --> sn, sp.\nsn --> det, n.\nsn --> n.\ndet --> [o].\n"
         "n --> [menino].\n"
         "sp --> [de].\nsv(x) --> [corre].",
         "menino menino",
         {"depois de \"menino\", esperava-se sv(_1) ou sp"}},
        {"palavra a mais",
         "s --> a.\na --> [x].",
         "x x",
         {"depois de \"x\", esperava-se o fim da frase"}},
        {"primeira palavra errada",
         "s --> a, b.\na --> [x].\nb --> [y].",
         "y",
         {"no in\xED"
          "cio, esperava-se s"}},
        {"frase curta demais",
         "s --> a, b.\na --> [x].\nb --> [y].",
         "x",
         {"depois de \"x\", esperava-se b"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Resultado r = analisa(c.gramatica, c.frase);
        // A reason explains a refusal, so each case must first be one with no parse.
        EXPECT_EQ(r.contagem, "0");
        EXPECT_EQ(r.motivos, c.motivos);
    }
}

// Past the size where left corners are kept as bit sets, every rule is tried at every position:
// the same parses, on the same grammar with thousands of unrelated categories.
TEST(analise, gramaticaDeMuitasCategorias) {
    std::string texto = "s --> e, a, s.\ns --> a.\ne --> [].\nsn --> sn, a.\na --> [x].\n";
    std::string muitas = texto;
    // Every added category also reads x but none can be reached from s, so they enlarge the
    // grammar and the word's entries without adding a parse.
    for (int k = 0; k < 17000; ++k) muitas += "c" + std::to_string(k) + " --> [x].\n";
    for (const std::string& g : {texto, muitas}) {
        // The trace shows the text's size, which tells the two grammars apart without printing
        // thousands of rules.
        SCOPED_TRACE(g.size());
        EXPECT_EQ(analisa(g, "x x x").contagem, "1");
        EXPECT_EQ(analisa(g, "x x x").arvores,
                  std::vector<std::string>{"[s [e] [a x] [s [e] [a x] [s [a x]]]]"});
        EXPECT_EQ(analisa(g, "x x y").motivos,
                  std::vector<std::string>{"palavra 3, \"y\", n\xE3o est\xE1 no l\xE9xico"});
    }
}

// The chart's short lists keep one or two elements in themselves and the rest on the heap:
// copies and moves must carry them across that line whole, and leave nothing shared.
TEST(analise, listaCurtaNosDoisLadosDoLimite) {
    // With room for two, the lengths 0, 1 and 2 stay inside the list, while 3 and 9 are on the
    // heap.
    for (int n : {0, 1, 2, 3, 9}) {
        SCOPED_TRACE(n);
        Curto<int32_t, 2> a;
        std::vector<int32_t> esperado;
        for (int k = 0; k < n; ++k) {
            a.push_back(10 * k);
            esperado.push_back(10 * k);
        }
        auto conteudo = [](const Curto<int32_t, 2>& c) {
            return std::vector<int32_t>(c.begin(), c.end());
        };
        Curto<int32_t, 2> copia(a);
        // Growing the copy must leave the source alone. With n = 2 this push is the one that takes
        // the copy over the limit while a stays inside it.
        copia.push_back(-1);
        EXPECT_EQ(conteudo(a), esperado);
        Curto<int32_t, 2> movida(std::move(copia));
        esperado.push_back(-1);
        EXPECT_EQ(conteudo(movida), esperado);
        // A list moved from must be empty, not merely valid, whichever side of the limit it was
        // on.
        EXPECT_TRUE(copia.empty());
        // The target starts with three elements, so it already owns heap storage when it is
        // assigned to; 7, 8 and 9 must be gone afterwards, also when the new content is short
        // enough to fit inside.
        Curto<int32_t, 2> atribuida;
        atribuida.push_back(7);
        atribuida.push_back(8);
        atribuida.push_back(9);
        atribuida = movida;
        EXPECT_EQ(conteudo(atribuida), esperado);
        // The second assignment reuses the same target and moves from a, which never received the
        // -1; hence the pop_back on the expected values.
        atribuida = std::move(a);
        esperado.pop_back();
        EXPECT_EQ(conteudo(atribuida), esperado);
        EXPECT_EQ(atribuida.size(), static_cast<uint32_t>(n));
    }
}
