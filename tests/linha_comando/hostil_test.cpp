// The sentence commands run as a hostile caller or a careless user runs them: trees deeper than
// any stack, endless output, a full disk, links over the files read, odd counts and options.
// Each case runs the built program under bash, as a user would.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "apoio/arquivos.h"

namespace fs = std::filesystem;

namespace {

struct Processo {
    int status;
    std::string saida;
    std::string erros;
};

// Runs comando under bash in pasta, with $P the program and a display-less Qt; its stdout and
// stderr are kept unless comando redirects them.
Processo executa(const PastaTemporaria& pasta, const std::string& comando) {
    escreveArquivo(pasta / ".roda.sh", std::string("P='") + CALVISTO_PROGRAMA +
                                           "'\nunset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM\n{ " +
                                           comando + "\n} >.saida 2>.erros\n");
    const int r = std::system(("cd '" + pasta.caminho().string() + "' && bash .roda.sh").c_str());
    Processo p{WIFEXITED(r) ? WEXITSTATUS(r) : -1, leArquivo(pasta / ".saida"),
               leArquivo(pasta / ".erros")};
    fs::remove(pasta / ".saida");
    fs::remove(pasta / ".erros");
    return p;
}

std::string palavras(const std::string& palavra, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += (k ? " " : "") + palavra;
    return s;
}

// Brackets and braces outside strings balance, and nothing follows the one object of a line.
bool jsonFechado(const std::string& linha) {
    long aberto = 0;
    bool emTexto = false;
    for (size_t k = 0; k < linha.size(); ++k) {
        const char c = linha[k];
        if (emTexto) {
            if (c == '\\') ++k;
            if (c == '"') emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '{' || c == '[') {
            ++aberto;
        } else if (c == '}' || c == ']') {
            if (--aberto == 0 && k + 1 != linha.size()) return false;
        }
    }
    return aberto == 0 && !emTexto;
}

// The address-space cap of the streaming case; AddressSanitizer reserves far more address space
// than it uses, so its builds go without.
#if defined(__SANITIZE_ADDRESS__)
const char* const limiteDeMemoria = "";
#else
const char* const limiteDeMemoria = "ulimit -v 400000; ";
#endif

const char* const direita = "l --> a, l.\nl --> a.\na --> [x].\n";
const char* const ambigua = "s --> s, s.\ns --> [a].\n";

}  // namespace

// A right-branching tree 100,000 deep, with as deep an f-structure: json and gpsg whole. The
// forms whose lines indent with the depth (tree, lfg, forest) grow with its square, so they run
// 5,000 deep on a 256 KiB stack, which a writer that recursed would overflow; the picture (svg)
// 30,000 deep, past where a recursive matrix overflowed the default stack, as it costs gigabytes
// further on.
TEST(hostil, arvoresProfundas) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", direita);
    escreveArquivo(pasta / "cem_mil", palavras("x", 100000) + "\n");
    escreveArquivo(pasta / "cinco_mil", palavras("x", 5000) + "\n");
    {
        const Processo p = executa(pasta, "$P parse g.pl --sentences cem_mil --format json");
        EXPECT_EQ(p.status, 0) << p.erros;
        ASSERT_FALSE(p.saida.empty());
        EXPECT_EQ(p.saida.find('\n'), p.saida.size() - 1);
        EXPECT_TRUE(jsonFechado(p.saida.substr(0, p.saida.size() - 1)));
    }
    // The flat form loads where nesting is capped (Python's json stops near depth 1,000).
    {
        const Processo p = executa(pasta,
                                   "$P parse g.pl --sentences cem_mil --format json-plano | "
                                   "python3 -c 'import json, sys\n"
                                   "for l in sys.stdin: print(len(json.loads(l)[\"arvores\"][0]"
                                   "[\"dcg\"]))'");
        EXPECT_EQ(p.status, 0) << p.erros;
        EXPECT_EQ(p.saida, "300000\n");
    }
    {
        const Processo p =
            executa(pasta, "$P parse g.pl --sentences cem_mil --format gpsg | tail -n 3");
        EXPECT_EQ(p.status, 0) << p.erros;
        EXPECT_EQ(p.saida, "l → a\na → x\n\n");
    }
    for (const char* forma : {"tree", "lfg", "forest"}) {
        SCOPED_TRACE(forma);
        const Processo p =
            executa(pasta, std::string("ulimit -s 256; $P parse g.pl --sentences cinco_mil "
                                       "--format ") +
                               forma + " | tail -c 1 | od -An -c");
        EXPECT_EQ(p.status, 0) << p.erros;
        EXPECT_EQ(p.saida, "  \\n\n");
    }
    {
        escreveArquivo(pasta / "trinta_mil", palavras("x", 30000) + "\n");
        const Processo p = executa(pasta, "$P parse g.pl --sentences trinta_mil --format svg");
        EXPECT_EQ(p.status, 0) << p.erros;
        EXPECT_TRUE(p.saida ==
                    "frase: " + palavras("x", 30000) + "\nanálises: 1\nanalise-1.svg\n\n");
        EXPECT_NE(leArquivo(pasta / "analise-1.svg").find("</svg>"), std::string::npos);
    }
}

// A PNG larger than Qt can make is refused with its size, named, and not written; the name of a
// file not written is never printed.
TEST(hostil, figuraAlemDoLimite) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    const Processo p =
        executa(pasta, "$P parse g.pl '" + palavras("a", 200) + "' --max 1 --format png");
    EXPECT_EQ(p.status, 3);
    EXPECT_EQ(p.erros.rfind("calvisto: analise-1.png: figura de ", 0), 0u) << p.erros;
    EXPECT_NE(p.erros.find("nada foi escrito"), std::string::npos);
    EXPECT_EQ(p.saida.find("analise-1.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(pasta / "analise-1.png"));
}

// The counts of a suite are decimal whatever their leading zeros, and of any length.
TEST(hostil, contagensDaBateria) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    escreveArquivo(pasta / "bateria",
                   "a a (0)\n"
                   "a a a (08)\n"
                   "a a a a a (014)\n"
                   "a a a a (005)\n"
                   "a (1234567890123456789012345678901234567890)\n");
    const Processo p = executa(pasta, "$P test g.pl bateria");
    EXPECT_EQ(p.status, 1) << p.erros;
    EXPECT_EQ(p.saida,
              "bateria:1: \"a a\": esperava-se 0 análises, houve 1\n"
              "bateria:2: \"a a a\": esperava-se 8 análises, houve 2\n"
              "bateria:5: \"a\": esperava-se 1234567890123456789012345678901234567890 análises, "
              "houve 1\n"
              "2 passaram, 3 falharam\n"
              "cobertura: 1 de 1 regras sintagmáticas, 1 de 1 regras lexicais\n");
    EXPECT_EQ(p.erros, "");
}

// Every form writes each parse as soon as it is built: the first line of an endless output comes
// at once, under a memory cap far below what all its trees would take. json's first line is the
// whole sentence, so its first bytes stand for it.
TEST(hostil, primeiraLinhaDeUmaSaidaSemFim) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    const std::string frase = palavras("a", 200);
    const struct {
        const char* forma;
        const char* corte;
        std::string esperado;
    } casos[] = {
        {"brackets", "head -n 1", "frase: " + frase + "\n"},
        {"tree", "head -n 1", "frase: " + frase + "\n"},
        {"lfg", "head -n 1", "frase: " + frase + "\n"},
        {"gpsg", "head -n 1", "frase: " + frase + "\n"},
        {"forest", "head -n 1", "% frase: " + frase + "\n"},
        {"json", "head -c 9", "{\"frase\":"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        const Processo p =
            executa(pasta, std::string(limiteDeMemoria) + "timeout 30 $P parse g.pl '" + frase +
                               "' --max 0 --format " + c.forma + " | " + c.corte);
        EXPECT_EQ(p.saida, c.esperado) << p.erros;
    }
}

// Endless output into a full disk stops at the first write that fails, with the system's reason.
TEST(hostil, saidaSemFimNumDiscoCheio) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    escreveArquivo(pasta / "infinita.pl", "s --> [a].\ns --> t, s.\nt --> [a].\n");
    const std::string comandos[] = {
        "$P parse g.pl '" + palavras("a", 200) + "' --max 0",
        "$P parse g.pl '" + palavras("a", 200) + "' --max 0 --format json",
        "$P generate infinita.pl --max-length 1000000 --limit 0",
    };
    for (const std::string& comando : comandos) {
        SCOPED_TRACE(comando);
        const Processo p = executa(pasta, "timeout 60 " + comando + " > /dev/full");
        EXPECT_EQ(p.status, 3);
        EXPECT_EQ(p.erros, "calvisto: saída padrão: No space left on device\n");
    }
}

// "-" reads standard input, whose file no output may replace: a picture linked to it, or the
// reduction's "Estruturas".
TEST(hostil, saidaSobreAEntradaPadrao) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    const std::string frases = "a a\n";
    escreveArquivo(pasta / "frases", frases);
    fs::create_directory(pasta.caminho() / "figuras");
    fs::create_symlink("../frases", pasta.caminho() / "figuras" / "analise-1.svg");
    for (const char* opcao : {"--sentences - a", "--answers - a"}) {
        SCOPED_TRACE(opcao);
        const Processo p = executa(
            pasta, std::string("$P parse g.pl ") + opcao + " --format svg --out figuras < frases");
        EXPECT_EQ(p.status, 3);
        EXPECT_EQ(p.erros,
                  "calvisto: figuras/analise-1.svg: é um arquivo que o comando lê; nada foi "
                  "escrito\n");
        EXPECT_EQ(leArquivo(pasta / "frases"), frases);
    }
    fs::create_symlink("frases", pasta.caminho() / "Estruturas");
    const Processo p = executa(pasta, "$P lfg g.pl --answers - < frases");
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.erros.rfind("calvisto: a saída Estruturas é o próprio arquivo de respostas", 0), 0u)
        << p.erros;
    EXPECT_EQ(leArquivo(pasta / "frases"), frases);
    // Both from standard input, one of them under another name of it.
    const Processo ambos =
        executa(pasta, "$P parse g.pl --answers /dev/stdin --sentences - < frases");
    EXPECT_EQ(ambos.status, 2);
    EXPECT_EQ(ambos.erros.rfind("calvisto: --answers /dev/stdin e --sentences - leriam ambos a "
                                "entrada padrão\n",
                                0),
              0u)
        << ambos.erros;
}

// A byte-order mark opens a sentences file or a suite without joining the first word.
TEST(hostil, marcaDeOrdemDosBytes) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    escreveArquivo(pasta / "frases",
                   "\xEF\xBB\xBF"
                   "a a\n");
    const Processo parse = executa(pasta, "$P parse g.pl --sentences frases");
    EXPECT_EQ(parse.status, 0) << parse.saida;
    EXPECT_EQ(parse.saida, "frase: a a\nanálises: 1\n[s [s a] [s a]]\n\n");
    const Processo teste = executa(pasta, "$P test g.pl frases");
    EXPECT_EQ(teste.status, 0) << teste.saida;
}

// "--" ends the options wherever it stands; the words after it are sentences (or arguments).
TEST(hostil, fimDasOpcoes) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    const std::string menos =
        "frase: -o\nanálises: 0\nmotivo: palavra 1, \"-o\", não está no "
        "léxico\n\n";
    const std::string a = "frase: a\nanálises: 1\n[s a]\n\n";
    const struct {
        const char* args;
        std::string saida;
    } casos[] = {
        {"g.pl a -- -o", a + menos},
        {"g.pl -- -o a", menos + a},
        {"g.pl --max 1 a -- -o", a + menos},
        {"-- g.pl -o", menos},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args);
        const Processo p = executa(pasta, std::string("$P parse ") + c.args);
        EXPECT_EQ(p.status, 1) << p.erros;
        EXPECT_EQ(p.saida, c.saida);
        EXPECT_EQ(p.erros, "");
    }
}

// The smaller edges: a count CLI11 cannot convert names its option; options that do nothing with
// the brackets say so.
TEST(hostil, opcoesEmFalso) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    const Processo max = executa(pasta, "$P parse g.pl a --max 1e3");
    EXPECT_EQ(max.status, 2);
    EXPECT_EQ(max.erros.substr(0, max.erros.find('\n')),
              "calvisto: valor inválido para a opção --max");
    const Processo nada = executa(pasta, "$P parse g.pl a --out figuras --answers g.pl");
    EXPECT_EQ(nada.status, 0);
    EXPECT_EQ(nada.erros,
              "calvisto: --out não tem efeito com --format brackets\n"
              "calvisto: --answers não tem efeito com --format brackets\n");
}

// A sentence's control bytes reach the terminal escaped, on the lines that echo it.
TEST(hostil, bytesDeControleEscapados) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", ambigua);
    escreveArquivo(pasta / "frases", "a \x1B[2J\x7F\n");
    const Processo p = executa(pasta, "$P parse g.pl --sentences frases --format tree");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.saida.substr(0, p.saida.find('\n')), "frase: a \\x1B[2J\\x7F");
    EXPECT_EQ(p.saida.find('\x1B'), std::string::npos);
}
