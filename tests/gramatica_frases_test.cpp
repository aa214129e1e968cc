/*
 * Checks how a phrase grammar in Prolog's DCG notation is read and what the chart parser then
 * makes of it. Grammars are given as byte strings, and the dialog script records the faults, each
 * with its line and column. Loaded rules are written back as text with their variables numbered,
 * which shows at once which arguments share a variable. The last test carries on from loading to
 * parsing: it builds the parser from the grammar, analyses a sentence and compares the number of
 * analyses.
 */
#include "parse/gramatica_frases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apoio/roteiro.h"
#include "parse/analise.h"
#include "platform/cp1252.h"

namespace {

// A term written back with the rule's slots numbered, so a test sees which places share one:
// "sn(#0,sing)".
std::string comSlots(const GramaticaFrases& g, const TermoFrases& t) {
    std::string texto =
        g.categorias[t.categoria].nome + "/" + std::to_string(g.categorias[t.categoria].aridade);
    // An argument is one number that stands either for a variable slot of the rule or for an index
    // into the constants, so it has to be tested before use.
    for (Argumento a : t.argumentos)
        texto += " " + (ehSlot(a) ? "#" + std::to_string(slotDe(a)) : g.constantes[a]);
    return texto;
}

std::string comSlots(const GramaticaFrases& g, const RegraFrases& r) {
    std::string texto = comSlots(g, r.cabeca) + " -->";
    // A negative word index marks the empty list, written back as "[]". Lexical rules have no
    // daughters to print.
    if (r.lexical) return texto + " [" + (r.palavra < 0 ? "" : g.palavras[r.palavra]) + "]";
    for (const TermoFrases& f : r.filhos) texto += " " + comSlots(g, f) + ";";
    return texto;
}

}  // namespace

TEST(gramaticaFrases, regrasComoEscritas) {
    struct Caso {
        const char* nome;
        std::string texto;
        std::vector<std::string> regras;  // each rule through comSlots
    };
    // Slots are numbered per rule in order of first appearance, so a(_, _), b(_X, _X) gives #0 #1
    // and then #2 #2. Names are kept in Windows-1252 whichever encoding came in: the UTF-8 bytes
    // C3 A3 come back as E3. An accented capital starts a variable, so \xC3\x89le becomes a slot
    // while n\xC3\xA3o stays a constant.
    const Caso casos[] = {
        {"variavel partilhada e constante",
         "sn(N) --> det(N, sing), n(N). det(_, _) --> []. n(_) --> [].",
         {"sn/1 #0 --> det/2 #0 sing; n/1 #0;", "det/2 #0 #1 --> []", "n/1 #0 --> []"}},
        {"_ sozinho e sempre novo, _X nao",
         "s --> a(_, _), b(_X, _X). a(_, _) --> []. b(_, _) --> [].",
         {"s/0 --> a/2 #0 #1; b/2 #2 #2;", "a/2 #0 #1 --> []", "b/2 #0 #1 --> []"}},
        {"variaveis sao locais a regra",
         "a(X) --> b(X). c(X) --> d(X, Y). b(_) --> []. d(_, _) --> [].",
         {"a/1 #0 --> b/1 #0;", "c/1 #0 --> d/2 #0 #1;", "b/1 #0 --> []", "d/2 #0 #1 --> []"}},
        {"a mesma palavra com duas aridades",
         "s --> sn, sn(a). sn --> [x]. sn(N) --> [y].",
         {"s/0 --> sn/0; sn/1 a;", "sn/0 --> [x]", "sn/1 #0 --> [y]"}},
        {"lista vazia e palavra", "x --> []. y(b) --> [ b ].", {"x/0 --> []", "y/1 b --> [b]"}},
        {"acentos em palavras e nomes (UTF-8)",
         "fras\xC3\xA3o(\xC3\x89le, n\xC3\xA3o) --> [avi\xC3\xA3o].",
         {"fras\xE3o/2 #0 n\xE3o --> [avi\xE3o]"}},
        {"acentos em Windows-1252", "n(\xC1) --> [ma\xE7\xE3].", {"n/1 #0 --> [ma\xE7\xE3]"}},
        {"comentarios de linha e de bloco",
         "% cabe\xC3\xA7"
         "alho\ns --> /* a, */ b. % fim\n/* x --> [y]. */ b --> [c].",
         {"s/0 --> b/0;", "b/0 --> [c]"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DialogosRoteiro d;
        std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(c.texto, "g.pl", d);
        ASSERT_TRUE(g.has_value());
        // Any recorded call would be a fault, as these grammars must load without a message.
        EXPECT_TRUE(d.chamadas.empty());
        std::vector<std::string> regras;
        for (const RegraFrases& r : g->regras) regras.push_back(comSlots(*g, r));
        EXPECT_EQ(regras, c.regras);
    }
}

TEST(gramaticaFrases, posicoesETextos) {
    DialogosRoteiro d;
    const std::string texto =
        "/* um\n   dois */ s --> sn,\n"
        "   sv. % fim\n"
        "sn --> [o].\n"
        "sv --> [v].\n";
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(texto, "g.pl", d);
    ASSERT_TRUE(g.has_value());
    ASSERT_EQ(g->regras.size(), 3u);
    const RegraFrases& s = g->regras[0];
    EXPECT_EQ(s.cabeca.onde.linha, 2);
    EXPECT_EQ(s.cabeca.onde.coluna, 12);
    ASSERT_EQ(s.filhos.size(), 2u);
    EXPECT_EQ(s.filhos[0].onde.linha, 2);
    EXPECT_EQ(s.filhos[0].onde.coluna, 18);
    EXPECT_EQ(s.filhos[1].onde.linha, 3);
    EXPECT_EQ(s.filhos[1].onde.coluna, 4);
    // The rule is rebuilt on one line, without the comments and the line break it had in the
    // source.
    EXPECT_EQ(g->textoDaRegra(s), "s --> sn, sv.");
    EXPECT_EQ(g->textoDaRegra(g->regras[1]), "sn --> [o].");
    EXPECT_EQ(g->regras[1].cabeca.onde.linha, 4);
}

TEST(gramaticaFrases, falhasDoLeitor) {
    struct Caso {
        const char* nome;
        std::string texto;
        int linha, coluna;  // of the first fault
    };
    const Caso casos[] = {
        {"sem ponto depois de comentario", "% x\ns --> a /* b */\n", 3, 1},
        {"sem seta", "s a.", 1, 3},
        {"acento que comeca regra maiuscula", "\xC3\x89 --> [a].", 1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DialogosRoteiro d;
        // As Prolog, the clause is skipped and the rest read.
        EXPECT_TRUE(carregaGramaticaDeBytes(c.texto, "g.pl", d).has_value());
        ASSERT_FALSE(d.chamadas.empty());
        EXPECT_EQ(d.chamadas[0].tipo, DialogosRoteiro::Chamada::falha);
        EXPECT_EQ(d.chamadas[0].onde.linha, c.linha);
        EXPECT_EQ(d.chamadas[0].onde.coluna, c.coluna);
    }
}

TEST(gramaticaFrases, categoriaInicial) {
    DialogosRoteiro d;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(
        "x --> [a]. f(A) --> sn, sn(A), v(A, b). sn --> [o]. v(a, B) --> [v].", "g.pl", d);
    ASSERT_TRUE(g.has_value());
    // The start category is the head of the first rule that is not lexical: x --> [a] is passed
    // over and f/1 is taken.
    EXPECT_EQ(g->inicial, g->categoria("f", 1));
    struct Caso {
        const char* pedido;
        int32_t esperada;
    };
    // A name may be given with or without its arity. Plain "sn" gives sn/0 although sn/1 exists
    // too, while "f" finds f/1, the only one. An arity that is absent after the slash, not a
    // number or unknown for that name gives -1, as does an empty name.
    const Caso casos[] = {
        {"f", g->categoria("f", 1)},
        {"f/1", g->categoria("f", 1)},
        {"f/0", -1},
        {"sn", g->categoria("sn", 0)},
        {"sn/1", g->categoria("sn", 1)},
        {"v/2", g->categoria("v", 2)},
        {"zz", -1},
        {"sn/", -1},
        {"sn/x", -1},
        {"/1", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido);
        EXPECT_EQ(categoriaPedida(*g, c.pedido), c.esperada);
    }

    // With lexical rules only, the head of the first one serves as start category, so a pure
    // lexicon still has one.
    std::optional<GramaticaFrases> soLexico = carregaGramaticaDeBytes("n(a) --> [o].", "g.pl", d);
    ASSERT_TRUE(soLexico.has_value());
    EXPECT_EQ(soLexico->inicial, soLexico->categoria("n", 1));
}

// What the chart cannot take as Prolog means it is refused where it stands, with the rule
// skipped and the rest read; what it can take (call//N on a known nonterminal) is parsed.
TEST(gramaticaFrases, construcoesDoProlog) {
    // Forty daughters that each may push a word back and read it: 2^40 ways through the rule.
    const std::string maneiras = [] {
        std::string texto = "p, [x] --> [].\np --> [].\nq --> [x].\ns --> p, q";
        for (int k = 1; k < 40; ++k) texto += ", p, q";
        return texto + ".\n";
    }();
    // contagem is compared as text, in the form in which the program writes the count.
    const struct {
        const char* nome;
        std::string texto;
        std::string frase;
        std::string contagem;  // of the sentence
        // The second rule for s in many cases shows that only the refused rule is lost: "a" still
        // has one analysis through s --> [a]. In the case with forty pairs, refusing the pushback
        // leaves p --> [], so each q needs a real x and the empty sentence has none. For "nao a",
        // \+ [nao] fails on the first word, and only the rule that reads it counts.
        std::string falha;     // "LINE:COL: text" of the first fault, empty for none
    } casos[] = {
        {"call//N sobre um não terminal conhecido",
         "s --> call(np, X), call(vp(X)).\n"
         "np(sg) --> [he].\nvp(sg) --> [runs].\n",
         "he runs", "1", ""},
        {"corte no corpo", "s --> [a], !.\ns --> [a].\n", "a", "1",
         "1:12: erro: ! depende da ordem de busca do Prolog, que o Calvisto não segue"},
        {"corte numa meta", "s --> [a], {true, !}.\ns --> [a].\n", "a", "1",
         "1:12: erro: ! depende da ordem de busca do Prolog, que o Calvisto não segue"},
        {"se-então-senão", "s --> ( [a] -> [b] ; [c] ).\ns --> [c].\n", "c", "1",
         "1:9: erro: -> depende da ordem de busca do Prolog, que o Calvisto não segue"},
        // Pushback: a word pushed back must be read, as phrase/2 wants the input used up.
        {"devolução que sobra", "s, [x] --> [a].\ns --> [a].\n", "a", "1", ""},
        {"devolução lida depois", "s --> p, [o], n.\np, [o] --> [do].\nn --> [gato].\n", "do gato",
         "1", ""},
        {"devolução que espia a palavra seguinte",
         "s --> espia(W), x(W).\nespia(W), [W] --> [W].\nx(a) --> [a], [b].\nx(b) --> [b].\n",
         "a b", "1", ""},
        {"devolução de tamanho aberto", "s, [x|T] --> [a], {T = []}.\ns --> [a].\n", "a", "1",
         "1:4: erro: as palavras devolvidas (H, PB --> B) precisam ser uma lista de tamanho "
         "fixo"},
        {"devolução que se acumula", "s --> a, s.\ns --> [].\na, [x] --> [].\n", "", "1",
         "3:1: erro: as palavras devolvidas (H, PB --> B) acumulam-se sem limite nesta "
         "gramática; a regra não é aceita nas frases"},
        {"devolução com maneiras demais", maneiras, "", "0",
         "1:1: erro: as palavras devolvidas (H, PB --> B) dão maneiras demais de ler as regras "
         "desta gramática; a regra não é aceita nas frases"},
        {"devolução que chega a um \\+", "s --> a, \\+ [b], [x].\ns --> [c].\na, [x] --> [c].\n",
         "c", "1",
         "3:1: erro: as palavras devolvidas (H, PB --> B) chegam a um \\+ ou a um não terminal "
         "escrito como cláusulas nesta gramática; a regra não é aceita nas frases"},
        {"variável como corpo", "s --> X.\ns --> [a].\n", "a", "1",
         "1:7: erro: uma variável como corpo (call//N) não é aceita nas frases"},
        {"string: lista de códigos, que nenhuma palavra casa", "s --> \"a\".\ns --> [a].\n", "a",
         "1", ""},
        // Counts as phrase/2 gives them: \+ B consumes nothing and fails where B parses.
        {"\\+ diante de uma palavra",
         "s --> \\+ [nao], p.\ns --> [nao], p.\np --> [a], p.\np --> [].\n", "nao a", "1", ""},
        {"\\+ com as ligações do momento", "s --> [W], \\+ fim(W), [b].\nfim(W) --> {W == fim}.\n",
         "fim b", "0", ""},
        {"\\+ que não acha nada", "s --> [W], \\+ fim(W), [b].\nfim(W) --> {W == fim}.\n", "a b",
         "1", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        DialogosRoteiro d;
        std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(c.texto, "g.pl", d);
        ASSERT_TRUE(g.has_value());
        std::string falha;
        for (const auto& ch : d.chamadas)
            if (ch.tipo == DialogosRoteiro::Chamada::falha && falha.empty())
                falha = std::to_string(ch.onde.linha) + ":" + std::to_string(ch.onde.coluna) +
                        ": " + paraUtf8(ch.texto);
        EXPECT_EQ(falha, c.falha);
        // The parser is built even after a fault, from the rules that were kept.
        const Analisador analisador(*g);
        const Analise analise(analisador, separaPalavras(c.frase));
        EXPECT_EQ(escreveContagem(analise.contagem()), c.contagem);
    }
}
