#include "platform/entrada.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "platform/erro_arquivo.h"
#include "sistema_falho.h"

namespace {

constexpr size_t bloco = 64 * 1024;  // what Entrada asks the system for at a time

struct Lido {
    char c;
    int linha, coluna;
    long long deslocamento;
    bool operator==(const Lido&) const = default;
};

std::ostream& operator<<(std::ostream& s, const Lido& l) {
    return s << int(static_cast<unsigned char>(l.c)) << "@" << l.linha << ":" << l.coluna << "+"
             << l.deslocamento;
}

// Every byte handed out up to the first 26, with its position, then the 26 and the position it
// reports: just past the last byte read.
std::vector<Lido> leTudo(Entrada& e) {
    std::vector<Lido> lidos;
    for (;;) {
        char c = e.le();
        Posicao p = e.posicao();
        lidos.push_back({c, p.linha, p.coluna, p.deslocamento});
        if (c == Entrada::fimDeArquivo) return lidos;
    }
}

TEST(entrada, posicoes) {
    struct Caso {
        const char* nome;
        std::string bytes;
        std::vector<Lido> esperado;
    };
    const Caso casos[] = {
        {"vazio", "", {{26, 1, 1, 0}}},
        {"LF", "a\nb", {{'a', 1, 1, 0}, {'\n', 1, 2, 1}, {'b', 2, 1, 2}, {26, 2, 2, 3}}},
        {"CR sozinho termina a linha",
         "a\rb",
         {{'a', 1, 1, 0}, {'\r', 1, 2, 1}, {'b', 2, 1, 2}, {26, 2, 2, 3}}},
        {"CR LF conta uma linha",
         "a\r\nb",
         {{'a', 1, 1, 0}, {'\r', 1, 2, 1}, {'\n', 1, 3, 2}, {'b', 2, 1, 3}, {26, 2, 2, 4}}},
        {"LF CR conta duas",
         "\n\rb",
         {{'\n', 1, 1, 0}, {'\r', 2, 1, 1}, {'b', 3, 1, 2}, {26, 3, 2, 3}}},
        {"CR no fim", "a\r", {{'a', 1, 1, 0}, {'\r', 1, 2, 1}, {26, 2, 1, 2}}},
        // Nothing after a code 26 is read, and the position stays on it.
        {"codigo 26 no meio",
         "a\x1a"
         "b\n",
         {{'a', 1, 1, 0}, {26, 1, 2, 1}}},
        {"codigo 26 no comeco",
         "\x1a"
         "a",
         {{26, 1, 1, 0}}},
        {"byte alto e NUL",
         std::string("\xE7\0", 2),
         {{'\xE7', 1, 1, 0}, {'\0', 1, 2, 1}, {26, 1, 3, 2}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Entrada e = Entrada::deBytes(c.bytes);
        EXPECT_EQ(leTudo(e), c.esperado);
        // The end is sticky: asking again hands out 26 at the same place.
        EXPECT_TRUE(e.fim());
        EXPECT_EQ(e.le(), Entrada::fimDeArquivo);
        EXPECT_EQ(e.posicao().deslocamento, c.esperado.back().deslocamento);
    }
}

// A file read from disk gives what the same bytes give from memory, byte for byte and position
// for position, whatever the system hands out at a time: line ends that straddle two blocks,
// short counts such as a pipe's, and reads interrupted by a signal.
TEST(entrada, arquivoComoMemoria) {
    // CR LF split between the first block and the second, a lone CR closing the second, then
    // CR LF right at the start of the fourth.
    std::string bytes(bloco - 1, 'a');
    bytes += "\r\n";
    bytes += std::string(bloco - 2, 'b');
    bytes += "\rc";
    bytes += std::string(bloco - 1, 'd');
    bytes += "\r\ne\n";
    ASSERT_EQ(bytes[bloco - 1], '\r');
    ASSERT_EQ(bytes[2 * bloco - 1], '\r');
    ASSERT_EQ(bytes.substr(3 * bloco, 2), "\r\n");

    Entrada memoria = Entrada::deBytes(bytes);
    const std::vector<Lido> esperado = leTudo(memoria);
    ASSERT_EQ(esperado.size(), bytes.size() + 1);
    EXPECT_EQ(esperado.back(), (Lido{26, 5, 1, static_cast<long long>(bytes.size())}));

    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", bytes);
    struct Caso {
        const char* nome;
        int interrupcoes;
        size_t maximo;
    };
    const Caso casos[] = {
        {"blocos inteiros", 0, SIZE_MAX},
        {"pedacos curtos", 0, 4093},
        {"interrompido por sinais", 3, SIZE_MAX},
        {"curtos e interrompidos", 200, 1000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Armadas armadas;
        falhasLeitura().interrupcoes = c.interrupcoes;
        falhasLeitura().maximo = c.maximo;
        Entrada e(pasta / "g");
        EXPECT_EQ(leTudo(e), esperado);
        e.fecha();
        EXPECT_EQ(falhasLeitura().interrupcoes, 0);  // every armed fault was met
    }
}

TEST(entrada, errosDeArquivo) {
    PastaTemporaria pasta;
    try {
        Entrada e(pasta / "falta");
        FAIL() << "opened";
    } catch (const ErroArquivo& erro) {
        EXPECT_EQ(erro.arquivo(), pasta / "falta");
        EXPECT_EQ(erro.motivo(), "No such file or directory");
    }
    // A folder opens for reading, as it does for root too; the read is what fails.
    Entrada e(pasta.caminho().string());
    try {
        e.le();
        FAIL() << "read a folder";
    } catch (const ErroArquivo& erro) {
        EXPECT_EQ(erro.arquivo(), pasta.caminho().string());
        EXPECT_EQ(erro.motivo(), "Is a directory");
    }
}

TEST(entrada, arquivoInteiro) {
    // Code 26 ends what Entrada hands out, not the file: the whole-file read keeps what follows.
    std::string bytes(2 * bloco + 7, 'a');
    bytes[bloco - 1] = '\r';
    bytes[bloco] = '\n';
    bytes[bloco + 3] = 26;
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", bytes);
    {
        Armadas armadas;
        falhasLeitura().interrupcoes = 5;
        falhasLeitura().maximo = 1000;
        EXPECT_EQ(bytesDoArquivo(pasta / "g"), bytes);
        EXPECT_EQ(falhasLeitura().interrupcoes, 0);
    }
    escreveArquivo(pasta / "vazio", "");
    EXPECT_EQ(bytesDoArquivo(pasta / "vazio"), "");

    struct Caso {
        const char* nome;
        std::string arquivo;
        const char* motivo;
    };
    const Caso casos[] = {
        {"um arquivo que falta", pasta / "falta", "No such file or directory"},
        {"uma pasta", pasta.caminho().string(), "Is a directory"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            bytesDoArquivo(c.arquivo);
            ADD_FAILURE() << "read";
        } catch (const ErroArquivo& erro) {
            EXPECT_EQ(erro.arquivo(), c.arquivo);
            EXPECT_EQ(erro.motivo(), c.motivo);
        }
    }
}

}  // namespace
