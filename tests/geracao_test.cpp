/*
 * Checks the sentence generator against three independent sources: trying every word string
 * through the parser, Prolog's own answers, and outputs written by hand. A test's grammar text
 * goes through a helper that writes it to a temporary folder, runs the command there and hands
 * back its status and both output streams. The output has one sentence per line, a tab and the
 * number of analyses in brackets, so comparing whole lines checks counts as well as sentences.
 * Limits, order, termination on looping grammars and error reports each have a test of their own.
 */
#include "cli/generate.h"
#include "parse/geracao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/prolog.h"
#include "apoio/roteiro.h"
#include "parse/analise.h"
#include "platform/cp1252.h"

namespace {

// Number and gender pass through shared variables, so "o menina" is refused, while sn(_, _) after
// the verb leaves the object free to differ from the subject in both.
const char* const concordancia =
    "f --> sn(N, G), sv(N).\n"
    "sn(N, G) --> det(N, G), n(N, G).\n"
    "sv(N) --> v(N).\n"
    "sv(N) --> v(N), sn(_, _).\n"
    "det(sing, m) --> [o].\n"
    "det(sing, f) --> [a].\n"
    "det(pl, m) --> [os].\n"
    "n(sing, m) --> [menino].\n"
    "n(sing, f) --> [menina].\n"
    "n(pl, m) --> [meninos].\n"
    "v(sing) --> [corre].\n"
    "v(pl) --> [correm].\n";

struct Saida {
    int status;
    std::string saida;
    std::string erros;
};

// The options are taken by value because the grammar path is overwritten here; callers reuse
// theirs for the next run. The folder must live until executaGeracao returns, since the grammar is
// read from a file in it.
Saida gera(const std::string& texto, OpcoesGeracao o) {
    PastaTemporaria pasta;
    o.gramatica = pasta / "g.pl";
    escreveArquivo(o.gramatica, texto);
    DialogosRoteiro dialogos;
    std::ostringstream saida, erros;
    const int status = executaGeracao(o, dialogos, saida, erros);
    return {status, saida.str(), erros.str()};
}

// The empty sentence survives as the line "\t(1)", since only the line break is dropped. Empty
// output gives no lines at all, which keeps "no sentence" apart from "the empty sentence".
std::vector<std::string> linhasDe(const std::string& texto) {
    std::vector<std::string> linhas;
    std::istringstream fluxo(texto);
    for (std::string l; std::getline(fluxo, l);) linhas.push_back(l);
    return linhas;
}

// Every string of n words over the grammar's words that parse accepts, with parse's count, as
// generate writes them: found by trying them all.
std::set<std::string> porForcaBruta(const std::string& texto, int n) {
    DialogosRoteiro dialogos;
    const std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(texto, "g.pl", dialogos);
    // EXPECT and not ASSERT, which can only be used in a function returning void; hence the
    // explicit return below before g is dereferenced.
    EXPECT_TRUE(g.has_value());
    std::set<std::string> aceitas;
    if (!g) return aceitas;
    const Analisador analisador(*g);
    const size_t v = g->palavras.size();
    // One index into the word list per position. The cost is v to the power n: the eight words of
    // concordancia at length 5 already make 32768 strings to parse, which is why each case sets
    // its own greatest length.
    std::vector<size_t> indices(n, 0);
    for (;;) {
        std::vector<std::string> palavras;
        std::string frase;
        for (size_t i : indices) {
            palavras.push_back(g->palavras[i]);
            frase += (frase.empty() ? "" : " ") + g->palavras[i];
        }
        const Analise analise(analisador, palavras);
        if (analise.temAnalise())
            aceitas.insert(paraUtf8(frase) + "\t(" + escreveContagem(analise.contagem()) + ")");
        // The next string, as an odometer over the words.
        int k = n - 1;
        while (k >= 0 && ++indices[k] == v) indices[k--] = 0;
        // k falls below zero when the carry runs off the leftmost position: with two words and n =
        // 2 the indices go 00, 01, 10, 11 and then stop. With n = 0 it starts at -1, so exactly
        // one string, the empty sentence, is tried.
        if (k < 0 || v == 0) break;
    }
    return aceitas;
}

TEST(geracao, comprimentoIgualAForcaBruta) {
    struct Caso {
        const char* nome;
        std::string texto;
        int ate;  // lengths 0 to ate
    };
    // Each grammar strains the tables in a different way. In the ambiguous one the counts matter
    // as much as the sentences: s --> s, s gives "a a a" two trees and four words five, so a
    // merged or doubled derivation shows in the brackets.
    const Caso casos[] = {
        {"concordância", concordancia, 5},
        {"recursão à esquerda e regras vazias",
         "s --> s, a.\ns --> e, b.\ne --> [].\ne --> [c].\na --> [a].\nb --> [b].\n", 4},
        {"ciclo unário: infinitas",
         "s --> a.\na --> b.\nb --> a.\nb --> [x].\ns --> s, x.\n"
         "x --> [y].\n",
         4},
        {"ambígua", "s --> s, s.\ns --> a.\na --> [a].\na --> [b].\n", 4},
        {"variável partilhada entre filhos",
         "s --> p(X), q(X), p(X).\np(a) --> [pa].\np(b) --> [pb].\nq(a) --> [q].\nq(_) --> [r].\n",
         3},
        {"palavra vazia no início", "s --> e, e, a(k).\ne --> [].\na(k) --> [x].\na(j) --> [y].\n",
         2},
        // t(b) and u(b) are met only through empty rules that change the argument on the way.
        {"argumento mudado num ciclo vazio",
         "s --> t(b), u(b).\nt(X) --> t(Y), e(Y, X).\ne(a, b) --> [].\ne(b, c) --> [].\n"
         "t(a) --> [w].\nu(X) --> e(Y, X), t(Y).\nu(c) --> [v].\n",
         3},
        // The words \+ would test are not known while generating: what parse rejects must not
        // be listed, and what it accepts must not be lost.
        {"\\+ diante de uma palavra",
         "s --> x, y.\nx --> [a].\nx --> [b].\ny --> \\+ [a], z.\nz --> [a].\nz --> [c].\n", 3},
        {"\\+ de uma categoria com argumento",
         "s --> n(N), \\+ v(sing), v(N).\nn(sing) --> [o].\nn(plur) --> [os].\n"
         "v(sing) --> [corre].\nv(plur) --> [correm].\nv(plur) --> [corre].\n",
         2},
    };
    for (const Caso& c : casos) {
        for (int n = 0; n <= c.ate; ++n) {
            SCOPED_TRACE(std::string(c.nome) + ", " + std::to_string(n) + " palavras");
            OpcoesGeracao o;
            o.comprimento = n;
            // Zero means no limit, so this output is the full list from which the limited runs
            // below take their expected beginnings.
            o.limite = 0;
            const Saida s = gera(c.texto, o);
            const std::vector<std::string> linhas = linhasDe(s.saida);
            const std::set<std::string> geradas(linhas.begin(), linhas.end());
            // A set drops repeats, so a line written twice makes it smaller than the vector.
            EXPECT_EQ(geradas.size(), linhas.size()) << "uma frase repetida";
            EXPECT_EQ(geradas, porForcaBruta(c.texto, n));
            EXPECT_EQ(s.erros, "");
            // A limit keeps only the first sentences of every table; the first ones overall
            // must come out all the same.
            for (int64_t k : {1, 2, 5}) {
                SCOPED_TRACE("--limit " + std::to_string(k));
                o.limite = k;
                const std::vector<std::string> primeiras = linhasDe(gera(c.texto, o).saida);
                // The min keeps the range inside linhas when there are fewer than k sentences:
                // with one sentence and a limit of 5, one line is expected.
                const std::vector<std::string> esperadas(
                    linhas.begin(), linhas.begin() + std::min<size_t>(k, linhas.size()));
                EXPECT_EQ(primeiras, esperadas);
            }
        }
    }
}

TEST(geracao, ordemELimites) {
    struct Caso {
        const char* nome;
        std::string texto;
        // An empty optional stands for an option that was not given.
        std::optional<int64_t> comprimento, maximo;
        std::optional<int64_t> limite;
        int status;
        std::vector<std::string> linhas;
    };
    // Every sentence is any run of a and b followed by a final a, so length n has 2 to the power n
    // - 1 of them. A limit of 5 therefore takes 1 + 2 from the first two lengths and only two of
    // the four with three words.
    const std::string lista = "s --> [a].\ns --> x, s.\nx --> [b].\nx --> [a].\n";
    const Caso casos[] = {
        {"mais curtas primeiro, em ordem estável",
         lista,
         {},
         {},
         5,
         0,
         {"a\t(1)", "a a\t(1)", "b a\t(1)", "a a a\t(1)", "a b a\t(1)"}},
        {"--limit 0: todas até o máximo", lista, {}, 2, 0, 0, {"a\t(1)", "a a\t(1)", "b a\t(1)"}},
        {"--length: só as daquele tamanho", lista, 2, {}, 100, 0, {"a a\t(1)", "b a\t(1)"}},
        {"concordância respeitada", concordancia, 3, {}, 1, 0, {"a menina corre\t(1)"}},
        {"nenhuma frase daquele tamanho", lista, 0, {}, 100, 1, {}},
        {"frase vazia", "s --> e.\ne --> [].\n", {}, {}, 100, 0, {"\t(1)"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesGeracao o;
        o.comprimento = c.comprimento;
        o.maximo = c.maximo;
        o.limite = c.limite;
        const Saida s = gera(c.texto, o);
        EXPECT_EQ(s.status, c.status);
        // Compared as vectors, so order counts. It is not the order of the rules: "a a" is
        // expected before "b a" although x --> [b] is written first.
        EXPECT_EQ(linhasDe(s.saida), c.linhas);
        EXPECT_EQ(s.erros, "");
    }
}

// What Prolog itself generates: every derivation of n words, by phrase/2 on lists of that
// length, grouped by sentence, as generate writes them. Only for grammars Prolog terminates on.
std::set<std::string> doPrologo(const std::string& texto, int n) {
    PastaTemporaria pasta;
    // length/2 fixes the list before phrase/2 runs, so only sentences of n words are sought.
    // findall keeps one copy per derivation and msort sorts without removing repeats; clumped then
    // turns each run of equal sentences into F-C, so two derivations print as (2). With sort/2
    // every count would come out as 1.
    escreveArquivo(pasta / "g.pl",
                   texto + "\nmain :- length(W, " + std::to_string(n) +
                       "), findall(W, phrase(s, W), L), msort(L, M), clumped(M, P),\n"
                       "    forall(member(F-C, P), (atomic_list_concat(F, ' ', A),\n"
                       "    format('~w\\t(~d)~n', [A, C]))).\n");
    // Runs main and halts instead of staying at the prompt; Prolog's warnings are discarded so
    // that only the sentences are read.
    const std::string comando = "swipl -q -g main -t halt " + pasta / "g.pl" + " 2>/dev/null";
    std::set<std::string> linhas;
    const std::optional<std::string> saida = saidaDe(comando);
    if (!saida) return linhas;
    for (const std::string& l : linhasDe(*saida)) linhas.insert(l);
    return linhas;
}

TEST(geracao, comoOProlog) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    // No left recursion, even through an empty prefix, so Prolog's search ends.
    const std::string casos[] = {
        "s --> sn(N, G), sv(N).\nsn(N, G) --> det(N, G), n(N, G).\nsv(N) --> v(N).\n"
        "sv(N) --> v(N), sn(_, _).\ndet(sing, m) --> [o].\ndet(sing, f) --> [a].\n"
        "det(pl, m) --> [os].\nn(sing, m) --> [menino].\nn(sing, f) --> [menina].\n"
        "n(pl, m) --> [meninos].\nv(sing) --> [corre].\nv(pl) --> [correm].\n",
        "s --> p(X), q(X), p(X).\np(a) --> [pa].\np(b) --> [pb].\nq(a) --> [q].\nq(_) --> [r].\n"
        "s --> p(a), s.\n",
        "s --> e, e, a(k).\ne --> [].\ne --> [z].\na(k) --> [x].\na(j) --> [y].\ns --> a(K), "
        "a(K).\n"
        "s --> a(k), a(k).\n",
        // Pushback: a contraction, whose pushed-back word no sentence has, and a look ahead.
        "s --> sn, sv.\nsn --> det, n.\nsn --> n.\nsv --> v, sp.\nsv --> v, sn.\n"
        "sp --> p, sn.\ndet --> [o].\np --> [de].\np, [o] --> [do].\nn --> [gato].\n"
        "n --> [pedro].\nv --> [gosta].\n",
        "s --> espia(W), x(W).\ns --> [b], s.\nespia(W), [W] --> [W].\nx(a) --> [a], s.\n"
        "x(a) --> [a].\nx(b) --> [b], [c].\n",
    };
    for (const std::string& texto : casos) {
        size_t frases = 0;
        for (int n = 0; n <= 5; ++n) {
            SCOPED_TRACE(texto + std::to_string(n) + " palavras");
            OpcoesGeracao o;
            // No limit is set: a length given alone asks for every sentence, as the full
            // comparison with Prolog needs.
            o.comprimento = n;
            const std::vector<std::string> linhas = linhasDe(gera(texto, o).saida);
            const std::set<std::string> doProlog = doPrologo(texto, n);
            EXPECT_EQ(std::set<std::string>(linhas.begin(), linhas.end()), doProlog);
            frases += doProlog.size();
        }
        // Two empty sets would prove nothing.
        EXPECT_GT(frases, 3u);
    }
}

// --length asks for every sentence of that length; elsewhere the limit is 100 unless given.
TEST(geracao, limitePadrao) {
    // Seven positions with two words each make 128 sentences, all of length 7. That is above the
    // default limit of 100, so a run that applies the default can be told from one that does not.
    const std::string texto = "s --> x, x, x, x, x, x, x.\nx --> [a].\nx --> [b].\n";
    struct Caso {
        const char* nome;
        std::optional<int64_t> comprimento, maximo, limite;
        size_t linhas;
    };
    const Caso casos[] = {
        {"--length: todas", 7, {}, {}, 128},
        {"--length com --limit", 7, {}, 5, 5},
        {"sem --length: 100", {}, 7, {}, 100},
        {"--limit 0", {}, 7, 0, 128},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesGeracao o;
        o.comprimento = c.comprimento;
        o.maximo = c.maximo;
        o.limite = c.limite;
        EXPECT_EQ(linhasDe(gera(texto, o).saida).size(), c.linhas);
    }
}

TEST(geracao, terminaSempre) {
    // Every rule here loops in a depth-first search; the tables still end at each length.
    const std::string texto =
        "s --> s.\ns --> e, s.\ns --> s, e.\ns --> a.\ne --> [].\ne --> e, e.\na --> a, a.\n"
        "a --> [x].\n";
    OpcoesGeracao o;
    o.maximo = 3;
    const Saida s = gera(texto, o);
    EXPECT_EQ(s.status, 0);
    // The rule s --> s adds a node without adding a word, so every sentence has infinitely many
    // trees. No line is expected for length 0, because s always ends in an a, which needs at least
    // one x.
    EXPECT_EQ(linhasDe(s.saida), (std::vector<std::string>{"x\t(infinitas)", "x x\t(infinitas)",
                                                           "x x x\t(infinitas)"}));
}

TEST(geracao, erros) {
    // An exact length and a greatest length exclude each other: status 2 and no sentences.
    OpcoesGeracao ambos;
    ambos.comprimento = 2;
    ambos.maximo = 3;
    Saida s = gera(concordancia, ambos);
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.saida, "");

    OpcoesGeracao inicio;
    inicio.inicio = "zz";
    s = gera(concordancia, inicio);
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.erros, "calvisto: a categoria inicial zz não está na gramática (CAT ou CAT/N)\n");

    // The CAT/N form picks the category by name and number of arguments, and generation then
    // starts from sn instead of f.
    OpcoesGeracao outra;
    outra.inicio = "sn/2";
    s = gera(concordancia, outra);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(linhasDe(s.saida).front(), "a menina\t(1)");

    // A goal that cannot run is named once, though its text grows with each length.
    OpcoesGeracao ate3;
    ate3.maximo = 3;
    s = gera("s --> [a].\ns --> [b], t.\nt --> x.\nx(S0, S) :- atom_length(S0, _), S0 = S.\n",
             ate3);
    // After "b" alone, x receives the empty list, which atom_length accepts, so that sentence is
    // listed. With two words it receives [_1] and the goal raises the type error.
    EXPECT_EQ(s.saida, "a\t(1)\nb\t(1)\n");
    // Comparing from the message to the end of the text also proves that nothing follows it, so
    // length 3 did not report the goal again. If the message is missing, substr throws and the
    // test fails.
    EXPECT_EQ(s.erros.substr(s.erros.find(": erro de tipo")),
              ": erro de tipo: esperava text, encontrou [_1] na meta atom_length([_1],_2), na "
              "regra t --> x.\n");

    // A word a nonterminal written as clauses leaves unbound is named by the rule above it.
    s = gera("s --> l.\nl([_|S], S).\n", ate3);
    // l takes one word off the list without saying which, so there is no sentence to print.
    EXPECT_EQ(s.saida, "");
    EXPECT_EQ(
        s.erros.substr(s.erros.find(": uma")),
        ": uma palavra fica sem valor (nada a liga na gera\xC3\xA7\xC3\xA3o), na regra s --> l.\n");

    PastaTemporaria pasta;
    // The rule lacks its final full stop, so the grammar cannot be read.
    escreveArquivo(pasta / "ruim.pl", "s --> a\n");
    DialogosRoteiro dialogos;
    std::ostringstream saida, erros;
    OpcoesGeracao ruim;
    ruim.gramatica = pasta / "ruim.pl";
    // Called directly because gera keeps its dialogs to itself, and here the fault must be seen
    // there: status 1, one fault and no sentences.
    EXPECT_EQ(executaGeracao(ruim, dialogos, saida, erros), 1);
    EXPECT_EQ(dialogos.textosFalhas().size(), 1u);
    EXPECT_EQ(saida.str(), "");
}

}  // namespace
