#include "app/linha_comando.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "apoio/arquivos.h"
#include "app/dialogos_terminal.h"

namespace fs = std::filesystem;

namespace {

struct Resultado {
    int status;
    std::string saida;
    std::string erros;
};

Resultado roda(const std::vector<std::string>& args, const std::string& entrada = "",
               bool interativo = false) {
    std::istringstream in(entrada);
    std::ostringstream out;
    std::ostringstream err;
    const int status = executaLinhaComando(args, in, out, err, interativo);
    return {status, out.str(), err.str()};
}

const char* const menino =
    "s --> sn(N), sv(N).\n"
    "sn(N) --> det(N), n(N).\n"
    "sv(N) --> v(N).\n"
    "det(sing) --> [o].\n"
    "n(sing) --> [menino].\n"
    "v(sing) --> [corre].\n";

const char* const comEsquemas = "f --> sn, sv.\nsn --> det, n.\nsv --> v.\n";

}  // namespace

TEST(linhaComando, erroDeUso) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", menino);
    const std::string g = pasta / "g";
    const std::vector<std::vector<std::string>> casos = {
        {},
        {"lfg"},
        {"arvore", g},
        {"lfg", g, "--dir"},
        {"lfg", g, "--nada"},
        {"lfg", g, g},
        {"gpsg", g, "--names"},
        {"lfg", g, "--names=sim"},
    };
    for (const auto& args : casos) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Resultado r = roda(args);
        EXPECT_EQ(r.status, status::uso);
        EXPECT_NE(r.erros.find("Uso: calvisto"), std::string::npos);
        EXPECT_EQ(r.saida, "");
    }
    EXPECT_FALSE(fs::exists("Estruturas"));
}

TEST(linhaComando, ajudaEVersao) {
    Resultado r = roda({"--help"});
    EXPECT_EQ(r.status, status::ok);
    EXPECT_NE(r.saida.find("--answers ARQUIVO"), std::string::npos);
    r = roda({"--version"});
    EXPECT_EQ(r.status, status::ok);
    EXPECT_EQ(r.saida, "Calvisto DCG-LFG-GPSG 1.0\n");
    EXPECT_TRUE(ehLinhaComando({"lfg"}));
    EXPECT_FALSE(ehLinhaComando({}));
    EXPECT_FALSE(ehLinhaComando({"gramatica.pl"}));
}

// A fault goes to the error stream at the character the reader stopped at, and the files are
// written all the same.
TEST(linhaComando, falhaComPosicao) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", "s --> a.\r\nt --> b c.\n");
    const Resultado r = roda({"lfg", pasta / "g", "--dir", pasta.caminho().string()});
    EXPECT_EQ(r.status, status::falhas);
    EXPECT_EQ(r.erros, pasta / "g" + ":2:9: Gram\xC3\xA1tica mal especificada.\n");
    EXPECT_TRUE(fs::exists(pasta / "LFG"));
    EXPECT_FALSE(fs::exists(pasta / "Estruturas"));  // the reading did not end
}

TEST(linhaComando, errosDeArquivo) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", menino);
    const std::string dir = pasta.caminho().string();

    // The grammar missing: nothing is written but the transcript.
    Resultado r = roda({"lfg", pasta / "falta", "--dir", dir, "--transcript", pasta / "t"});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_EQ(r.erros, "calvisto: " + pasta / "falta" + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(pasta / "Estruturas"));
    EXPECT_FALSE(fs::exists(pasta / "LFG"));
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "t"), "");

    // The output folder missing: the command stops at "Estruturas".
    r = roda({"gpsg", pasta / "g", "--dir", pasta / "nao"});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_EQ(r.erros, "calvisto: " + pasta / "nao/Estruturas" + ": No such file or directory\n");

    // "LFG" taken by a folder: "Estruturas" stays written.
    fs::create_directory(pasta / "LFG");
    r = roda({"lfg", pasta / "g", "--dir", dir});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_NE(r.erros.find("LFG: Is a directory"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(pasta / "Estruturas"));

    // The answers file missing.
    r = roda({"lfg", pasta / "g", "--dir", dir, "--answers", pasta / "r"});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_NE(r.erros.find(pasta / "r"), std::string::npos);

    // A full disk under the transcript.
    if (fs::exists("/dev/full")) {
        fs::remove_all(pasta / "LFG");
        fs::create_symlink("/dev/full", pasta / "cheio");
        escreveArquivo(pasta / "ruim", "s --> .\n");
        r = roda({"lfg", pasta / "ruim", "--dir", dir, "--transcript", pasta / "cheio"});
        EXPECT_EQ(r.status, status::arquivo);
        EXPECT_NE(r.erros.find("No space left on device"), std::string::npos);
    }
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "g"), menino);
}

// The answers, from a file in either encoding or from standard input, reach the logic in
// Windows-1252; when they run out, every input box keeps its default.
TEST(linhaComando, respostas) {
    const std::string utf8 = "sujeito\xC3\xA9\r\n";
    const std::string cp1252 = "sujeito\xE9\r\n";
    const std::string esperado = "i sujeito\xE9 =!";
    for (const std::string& bytes : {utf8, cp1252}) {
        PastaTemporaria pasta;
        escreveArquivo(pasta / "g", comEsquemas);
        escreveArquivo(pasta / "r", bytes);
        const Resultado r = roda({"lfg", pasta / "g", "--names", "--dir", pasta.caminho().string(),
                                  "--answers", pasta / "r", "--transcript", pasta / "t"});
        EXPECT_EQ(r.status, status::ok) << r.erros;
        const std::string lfg = leArquivo(pasta / "LFG");
        EXPECT_NE(lfg.find(esperado), std::string::npos) << lfg;
        EXPECT_NE(lfg.find("i esq2 =!"), std::string::npos) << lfg;
        EXPECT_NE(leArquivo(pasta / "Estruturas").find("REGRAS"), std::string::npos);
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "t"),
                  "input\tAssocia\xC3\xA7\xC3\xA3o de Esquemas \xC3\xA0 GPSG Gerada\t f --> \"sn\" "
                  " sv \tesq1\tsujeito\xC3\xA9\n"
                  "input\tAssocia\xC3\xA7\xC3\xA3o de Esquemas \xC3\xA0 GPSG Gerada\t f --> sn  "
                  "\"sv\" \tesq2\tesq2\n");
    }

    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", "s --> np, vp.\nnp --> [o].\nvp --> [viu].\n");
    const Resultado r = roda({"gpsg", pasta / "g", "--dir", pasta.caminho().string(), "--answers",
                              "-", "--transcript", pasta / "t"},
                             "SIM\nvp\n");
    EXPECT_EQ(r.status, status::ok) << r.erros;
    const std::string t = leArquivo(pasta / "t");
    EXPECT_EQ(t.substr(0, t.find('\n')),
              "question\tDeseja identificar os n\xC3\xBA"
              "cleos dos termos?\tyes");
    EXPECT_NE(t.find("\t\tvp\n"), std::string::npos);
    EXPECT_NE(t.find("question\tDeseja identificar as classes de palavras?\tno"),
              std::string::npos);
}

TEST(linhaComando, noTerminal) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", comEsquemas);
    // Enter keeps the default name, a typed line replaces it, and closing the terminal cancels
    // what is left.
    Resultado r = roda({"lfg", pasta / "g", "--names", "--dir", pasta.caminho().string()},
                       "\nobjeto\xC3\xA9\n", true);
    EXPECT_EQ(r.status, status::ok);
    EXPECT_NE(r.saida.find(" f --> \"sn\"  sv  [esq1]: "), std::string::npos) << r.saida;
    std::string lfg = leArquivo(pasta / "LFG");
    EXPECT_NE(lfg.find("i esq1 =!"), std::string::npos);
    EXPECT_NE(lfg.find("i objeto\xE9 =!"), std::string::npos);

    // Not a terminal and no answers: every box keeps its default, nothing is asked.
    r = roda({"lfg", pasta / "g", "--names", "--dir", pasta.caminho().string()}, "x\ny\n", false);
    EXPECT_EQ(r.saida, "");
    lfg = leArquivo(pasta / "LFG");
    EXPECT_NE(lfg.find("i esq2 =!"), std::string::npos);
}

TEST(linhaComando, linhasDeRespostas) {
    EXPECT_EQ(linhasDeRespostas(""), std::deque<std::string>{});
    EXPECT_EQ(linhasDeRespostas("a\n\nb"), (std::deque<std::string>{"a", "", "b"}));
    EXPECT_EQ(linhasDeRespostas("a\r\n \r\n"), (std::deque<std::string>{"a", " "}));
    EXPECT_EQ(linhasDeRespostas("\xE9\n"), std::deque<std::string>{"\xE9"});
    EXPECT_EQ(linhasDeRespostas("\xC3\xA9\n"), std::deque<std::string>{"\xE9"});
    for (const char* sim : {"s", "SIM", "y", "Yes"}) EXPECT_TRUE(ehSim(sim)) << sim;
    for (const char* nao : {"", "n", "nao", "sim ", " s", "oui"}) EXPECT_FALSE(ehSim(nao)) << nao;
}
