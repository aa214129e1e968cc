// The built programs, run as a user runs them, for what only a real process shows: its standard
// streams, its environment, the libraries it loads and the Qt program it hands a window to.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "apoio/arquivos.h"

namespace fs = std::filesystem;

namespace {

const std::string calvisto = CALVISTO_PROGRAMA;
const std::string calvistoJanela = CALVISTO_PROGRAMA_QT;

struct Processo {
    int status;
    std::string erros;
};

// Runs comando under bash in pasta, with $P the program; what reaches stderr outside comando's
// own redirections is kept.
Processo executa(const PastaTemporaria& pasta, const std::string& programa,
                 const std::string& comando) {
    escreveArquivo(pasta / ".roda.sh", "P='" + programa + "'\n{ " + comando + "\n} 2>.erros\n");
    const int r = std::system(("cd '" + pasta.caminho().string() + "' && bash .roda.sh").c_str());
    Processo p{WIFEXITED(r) ? WEXITSTATUS(r) : -1, leArquivo(pasta / ".erros")};
    fs::remove(pasta / ".erros");
    return p;
}

const std::string semTela = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
const std::string linhaSemTela =
    "calvisto: não há tela para a janela (DISPLAY e WAYLAND_DISPLAY vazios); sem janela, use "
    "calvisto lfg|gpsg GRAMATICA ...\n";

}  // namespace

// Without a display neither program aborts in Qt: one line says so and points to the command
// line, whichever program is run, with or without a grammar.
TEST(programa, semTela) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", "s --> [a].\n");
    for (const std::string& programa : {calvisto, calvistoJanela}) {
        for (const char* args : {"", " g.pl"}) {
            SCOPED_TRACE(programa + args);
            const Processo p = executa(pasta, programa, semTela + "$P" + args);
            EXPECT_EQ(p.status, 1);
            EXPECT_EQ(p.erros, linhaSemTela);
        }
    }
    // QT_QPA_PLATFORM=xcb needs an X display as much as no choice does.
    const Processo p = executa(pasta, calvisto, semTela + "QT_QPA_PLATFORM=xcb $P g.pl");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.erros, linhaSemTela);
}

// calvisto starts the Qt program from its own folder; where it is missing that is a file error.
TEST(programa, semOProgramaQt) {
    PastaTemporaria pasta;
    fs::copy_file(calvisto, pasta / "calvisto");
    const Processo p = executa(pasta, pasta / "calvisto", "QT_QPA_PLATFORM=offscreen $P g.pl");
    EXPECT_EQ(p.status, 3);
    EXPECT_EQ(p.erros, "calvisto: " + pasta / "calvisto-janela" + ": No such file or directory\n");
}

TEST(programa, naoCarregaQt) {
    PastaTemporaria pasta;
    const Processo p = executa(pasta, calvisto, "ldd $P > libs && ! grep -i qt libs");
    EXPECT_EQ(p.status, 0) << leArquivo(pasta / "libs");
    EXPECT_NE(leArquivo(pasta / "libs").find("libc.so"), std::string::npos);
}

// The edges of the standard streams: a closed one is never taken by an output file, and a
// stream that fails is a file error.
TEST(programa, fluxosPadrao) {
    const std::string falha = "s --> a b.\n";
    struct Caso {
        const char* nome;
        std::string comando;
        int status;
        std::string erros;
        std::string transcricao;  // "-" when there is none
    };
    const Caso casos[] = {
        {"stderr fechado", "$P lfg g.pl --transcript t 2>&-", 1, "",
         "message\tGramática mal especificada.\n"},
        {"stdout e stdin fechados", "$P lfg g.pl --answers - --transcript t >&- <&-", 1, "?",
         "message\tGramática mal especificada.\n"},
        {"ajuda num disco cheio", "$P --help > /dev/full", 3,
         "calvisto: saída padrão: No space left on device\n", "-"},
        {"versão num disco cheio", "$P --version > /dev/full", 3,
         "calvisto: saída padrão: No space left on device\n", "-"},
        {"respostas de uma pasta", "$P lfg g.pl --answers - < .", 3,
         "calvisto: entrada padrão: Is a directory\n", "-"},
        {"saídas além do limite de tamanho", "(ulimit -f 1; $P lfg grande.pl)", 3,
         "calvisto: Estruturas: File too large\n", "-"},
        // A grammar from a pipe is read as it comes, as a file is: the limit meets the output.
        {"gramática de um cano além do limite", "cat grande.pl | (ulimit -f 1; $P lfg /dev/stdin)",
         3, "calvisto: Estruturas: File too large\n", "-"},
        {"gramática de um dispositivo sem fim", "timeout 20 $P lfg /dev/zero", 1,
         "/dev/zero:1:1: Gramática mal especificada.\n", "-"},
        {"respostas sem fim", "$P gpsg g.pl --answers /dev/zero --transcript t", 3,
         "calvisto: /dev/zero: linha de respostas com mais de 64 KiB\n", "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        escreveArquivo(pasta / "g.pl", falha);
        std::string grande;
        for (int i = 0; i < 20000; ++i) grande += "n --> [palavra" + std::to_string(i) + "].\n";
        escreveArquivo(pasta / "grande.pl", grande);
        const Processo p = executa(pasta, calvisto, c.comando);
        EXPECT_EQ(p.status, c.status);
        if (c.erros != "?") {
            EXPECT_EQ(p.erros, c.erros);
        }
        if (c.transcricao == "-") {
            EXPECT_FALSE(fs::exists(pasta / "t"));
        } else {
            EXPECT_EQ(leArquivo(pasta / "t"), c.transcricao);
        }
        EXPECT_EQ(leArquivo(pasta / "g.pl"), falha);
    }
}

// A grammar from a pipe is read into memory first: its fault lines say what the reader met, and
// an error names the grammar as the user gave it.
TEST(programa, gramaticaDeUmCano) {
    PastaTemporaria pasta;
    Processo p = executa(pasta, calvisto, "printf 's --> a b.' | $P lfg /dev/stdin");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.erros,
              "/dev/stdin:1:9: Gramática mal especificada. (falta \",\" entre os filhos)\n");
    p = executa(pasta, calvisto, "printf 'n --> [a].' | $P gpsg /dev/stdin");
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(leArquivo(pasta / "GPSG").find("<a,"), std::string::npos);
}

#if !defined(__SANITIZE_ADDRESS__)
// A grammar past the memory the process may take ends with a message and status 3, here under
// a limit set low, as the program sets it at the free memory. (AddressSanitizer needs far more
// address space than any such limit leaves.)
TEST(programa, gramaticaMaiorQueAMemoria) {
    PastaTemporaria pasta;
    const Processo p =
        executa(pasta, calvisto,
                "ulimit -v 200000; yes 'n --> [a].' | head -c 100000000 | $P lfg /dev/stdin");
    EXPECT_EQ(p.status, 3);
    EXPECT_EQ(p.erros,
              "calvisto: /dev/stdin: memória insuficiente para esta gramática e suas respostas\n");
}
#endif
