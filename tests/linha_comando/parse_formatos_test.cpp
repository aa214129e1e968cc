// `calvisto parse --format`: every text form through the command, the pictures through the built
// programs (the lean one hands them over to the Qt one, which draws without a display).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "cli/linha_comando.h"

namespace fs = std::filesystem;

namespace {

struct Execucao {
    int status;
    std::string saida, erros;
};

Execucao executa(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = executaLinhaComando(args, in, out, err, false);
    return {status, out.str(), err.str()};
}

std::string primeiraLinha(const std::string& texto) {
    return texto.substr(0, texto.find('\n'));
}

}  // namespace

// The command writes, per sentence, the two heading lines, the form the views' writers give
// (the golden files of tests/casos/vistas) and an empty line; json is one line and nothing else.
TEST(parseFormatos, formasDeTextoPeloComando) {
    const fs::path casos = fs::path(CALVISTO_CASOS) / "vistas";
    for (const char* caso : {"menino", "luneta"}) {
        const fs::path pasta = casos / caso;
        std::string frase = leArquivo((pasta / "frase").string());
        frase.pop_back();
        std::vector<std::string> base = {"parse", (pasta / "gramatica").string(), frase, "--max",
                                         "0"};
        if (fs::exists(pasta / "respostas"))
            base.insert(base.end(), {"--answers", (pasta / "respostas").string()});
        const std::string contagem = caso == std::string("menino") ? "1" : "2";
        for (const char* forma : {"tree", "lfg", "gpsg", "forest", "json"}) {
            SCOPED_TRACE(std::string(caso) + " " + forma);
            std::vector<std::string> args = base;
            args.insert(args.end(), {"--format", forma});
            const Execucao e = executa(args);
            EXPECT_EQ(e.status, 0);
            EXPECT_EQ(e.erros, "");
            const std::string esperado = leArquivo((pasta / "esperado" / forma).string());
            if (forma == std::string("json")) {
                EXPECT_EQ(e.saida, esperado);
                continue;
            }
            const std::string comentario = forma == std::string("forest") ? "% " : "";
            EXPECT_EQ(e.saida, comentario + "frase: " + frase + "\n" + comentario +
                                   "análises: " + contagem + "\n" + esperado + "\n");
        }
    }
}

TEST(parseFormatos, semAnaliseEUso) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", "s --> a, b.\na --> [x].\nb --> [y].\n");
    const std::string g = pasta / "g";
    // No parse: the reasons follow, and the status says so.
    const Execucao tree = executa({"parse", g, "y x", "--format", "tree"});
    EXPECT_EQ(tree.status, 1);
    EXPECT_EQ(primeiraLinha(tree.saida), "frase: y x");
    EXPECT_NE(tree.saida.find("\nanálises: 0\nmotivo: "), std::string::npos);
    const Execucao json = executa({"parse", g, "y x", "--format", "json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.saida.rfind("{\"frase\":\"y x\",\"analises\":0,\"arvores\":[],\"motivos\":[", 0),
              0u);

    struct Caso {
        std::vector<std::string> args;
        std::string motivo;
    };
    const Caso casos[] = {
        {{"parse", g, "x y", "--format", "arvore"}, "calvisto: forma desconhecida: arvore"},
        {{"parse", g, "--format", "gpsg", "--answers", "-", "--sentences", "-"},
         "calvisto: --answers - e --sentences - leriam ambos a entrada padrão"},
        // Run in-process, this is no Qt program and hands nothing over.
        {{"parse", g, "x y", "--format", "svg"},
         "calvisto: as figuras svg e png precisam do programa com Qt"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        const Execucao e = executa(c.args);
        EXPECT_EQ(e.status, 2);
        EXPECT_EQ(primeiraLinha(e.erros), c.motivo);
        EXPECT_EQ(e.saida, "");
    }
}

// The lean program hands the pictures to the Qt one, which draws them without a display: one
// file per parse, numbered across the sentences, each named on the output. Without a session
// (no XDG_RUNTIME_DIR) Qt says nothing on stderr, and the private runtime folder made for it is
// gone at the exit.
TEST(parseFormatos, figurasSemTela) {
    PastaTemporaria pasta;
    const fs::path luneta = fs::path(CALVISTO_CASOS) / "vistas" / "luneta" / "gramatica";
    fs::create_directory(pasta.caminho() / "figuras");
    fs::create_directory(pasta.caminho() / "tmp");
    for (const char* forma : {"svg", "png"}) {
        SCOPED_TRACE(forma);
        const std::string comando = "cd '" + pasta.caminho().string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                    "-u XDG_RUNTIME_DIR TMPDIR=tmp '" +
                                    CALVISTO_PROGRAMA + "' parse '" + luneta.string() +
                                    "' 'joao viu peixe com a luneta' 'joao viu peixe' --format " +
                                    forma + " --out figuras > saida 2> erros";
        const int r = std::system(comando.c_str());
        ASSERT_TRUE(WIFEXITED(r));
        EXPECT_EQ(WEXITSTATUS(r), 0) << leArquivo(pasta / "erros");
        EXPECT_EQ(leArquivo(pasta / "erros"), "");
        EXPECT_TRUE(fs::is_empty(pasta.caminho() / "tmp"));
        const std::string f = std::string(".") + forma;
        EXPECT_EQ(leArquivo(pasta / "saida"),
                  "frase: joao viu peixe com a luneta\nanálises: 2\nfiguras/analise-1" + f +
                      "\nfiguras/analise-2" + f +
                      "\n\nfrase: joao viu peixe\nanálises: 1\nfiguras/analise-3" + f + "\n\n");
        for (int n = 1; n <= 3; ++n) {
            const std::string bytes = leArquivo(
                (pasta.caminho() / "figuras" / ("analise-" + std::to_string(n) + f)).string());
            if (forma == std::string("svg"))
                EXPECT_NE(bytes.find("<svg"), std::string::npos);
            else
                EXPECT_EQ(bytes.substr(1, 3), "PNG");
        }
    }
}

// A picture whose name is a file the run reads (here a link to it: the grammar, the sentences,
// the answers) stops the run with a file error, and that file keeps its bytes.
TEST(parseFormatos, figuraNaoEscreveSobreOQueLe) {
    const fs::path luneta = fs::path(CALVISTO_CASOS) / "vistas" / "luneta" / "gramatica";
    const struct {
        const char* lido;
        const char* opcoes;
        const char* motivo;
    } casos[] = {
        {"g.pl", "", "é a própria gramática; nada foi escrito"},
        {"frases", "--sentences frases", "é um arquivo que o comando lê; nada foi escrito"},
        {"respostas", "--answers respostas", "é um arquivo que o comando lê; nada foi escrito"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.lido);
        PastaTemporaria pasta;
        escreveArquivo(pasta / "g.pl", leArquivo(luneta.string()));
        escreveArquivo(pasta / "frases", "joao viu peixe\n");
        escreveArquivo(pasta / "respostas", "n\n");
        const std::string bytes = leArquivo(pasta / caso.lido);
        fs::create_symlink(caso.lido, pasta.caminho() / "analise-2.svg");
        const std::string comando = "cd '" + pasta.caminho().string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    CALVISTO_PROGRAMA +
                                    "' parse g.pl 'joao viu peixe com a luneta' " + caso.opcoes +
                                    " --format svg > saida 2> erros";
        const int r = std::system(comando.c_str());
        ASSERT_TRUE(WIFEXITED(r));
        EXPECT_EQ(WEXITSTATUS(r), 3);
        EXPECT_EQ(leArquivo(pasta / caso.lido), bytes);
        // Its last line; Qt may write a note of its own before it.
        const std::string erros = leArquivo(pasta / "erros");
        const std::string mensagem = std::string("calvisto: analise-2.svg: ") + caso.motivo + "\n";
        EXPECT_TRUE(erros.size() >= mensagem.size() &&
                    erros.compare(erros.size() - mensagem.size(), mensagem.size(), mensagem) == 0)
            << erros;
    }
}

// A grammar from a pipe gives its bytes once: the LFG and GPSG views still read the rules the
// sentences were parsed with, as from a file (here the golden file of that grammar and sentence).
TEST(parseFormatos, gramaticaDeUmCano) {
    const fs::path pasta = fs::path(CALVISTO_CASOS) / "vistas" / "menino";
    std::string frase = leArquivo((pasta / "frase").string());
    frase.pop_back();
    PastaTemporaria saida;
    for (const char* forma : {"lfg", "gpsg"}) {
        SCOPED_TRACE(forma);
        const std::string comando = "cat '" + (pasta / "gramatica").string() + "' | '" +
                                    CALVISTO_PROGRAMA + "' parse /dev/stdin '" + frase +
                                    "' --format " + forma + " > '" + (saida / "saida") + "'";
        const int r = std::system(comando.c_str());
        ASSERT_TRUE(WIFEXITED(r));
        EXPECT_EQ(WEXITSTATUS(r), 0);
        EXPECT_EQ(leArquivo(saida / "saida"), "frase: " + frase + "\nanálises: 1\n" +
                                                  leArquivo((pasta / "esperado" / forma).string()) +
                                                  "\n");
    }
}
