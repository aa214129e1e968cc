/*
 * Tests the suites of sentences kept beside a grammar: reading their lines, running them through
 * the parser, summing up passes and rule coverage, and comparing two runs. Nearly all tests follow
 * one path, from grammar text to GramaticaFrases to Analisador, with the items run against that
 * parser. The results stand in the order of the items, which lets a test match them by position.
 * The last tests cover the list of generated sentences and the entry point that takes both texts
 * at once.
 */
#include "parse/bateria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "platform/cp1252.h"

namespace {

// A grammar that fails to load marks the test as failed and gives an empty one, so the optional is
// never read without a value.
GramaticaFrases carrega(const std::string& texto) {
    DialogosRoteiro d;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(texto, "g.pl", d);
    EXPECT_TRUE(g.has_value());
    return g ? *g : GramaticaFrases{};
}

// Two parses of "a b", none of "a", endless ones of "c"; w and u are never reached.
const std::string ambigua =
    "s --> x, y.\n"
    "s --> x, y2.\n"
    "s --> t.\n"
    "t --> t.\n"
    "x --> [a].\n"
    "y --> [b].\n"
    "y2 --> [b].\n"
    "t --> [c].\n"
    "w --> [nunca].\n"
    "u --> [d].\n";

// s --> x, and x --> [w] for each word given (a word twice: two parses).
std::string lexico(const std::vector<std::string>& palavras) {
    std::string texto = "s --> x.\n";
    for (const std::string& p : palavras) texto += "x --> [" + p + "].\n";
    return texto;
}

// Each item written back in the suite's own notation, with its line: what the reader made of it.
std::vector<std::string> lidos(const std::string& bytes) {
    // Writing items back puts them in one normal form: "a b(3)" comes out as "a b (3)" and "(08)"
    // as "(8)". The expected texts are in that form, not in that of the input.
    std::vector<std::string> saida;
    for (const ItemBateria& item : leBateria(bytes))
        saida.push_back(std::to_string(item.linha) + ": " + escreveItem(item));
    return saida;
}

}  // namespace

TEST(bateria, leItens) {
    struct Caso {
        const char* nome;
        std::string bytes;
        std::vector<std::string> itens;
    };
    const Caso casos[] = {
        {"tres formas",
         "o menino\n* menino o\no menino (2)\n",
         {"1: o menino", "2: * menino o", "3: o menino (2)"}},
        {"comentarios e linhas vazias", "% nada\n\n   \t\no menino\n", {"4: o menino"}},
        {"um % depois de brancos e palavra", "  % menino\n", {"1: % menino"}},
        {"zeros a frente sao decimais",
         "a (08)\nb (016)\nc (00)\nd (0000000000000000000001)\n",
         {"1: a (8)", "2: b (16)", "3: c (0)", "4: d (1)"}},
        {"infinitas", "a (infinitas)\n", {"1: a (infinitas)"}},
        {"parenteses que nao sao contagem ficam palavras",
         "a (x)\na ()\na (-1)\na (1) b\n",
         {"1: a (x)", "2: a ()", "3: a (-1)", "4: a (1) b"}},
        {"contagem colada e com brancos no fim", "a b(3)  \t\n", {"1: a b (3)"}},
        {"estrela colada e com brancos antes", "  *a b\n", {"1: * a b"}},
        {"marca de ordem de bytes no comeco", "\xEF\xBB\xBFo menino\n", {"1: o menino"}},
        {"marca de ordem de bytes antes de um comentario", "\xEF\xBB\xBF% c\no\n", {"2: o"}},
        {"CR LF, CR sozinho e sem fim de linha", "a\r\nb\rc", {"1: a", "2: b", "3: c"}},
        {"UTF-8 lido como Windows-1252",
         "bin\xC3\xB3"
         "culo\n",
         {"1: bin\xF3"
          "culo"}},
        {"Windows-1252 fica como esta",
         "bin\xF3"
         "culo\n",
         {"1: bin\xF3"
          "culo"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(lidos(c.bytes), c.itens);
    }
}

TEST(bateria, resultadosResumoECobertura) {
    const GramaticaFrases g = carrega(ambigua);
    const Analisador analisador(g);
    // An item without a count asks for at least one parse, a star for none, and a number for
    // exactly that many.
    const std::vector<ItemBateria> itens = leBateria(
        "a b\n"      // 2 parses: passes (some)
        "a b (2)\n"  // passes
        "a b (1)\n"  // fails: esperava-se 1 análise, houve 2
        "* a b\n"    // fails
        "a c\n"      // fails, with a reason
        "c (infinitas)\n"
        "c (3)\n");
    const ResultadoBateria r = rodaBateria(analisador, itens);
    // ASSERT, since the loop below indexes both the results and the expected values by item.
    ASSERT_EQ(r.itens.size(), itens.size());
    struct Esperado {
        bool passou;
        std::string obtido;
        std::string texto;
    };
    const Esperado esperados[] = {
        {true, "2", ""},
        {true, "2", ""},
        {false, "2", "esperava-se 1 an\xE1lise, houve 2"},
        {false, "2", "esperava-se nenhuma an\xE1lise, houve 2"},
        {false, "0", "esperava-se ao menos uma an\xE1lise, houve 0"},
        {true, "infinitas", ""},
        {false, "infinitas", "esperava-se 3 an\xE1lises, houve infinitas"},
    };
    for (size_t k = 0; k < itens.size(); ++k) {
        SCOPED_TRACE(escreveItem(itens[k]));
        EXPECT_EQ(r.itens[k].passou, esperados[k].passou);
        EXPECT_EQ(r.itens[k].obtido, esperados[k].obtido);
        // The explanation is asked for only when the item failed; a passing one has an empty text
        // in the table.
        if (!r.itens[k].passou) {
            EXPECT_EQ(textoEsperado(itens[k], r.itens[k]), esperados[k].texto);
        }
    }
    // "a c" has no parse, so the result says why; "a b" passed and carries no reasons.
    EXPECT_FALSE(r.itens[4].motivos.empty());
    EXPECT_TRUE(r.itens[0].motivos.empty());
    // The passes are "a b", "a b (2)" and "c (infinitas)".
    EXPECT_EQ(resumoBateria(r), "3 passaram, 4 falharam");
    // Every rule a passing parse goes through, the cycle t --> t included; w and u are never
    // reached.
    EXPECT_EQ(linhaCobertura(g, r),
              "cobertura: 4 de 4 regras sintagm\xE1ticas, 4 de 6 regras lexicais");
    std::vector<std::string> naoUsadas;
    // regrasNaoUsadas gives positions in g.regras, turned into text here so that a failure can be
    // read.
    for (int32_t k : regrasNaoUsadas(g, r)) naoUsadas.push_back(g.textoDaRegra(g.regras[k]));
    EXPECT_EQ(naoUsadas, (std::vector<std::string>{"w --> [nunca].", "u --> [d]."}));
    // A passing "* b a" item uses no rule: coverage comes from parses only.
    const ResultadoBateria so = rodaBateria(analisador, leBateria("* b a\n"));
    EXPECT_EQ(linhaCobertura(g, so),
              "cobertura: 0 de 4 regras sintagm\xE1ticas, 0 de 6 regras lexicais");
}

TEST(bateria, interrompida) {
    const GramaticaFrases g = carrega(ambigua);
    const Analisador analisador(g);
    const std::vector<ItemBateria> itens = leBateria("a\na b\nc\n");
    int perguntas = 0;
    // The callback answers true to stop and is asked before each item. Calls 1 and 2 let "a" and
    // "a b" run; call 3 stops the run before "c", and the two results already made are kept.
    const ResultadoBateria r = rodaBateria(analisador, itens, [&] { return ++perguntas > 2; });
    EXPECT_TRUE(r.interrompida);
    EXPECT_EQ(r.itens.size(), 2u);
    // Having a callback is not enough to mark a run as interrupted; it has to answer true.
    EXPECT_FALSE(rodaBateria(analisador, itens, [] { return false; }).interrompida);
}

TEST(bateria, comparaRodadas) {
    // novasFalhas and novosPasses hold positions in the later suite, from 0, counting items and
    // not lines.
    struct Caso {
        const char* nome;
        std::string gramaticaAntes, bateriaAntes, gramaticaDepois, bateriaDepois;
        std::vector<int32_t> novasFalhas, novosPasses;
    };
    const std::string suite = "a\n* b\nc\n";
    // Items are matched by their content, expectation included, not by position. In the reordered
    // case the later items are c at 0 and a at 1, although a comment stands between them; c now
    // passes and a now fails, giving {0} and {1}. In the last case the second a makes two parses,
    // so "a (1)" fails at position 1, while the plain "a" items still pass and pair up one to one.
    const Caso casos[] = {
        {"nada muda", lexico({"a"}), suite, lexico({"a"}), suite, {}, {}},
        {"a edicao conserta duas",
         lexico({"a", "b"}),
         suite,
         lexico({"c", "a", "d"}),
         suite,
         {},
         {1, 2}},
        {"a edicao quebra uma e conserta outra",
         lexico({"a"}),
         suite,
         lexico({"c"}),
         suite,
         {0},
         {2}},
        {"itens reordenados acham o seu",
         lexico({"a"}),
         "a\nc\n",
         lexico({"c"}),
         "c\n% x\na\n",
         {1},
         {0}},
        {"item novo nao tem de onde mudar", lexico({"a"}), "a\n", lexico({"a"}), "a\nc\n", {}, {}},
        {"expectativa trocada e outro item", lexico({"a"}), "a\n", lexico({"a"}), "* a\n", {}, {}},
        {"repetidos casam em ordem",
         lexico({"a"}),
         "a\n* a\na (1)\na\n",
         lexico({"a", "a"}),
         "a\na (1)\na\n",
         {1},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each run has its own grammar and its own items, as when the user edits both between two
        // runs.
        const GramaticaFrases ga = carrega(c.gramaticaAntes);
        const GramaticaFrases gd = carrega(c.gramaticaDepois);
        const std::vector<ItemBateria> ia = leBateria(c.bateriaAntes);
        const std::vector<ItemBateria> id = leBateria(c.bateriaDepois);
        const ResultadoBateria ra = rodaBateria(Analisador(ga), ia);
        const ResultadoBateria rd = rodaBateria(Analisador(gd), id);
        const Mudancas m = comparaRodadas(ia, ra, id, rd);
        EXPECT_EQ(m.novasFalhas, c.novasFalhas);
        EXPECT_EQ(m.novosPasses, c.novosPasses);
    }
}

TEST(bateria, itemDaFrase) {
    const GramaticaFrases g = carrega(ambigua);
    const Analisador analisador(g);
    struct Caso {
        std::string frase, item;
    };
    // The count becomes the expectation: two parses give "(2)", no parse gives a star, and endless
    // ones "(infinitas)". The double space in "a  b" is lost when the words are joined again.
    const Caso casos[] = {
        {"a  b", "a b (2)"},
        {"a", "* a"},
        {"b a", "* b a"},
        {"c", "c (infinitas)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.frase);
        const std::vector<std::string> palavras = separaPalavras(c.frase);
        const std::string item = itemDaFrase(palavras, Analise(analisador, palavras).contagem());
        EXPECT_EQ(item, c.item);
        // Read back, the item passes against the grammar it came from.
        const std::vector<ItemBateria> lido = leBateria(item);
        // One sentence must read back as exactly one item, and the next line needs it to be there.
        ASSERT_EQ(lido.size(), 1u);
        EXPECT_TRUE(rodaBateria(analisador, lido).itens[0].passou);
    }
}

// The over-generation list is what generate lists, on the golden cases of generate run with its
// defaults (10 words, 100 sentences) and with --max-length 3.
TEST(bateria, frasesGeradasComoGenerate) {
    struct Caso {
        const char* pasta;
        int32_t maximo;
    };
    // The limit on length matters for the second case, whose expected file was made with 3 words
    // and not the default 10.
    const Caso casos[] = {{"generate-g2", 10}, {"generate-ciclo", 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta);
        const std::string pasta = std::string(CALVISTO_CASOS) + "/frases/" + c.pasta + "/";
        const GramaticaFrases g = carrega(leArquivo(pasta + "gramatica.pl"));
        std::string lista;
        // One line for each sentence: its words in UTF-8, a tab and the number of parses in
        // brackets. The words are held in Windows-1252, so they are converted before the
        // comparison with the file.
        for (const FraseGerada& f : frasesGeradas(Analisador(g), c.maximo, 100))
            lista += paraUtf8(juntaPalavras(f.palavras)) + "\t(" + f.contagem + ")\n";
        EXPECT_PRED_FORMAT2(bytesIguais, lista, leArquivo(pasta + "esperado"));
    }
    // Asked to stop, the list ends before the first length.
    const GramaticaFrases g = carrega(ambigua);
    // The same call without the stop would list sentences of this grammar, "a b" among them, so
    // the empty list is due to the callback.
    EXPECT_TRUE(frasesGeradas(Analisador(g), 10, 100, [] { return true; }).empty());
}

// From the texts: the grammar's first fault with its place, or the rules no passing item used
// with the line of each, which the window fades.
TEST(bateria, rodaBateriaDoTexto) {
    const RodadaBateria falha = rodaBateriaDoTexto("s --> a\na --> [x].\n", "x\n");
    EXPECT_FALSE(falha.gramaticaOk);
    // rfind from position 0 tests a prefix: the message must begin with the line number.
    EXPECT_EQ(falha.falha.rfind("2:", 0), 0u) << falha.falha;
    // An empty grammar text is refused too, not run as a grammar without rules.
    EXPECT_FALSE(rodaBateriaDoTexto("", "x\n").gramaticaOk);

    const RodadaBateria r = rodaBateriaDoTexto(ambigua, "a b\nc\na\n");
    ASSERT_TRUE(r.gramaticaOk);
    // "a b" and "c" have parses and pass; "a" alone has none and fails.
    EXPECT_EQ(r.resumo, "2 passaram, 1 falharam");
    std::vector<std::string> semUso;
    // onde.linha is the line in the grammar text, from 1: w stands on the ninth line of ambigua
    // and u on the tenth.
    for (const RodadaBateria::RegraSemUso& s : r.semUso)
        semUso.push_back(std::to_string(s.onde.linha) + " " + s.texto);
    EXPECT_EQ(semUso, (std::vector<std::string>{"9 w --> [nunca].", "10 u --> [d]."}));
    // The parser stays with the run, for the over-generation list of the same text.
    EXPECT_FALSE(frasesGeradas(*r.analisador, 3, 100).empty());
}
