/*
 * Runs the parse and test commands in-process, with grammars, sentence files and suites written to
 * a temporary folder and with string streams in place of the standard ones. The checks cover the
 * exit status, the exact text written, the failures reported through the scripted dialogs and the
 * file errors thrown. The parse cases go mostly through one helper that gathers these results in a
 * struct, while the suite cases call the command directly. Much of the expected text quotes line
 * numbers and counts, so the input texts and the expectations must change together.
 */
#include "cli/frases.h"
#include "cli/test.h"
#include "cli/parse.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "platform/erro_arquivo.h"

namespace {

const std::string gramatica =
    "% concord\xC3\xA2ncia\n"
    "s --> sn(N), sv(N).\n"
    "sn(N) --> det(G, N), n(G, N).\n"
    "sv(N) --> v(N).\n"
    "sv(N) --> v(N), sn(_).\n"
    "det(m, sing) --> [o].\n"
    "det(f, sing) --> [a].\n"
    "n(m, sing) --> [menino].\n"
    "n(f, sing) --> [menina].\n"
    "n(m, sing) --> [avi\xC3\xA3o].\n"
    "v(sing) --> [viu].\n"
    "v(pl) --> [viram].\n";

// Grammar failures reach the dialogs and land in falhas; erros holds just what was written to the
// error stream.
struct Saidas {
    int status;
    std::string saida, erros;
    std::vector<std::string> falhas;
};

// An empty grammar path stands for the folder's g.pl, so the caller must have written that file
// first. The options are taken by value because the path is filled in here.
Saidas parse(const PastaTemporaria& pasta, OpcoesParse o, const std::string& entrada = "") {
    if (o.gramatica.empty()) o.gramatica = pasta / "g.pl";
    DialogosRoteiro d;
    std::istringstream in(entrada);
    std::ostringstream out, err;
    const int status = executaParse(o, d, in, out, err);
    return {status, out.str(), err.str(), d.textosFalhas()};
}

}  // namespace

TEST(comandosFrases, parse) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", gramatica);
    // The CR, the empty line and the line of spaces must leave no trace: the first case expects
    // two sentences from this file, after the one given as argument.
    escreveArquivo(pasta / "frases", "o avi\xC3\xA3o viu a menina\r\n\n   \na menino viu\n");
    // The first line has no full stop, so both lines form one faulty clause. Nothing is left to
    // define c, hence the answer that the word is not in the lexicon.
    escreveArquivo(pasta / "ruim.pl", "s --> a\nb --> [c].\n");
    struct Caso {
        const char* nome;
        OpcoesParse opcoes;
        std::string entrada;
        int status;
        std::string saida;
    };
    // Status 0 means every sentence had a parse, 1 that some sentence had none, and 2 that the
    // requested start is unknown, in which case nothing goes to the output.
    const Caso casos[] = {
        {"argumentos e arquivo, em ordem",
         {"", {"o  menino viu"}, pasta / "frases", std::nullopt, 10},
         "",
         1,
         "frase: o menino viu\n"
         "an\xC3\xA1lises: 1\n"
         "[s [sn(sing) [det(m,sing) o] [n(m,sing) menino]] [sv(sing) [v(sing) viu]]]\n"
         "\n"
         "frase: o avi\xC3\xA3o viu a menina\n"
         "an\xC3\xA1lises: 1\n"
         "[s [sn(sing) [det(m,sing) o] [n(m,sing) avi\xC3\xA3o]] [sv(sing) [v(sing) viu] "
         "[sn(sing) [det(f,sing) a] [n(f,sing) menina]]]]\n"
         "\n"
         "frase: a menino viu\n"
         "an\xC3\xA1lises: 0\n"
         "motivo: " +
             pasta / "g.pl" +
             ":3: em sn(N) --> det(G, N), n(G, N): det(f,sing) e n(m,sing) n\xC3\xA3o unificam "
             "(argumento 1, palavras 1\xE2\x80\x93"
             "2)\n"
             "\n"},
        {"entrada padrao e inicio pedido",
         {"", {}, "-", "sn/1", 10},
         "a menina\nviu\n",
         1,
         "frase: a menina\n"
         "an\xC3\xA1lises: 1\n"
         "[sn(sing) [det(f,sing) a] [n(f,sing) menina]]\n"
         "\n"
         "frase: viu\n"
         "an\xC3\xA1lises: 0\n"
         "motivo: no in\xC3\xAD"
         "cio, esperava-se sn(_1)\n"
         "\n"},
        {"frase em Windows-1252",
         {"", {"o avi\xE3o viu"}, std::nullopt, std::nullopt, 10},
         "",
         0,
         "frase: o avi\xC3\xA3o viu\n"
         "an\xC3\xA1lises: 1\n"
         "[s [sn(sing) [det(m,sing) o] [n(m,sing) avi\xC3\xA3o]] [sv(sing) [v(sing) viu]]]\n"
         "\n"},
        {"inicio desconhecido", {"", {"o"}, std::nullopt, "sv/3", 10}, "", 2, ""},
        // As Prolog, the faulty clause is skipped and the sentences parsed with the rest.
        {"gramatica com falhas",
         {pasta / "ruim.pl", {"c"}, std::nullopt, std::nullopt, 10},
         "",
         1,
         "frase: c\nan\xC3\xA1lises: 0\nmotivo: palavra 1, \"c\", n\xC3\xA3o est\xC3\xA1 no "
         "l\xC3\xA9xico\n\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saidas s = parse(pasta, c.opcoes, c.entrada);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.saida, c.saida);
        // Holds because the one case naming its own grammar is also the one with a faulty grammar.
        // A case with a second, correct grammar would need a field of its own for this.
        EXPECT_EQ(s.falhas.empty(), c.opcoes.gramatica.empty());
        // A sentence without parses is an ordinary answer, so the error stream stays empty for
        // status 1 as well as 0.
        EXPECT_EQ(s.erros.empty(), c.status != 2);
    }
}

// The maximum limits the trees written, not the count reported: the total stays 42 for each
// maximum, and 0 means no limit.
TEST(comandosFrases, parseMaximo) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", "s --> s, s.\ns --> a.\na --> [a].\n");
    // The ambiguous rule gives one parse per binary bracketing of the words: 1, 1, 2, 5, 14, 42
    // for one to six words.
    const std::string frase = "a a a a a a";  // 42 parses
    for (int64_t maximo : {int64_t{0}, int64_t{1}, int64_t{10}, int64_t{100}}) {
        SCOPED_TRACE(maximo);
        const Saidas s = parse(pasta, {"", {frase}, std::nullopt, std::nullopt, maximo});
        EXPECT_EQ(s.status, 0);
        size_t arvores = 0;
        // A tree starts its line with a bracket, and the sentence and count lines come before it,
        // so each tree is preceded by a line feed and none is missed.
        for (size_t p = s.saida.find("\n["); p != std::string::npos; p = s.saida.find("\n[", p + 1))
            ++arvores;
        // Maxima 1 and 10 give 1 and 10 trees; 0 and 100 both give all 42.
        EXPECT_EQ(arvores, maximo == 0 || maximo > 42 ? 42u : static_cast<size_t>(maximo));
        EXPECT_NE(s.saida.find("an\xC3\xA1lises: 42\n"), std::string::npos);
    }
}

TEST(comandosFrases, arquivoQueFalta) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", gramatica);
    EXPECT_THROW(parse(pasta, {pasta / "nao.pl", {"o"}, std::nullopt, std::nullopt, 10}),
                 ErroArquivo);
    EXPECT_THROW(parse(pasta, {"", {"o"}, pasta / "nao", std::nullopt, 10}), ErroArquivo);
    // A folder can be opened on some systems and fail only when read, so it is tried as well as a
    // missing path, for the grammar and then for the sentences.
    EXPECT_THROW(parse(pasta, {pasta.caminho().string(), {"o"}, std::nullopt, std::nullopt, 10}),
                 ErroArquivo);
    EXPECT_THROW(parse(pasta, {"", {"o"}, pasta.caminho().string(), std::nullopt, 10}),
                 ErroArquivo);
}

TEST(comandosFrases, teste) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", gramatica);
    // A star expects no parse, a number in parentheses that exact count, and a bare sentence at
    // least one. The comment and the blank line are not items but still count as lines, so the
    // failures are reported at 6, 7 and 8.
    escreveArquivo(pasta / "bateria",
                   "% sujeito e verbo\n"
                   "o menino viu\n"
                   "\n"
                   "* a menino viu\n"
                   "o menino viu a menina (1)\n"
                   "o menino viu a menina (2)\n"
                   "* o menino viu\n"
                   "a menina viram\n");
    DialogosRoteiro d;
    std::istringstream in;
    std::ostringstream out, err;
    const int status =
        executaTeste({pasta / "g.pl", pasta / "bateria", std::nullopt}, d, in, out, err);
    EXPECT_EQ(status, 1);
    const std::string b = pasta / "bateria";
    const std::string g = pasta / "g.pl";
    // Only rules used in a complete parse count as covered: viram occurs in the last sentence,
    // which has no parse, so its rule is still listed as unused.
    EXPECT_EQ(out.str(),
              b + ":6: \"o menino viu a menina\": esperava-se 2 an\xC3\xA1lises, houve 1\n" + b +
                  ":7: \"o menino viu\": esperava-se nenhuma an\xC3\xA1lise, houve 1\n" + b +
                  ":8: \"a menina viram\": esperava-se ao menos uma an\xC3\xA1lise, houve 0\n"
                  "3 passaram, 3 falharam\n"
                  "cobertura: 4 de 4 regras sintagm\xC3\xA1ticas, 5 de 7 regras lexicais\n" +
                  g + ":10: regra n\xC3\xA3o usada: n(m, sing) --> [avi\xC3\xA3o].\n" + g +
                  ":12: regra n\xC3\xA3o usada: v(pl) --> [viram].\n");
    // Failed items are results and belong to the output, not to the error stream.
    EXPECT_TRUE(err.str().empty());
}

// Any bytes as sentences or suite: a plain answer, never a crash or a hang.
TEST(comandosFrases, bytesQuaisquer) {
    PastaTemporaria pasta;
    // With s --> s, s and an empty s, empty halves can be nested without end, so any sentence
    // accepted here has infinitely many parses.
    escreveArquivo(pasta / "g.pl", "s --> s, s.\ns --> a.\ns --> [].\na --> [a].\n");
    std::string lixo;
    for (int k = 0; k < 256; ++k) lixo += static_cast<char>(k);
    // Malformed marks: a star with no sentence, unclosed and empty parentheses, and a count too
    // large for 64 bits.
    lixo += "a a (3)\n* \n(\n()\n(99999999999999999999999999)\n*\n%\n";
    escreveArquivo(pasta / "lixo", lixo);
    // The maximum of 3 keeps the output finite where the parses are infinite.
    const Saidas s = parse(pasta, {"", {lixo, "", " "}, pasta / "lixo", std::nullopt, 3});
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.saida.find("an\xC3\xA1lises: infinitas"), std::string::npos);
    DialogosRoteiro d;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(executaTeste({pasta / "g.pl", pasta / "lixo", std::nullopt}, d, in, out, err), 1);
    // Every one of the eight items fails: the grammar's only sentences are "" and a's.
    EXPECT_NE(out.str().find("\n0 passaram, 8 falharam\n"), std::string::npos);
}

// A line of sentences past 1 MiB (a device, a binary file) is a file error naming the sentences
// or the suite at once, not a read until memory runs out; a line at the bound still reads.
TEST(comandosFrases, linhaLonga) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", gramatica);
    // The bound is inclusive: the first file's long line has exactly this many bytes before its
    // line feed, the second has one more and no line end at all.
    const size_t limite = 1024 * 1024;
    escreveArquivo(pasta / "no_limite", "o menino viu\r\n" + std::string(limite, 'x') + "\n");
    escreveArquivo(pasta / "longa", "o menino viu\n" + std::string(limite + 1, 'x'));
    struct Caso {
        const char* nome;
        bool teste;                              // the suite of test, else the sentences of parse
        std::string arquivo, entrada, nomeErro;  // nomeErro empty: reads
    };
    // The device never yields a line end or an end of file, so only the bound stops the read. The
    // entrada text matters just where the file is "-".
    const std::vector<Caso> casos = {
        {"dispositivo", false, "/dev/zero", "", "/dev/zero"},
        {"dispositivoBateria", true, "/dev/zero", "", "/dev/zero"},
        {"arquivo", false, pasta / "longa", "", pasta / "longa"},
        {"entradaPadrao", false, "-", std::string(limite + 1, 'x'), "entrada padr\xC3\xA3o"},
        {"entradaBateria", true, "-", "a\r" + std::string(limite + 1, 'x'),
         "entrada padr\xC3\xA3o"},
        {"noLimite", false, pasta / "no_limite", "", ""},
        {"noLimiteBateria", true, pasta / "no_limite", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DialogosRoteiro d;
        std::istringstream in(c.entrada);
        std::ostringstream out, err;
        try {
            const int status =
                c.teste ? executaTeste({pasta / "g.pl", c.arquivo, std::nullopt}, d, in, out, err)
                        : executaParse({pasta / "g.pl", {}, c.arquivo, std::nullopt, 1}, d, in, out,
                                       err);
            // Reached only when nothing was thrown, so a case that names an error fails here.
            EXPECT_TRUE(c.nomeErro.empty()) << "read with status " << status;
            // The long word has no parse; the first sentence does.
            EXPECT_EQ(status, 1);
            EXPECT_NE(
                out.str().find(c.teste ? "1 passaram, 1 falharam\n" : "frase: o menino viu\n"),
                std::string::npos);
        } catch (const ErroArquivo& e) {
            // Also catches the opposite mistake: a case at the bound that throws has an empty
            // nomeErro, which cannot match the file named.
            EXPECT_EQ(e.arquivo(), c.nomeErro);
            EXPECT_EQ(e.motivo(), "linha de frases com mais de 1 MiB");
            // The valid first sentence of the long file gets no answer either: the input is read
            // whole before anything is written.
            EXPECT_TRUE(out.str().empty());
        }
    }
}
