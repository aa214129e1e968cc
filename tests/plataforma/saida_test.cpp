#include "platform/saida.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "apoio/arquivos.h"
#include "platform/erro_arquivo.h"
#include "sistema_falho.h"

namespace {

constexpr size_t bloco = 64 * 1024;  // what Saida hands the system at a time

// Three and a half blocks of text made of every kind of piece, written to s when there is one;
// returns the bytes it must give.
std::string escreveTudo(Saida* s) {
    std::string esperado;
    for (int i = 0; esperado.size() < 3 * bloco + bloco / 2; ++i) {
        if (s != nullptr) {
            s->escreve("regra ");
            s->escreveInteiro(i - 5);
            s->escreveCaractere(' ');
            s->escreveLogico(i % 3 == 0);
            s->escreveCaractere('\n');
        }
        esperado += "regra " + std::to_string(i - 5) + " " + (i % 3 == 0 ? "TRUE" : "FALSE") + "\n";
    }
    return esperado;
}

TEST(saida, pecas) {
    PastaTemporaria pasta;
    Saida s(pasta / "f");
    s.escreve("a\xE7\n");
    s.escreve(std::string_view("\0b", 2));
    s.escreveInteiro(0);
    s.escreveInteiro(LLONG_MIN);
    s.escreveLogico(true);
    s.escreveLogico(false);
    s.fecha();
    s.fecha();  // a second close does nothing
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "f"),
                        std::string("a\xE7\n\0b", 5) + "0-9223372036854775808TRUEFALSE");
}

// Every byte reaches the file, in order, whatever the system takes at a time.
TEST(saida, escritasParciaisEInterrompidas) {
    struct Caso {
        const char* nome;
        int interrupcoes;
        size_t maximo;
    };
    const Caso casos[] = {
        {"parciais", 0, 1000},
        {"interrompidas", 3, SIZE_MAX},
        {"parciais e interrompidas", 200, 777},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        std::string esperado;
        {
            Armadas armadas;
            falhasEscrita().interrupcoes = c.interrupcoes;
            falhasEscrita().maximo = c.maximo;
            Saida s(pasta / "f");
            esperado = escreveTudo(&s);
            s.fecha();
            EXPECT_EQ(falhasEscrita().interrupcoes, 0);
        }
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "f"), esperado);
    }
}

// A full disk is one file error, reported once; what the system took before it stays.
TEST(saida, discoCheio) {
    PastaTemporaria pasta;
    const long long cabe = bloco + 1234;
    {
        Armadas armadas;
        falhasEscrita().restante = cabe;
        falhasEscrita().maximo = 5000;
        std::optional<Saida> s(std::in_place, pasta / "f");
        try {
            escreveTudo(&*s);
            s->fecha();
            FAIL() << "no error";
        } catch (const ErroArquivo& e) {
            EXPECT_EQ(e.arquivo(), pasta / "f");
            EXPECT_EQ(e.motivo(), "No space left on device");
        }
        // Dropping the file after the error tries nothing more.
        const int chamadas = falhasEscrita().chamadas;
        s.reset();
        EXPECT_EQ(falhasEscrita().chamadas, chamadas);
    }
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "f"), escreveTudo(nullptr).substr(0, cabe));
}

// The real thing, which root meets as well: /dev/full takes the open and refuses the bytes.
TEST(saida, devFull) {
    Saida s("/dev/full");
    s.escreve("s --> a.\n");
    try {
        s.fecha();
        FAIL() << "no error";
    } catch (const ErroArquivo& e) {
        EXPECT_EQ(e.arquivo(), "/dev/full");
        EXPECT_EQ(e.motivo(), "No space left on device");
    }
}

TEST(saida, pastaNoLugarDoArquivo) {
    PastaTemporaria pasta;
    try {
        Saida s(pasta.caminho().string());
        FAIL() << "opened a folder for writing";
    } catch (const ErroArquivo& e) {
        EXPECT_EQ(e.motivo(), "Is a directory");
    }
}

}  // namespace
