// File faults met by the command line: each ends the command with status 3 and the file and
// reason on stderr, at the step that failed, with the steps before it done, and leaves the
// grammar file as it was.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/gramaticas.h"
#include "cli/linha_comando.h"

namespace fs = std::filesystem;

namespace {

const std::string perguntaNucleos =
    "question\tDeseja identificar os n\xC3\xBA"
    "cleos dos termos?\tno\n";
const std::string perguntaClasses = "question\tDeseja identificar as classes de palavras?\tno\n";

struct Resultado {
    int status;
    std::string erros;
};

Resultado roda(const std::vector<std::string>& args) {
    std::istringstream entrada;
    std::ostringstream saida;
    std::ostringstream erros;
    const int status = executaLinhaComando(args, entrada, saida, erros, false);
    return {status, erros.str()};
}

std::string linhaDeErro(const std::string& arquivo, const std::string& motivo) {
    return "calvisto: " + arquivo + ": " + motivo + "\n";
}

// "Estruturas" as a run with nothing in its way writes it.
std::string estruturasDe(const std::string& gramatica) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", gramatica);
    const Resultado r = roda({"lfg", pasta / "g", "--dir", pasta.caminho().string()});
    EXPECT_EQ(r.status, status::ok) << r.erros;
    return leArquivo(pasta / "Estruturas");
}

// An output whose name is taken: by a folder, or by a link to a full disk.
enum class Obstaculo { pasta, discoCheio };

struct Bloqueio {
    const char* reducao;
    const char* arquivo;      // the output whose name is taken
    bool estruturasEscritas;  // the step before it wrote "Estruturas"
    std::string transcricao;  // the questions asked before the command stopped
};

void confereBloqueio(Obstaculo obstaculo, const std::string& motivo) {
    const std::string estruturas = estruturasDe(gramaticaMenino);
    // When "GPSG" cannot be created no question is asked. On a full disk the file is created,
    // and this small one fails only when it is closed, after its questions.
    const std::string perguntasDisco =
        obstaculo == Obstaculo::pasta ? std::string() : perguntaNucleos + perguntaClasses;
    const std::vector<Bloqueio> casos = {
        {"lfg", "Estruturas", false, ""},
        {"gpsg", "Estruturas", false, ""},
        {"lfg", "LFG", true, ""},
        {"gpsg", "GPSG", true, perguntasDisco},
    };
    for (const Bloqueio& caso : casos) {
        SCOPED_TRACE(std::string(caso.reducao) + " " + caso.arquivo);
        PastaTemporaria pasta;
        PastaTemporaria fora;
        escreveArquivo(pasta / "g.pl", gramaticaMenino);
        if (obstaculo == Obstaculo::pasta) {
            fs::create_directory(pasta / caso.arquivo);
        } else {
            fs::create_symlink("/dev/full", pasta / caso.arquivo);
        }
        const Resultado r = roda({caso.reducao, pasta / "g.pl", "--dir", pasta.caminho().string(),
                                  "--transcript", fora / "t"});
        EXPECT_EQ(r.status, status::arquivo);
        EXPECT_EQ(r.erros, linhaDeErro(pasta / caso.arquivo, motivo));
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(fora / "t"), caso.transcricao);

        const std::string nomeEstruturas = pasta / "Estruturas";
        if (caso.estruturasEscritas) {
            EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(nomeEstruturas), estruturas);
        } else if (obstaculo == Obstaculo::pasta) {
            EXPECT_TRUE(fs::is_empty(nomeEstruturas));
        }
        // The writer after the step that failed never ran.
        const std::string saida = std::string(caso.reducao) == "lfg" ? "LFG" : "GPSG";
        if (saida != caso.arquivo) {
            EXPECT_FALSE(fs::exists(pasta / saida));
        }
        EXPECT_FALSE(fs::exists(pasta / (saida == "LFG" ? "GPSG" : "LFG")));
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "g.pl"), gramaticaMenino);
    }
}

}  // namespace

// A grammar that cannot be read ends the command before anything is written or asked. Every
// case but the permissions one is met by root as well, as when CI runs the tests.
TEST(falhasDeArquivo, gramaticaIlegivel) {
    const bool root = ::geteuid() == 0;
    struct Caso {
        const char* nome;
        std::string caminho;  // the grammar, in the folder
        const char* motivo;
        bool rootLe;  // root reads it all the same
    };
    const Caso casos[] = {
        // A folder opens but gives no bytes.
        {"pasta", "g.pl", "Is a directory", false},
        {"caminho que passa por um arquivo", "arquivo/g.pl", "Not a directory", false},
        {"ciclo de links", "ciclo", "Too many levels of symbolic links", false},
        {"link para nada", "solto", "No such file or directory", false},
        {"sem permissao", "fechado.pl", "Permission denied", true},
    };
    for (const Caso& c : casos) {
        for (const std::string reducao : {"lfg", "gpsg"}) {
            SCOPED_TRACE(std::string(c.nome) + " " + reducao);
            if (c.rootLe && root) continue;  // no fault to meet
            PastaTemporaria pasta;
            fs::create_directory(pasta / "g.pl");
            escreveArquivo(pasta / "arquivo", gramaticaMenino);
            fs::create_symlink("ciclo", pasta / "ciclo");
            fs::create_symlink("nada", pasta / "solto");
            escreveArquivo(pasta / "fechado.pl", gramaticaMenino);
            fs::permissions(pasta / "fechado.pl", fs::perms::none);
            PastaTemporaria fora;
            const Resultado r = roda({reducao, pasta / c.caminho, "--dir", pasta.caminho().string(),
                                      "--transcript", fora / "t"});
            fs::permissions(pasta / "fechado.pl", fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(r.status, status::arquivo);
            EXPECT_EQ(r.erros, linhaDeErro(pasta / c.caminho, c.motivo));
            EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(fora / "t"), "");
            for (const char* saida : {"Estruturas", "LFG", "GPSG"}) {
                EXPECT_FALSE(fs::exists(pasta / saida)) << saida;
            }
            EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "arquivo"), gramaticaMenino);
            EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "fechado.pl"), gramaticaMenino);
        }
    }
}

TEST(falhasDeArquivo, saidaTomadaPorPasta) {
    confereBloqueio(Obstaculo::pasta, "Is a directory");
}

TEST(falhasDeArquivo, saidaEmDiscoCheio) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    confereBloqueio(Obstaculo::discoCheio, "No space left on device");
}

// A "GPSG" too long to stay in memory until it is closed fails while its first sections are
// written, so the word-class question, which comes after them, is never asked.
TEST(falhasDeArquivo, discoCheioParaAsPerguntas) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    std::string gramatica = "s --> abcdefghij";
    for (int i = 1; i < 20000; ++i) gramatica += ", abcdefghij";
    gramatica += ".\n";
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", gramatica);
    fs::create_symlink("/dev/full", pasta / "GPSG");
    const Resultado r = roda(
        {"gpsg", pasta / "g.pl", "--dir", pasta.caminho().string(), "--transcript", pasta / "t"});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_EQ(r.erros, linhaDeErro(pasta / "GPSG", "No space left on device"));
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "t"), perguntaNucleos);
    const std::string inicio = "REGRAS de produ\xE7\xE3o:\ns abcdefghij abcdefghij ";
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas").substr(0, inicio.size()),
                        inicio);
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "g.pl"), gramatica);
}

namespace {

// The command run in a child process whose own view of the file system has pasta mounted
// read-only, the way to take write permission from root. nullopt with the reason when the
// system does not allow it.
std::optional<Resultado> rodaSemEscrita(const std::vector<std::string>& args,
                                        const std::string& pasta, std::string& porque) {
    int tubo[2];
    if (::pipe(tubo) != 0) {
        porque = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    const pid_t filho = ::fork();
    if (filho < 0) {
        porque = std::string("fork: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (filho == 0) {
        ::close(tubo[0]);
        auto conta = [&](const std::string& texto) {
            size_t feito = 0;
            while (feito < texto.size()) {
                const ssize_t n = ::write(tubo[1], texto.data() + feito, texto.size() - feito);
                if (n <= 0) break;
                feito += static_cast<size_t>(n);
            }
        };
        auto recusa = [&](const char* passo) {
            conta(std::string("E") + passo + ": " + std::strerror(errno));
            ::_exit(0);
        };
        if (::unshare(CLONE_NEWNS) != 0) recusa("unshare");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) recusa("mount");
        if (::mount(pasta.c_str(), pasta.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            recusa("mount --bind");
        }
        if (::mount(nullptr, pasta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            recusa("mount -o remount,ro");
        }
        const Resultado r = roda(args);
        conta("R" + std::to_string(r.status) + "\n" + r.erros);
        ::_exit(0);
    }
    ::close(tubo[1]);
    std::string resposta;
    char pedaco[4096];
    ssize_t n;
    while ((n = ::read(tubo[0], pedaco, sizeof pedaco)) > 0) resposta.append(pedaco, n);
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    if (resposta.empty() || resposta[0] != 'R') {
        porque = resposta.empty() ? "the child process gave no answer" : resposta.substr(1);
        return std::nullopt;
    }
    const size_t fim = resposta.find('\n');
    return Resultado{std::stoi(resposta.substr(1, fim - 1)), resposta.substr(fim + 1)};
}

}  // namespace

// A working directory where nothing can be written: the first output fails to be created, so
// nothing is written, and the grammar in it is still whole.
TEST(falhasDeArquivo, pastaSemPermissaoDeEscrita) {
    const bool root = ::geteuid() == 0;
    for (const std::string reducao : {"lfg", "gpsg"}) {
        SCOPED_TRACE(reducao);
        PastaTemporaria pasta;
        PastaTemporaria fora;
        escreveArquivo(pasta / "g.pl", gramaticaMenino);
        const std::vector<std::string> args = {
            reducao, pasta / "g.pl", "--transcript", fora / "t", "--dir", pasta.caminho().string()};
        std::optional<Resultado> r;
        std::string motivo;
        if (root) {
            std::string porque;
            r = rodaSemEscrita(args, pasta.caminho().string(), porque);
            if (!r) {
                GTEST_SKIP() << "root ignores permissions, and a read-only mount is not "
                                "allowed here ("
                             << porque << ")";
            }
            motivo = "Read-only file system";
        } else {
            fs::permissions(pasta.caminho(), fs::perms::owner_read | fs::perms::owner_exec);
            r = roda(args);
            fs::permissions(pasta.caminho(), fs::perms::owner_all);
            motivo = "Permission denied";
        }
        EXPECT_EQ(r->status, status::arquivo);
        EXPECT_EQ(r->erros, linhaDeErro(pasta / "Estruturas", motivo));
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(fora / "t"), "");
        std::vector<std::string> presentes;
        for (const auto& entrada : fs::directory_iterator(pasta.caminho())) {
            presentes.push_back(entrada.path().filename().string());
        }
        EXPECT_EQ(presentes, std::vector<std::string>{"g.pl"});
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "g.pl"), gramaticaMenino);
    }
}
