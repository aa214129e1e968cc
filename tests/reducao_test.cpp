#include "reduction/reducao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "platform/erro_arquivo.h"

namespace {

namespace fs = std::filesystem;
using Textos = std::vector<std::string>;

const std::string gramatica = "f --> sn, sv.\nsn --> det.\nsv --> v.\ndet --> [o].\nv --> [ri].\n";

// The names of the files in pasta, sorted.
Textos arquivosEm(const PastaTemporaria& pasta) {
    Textos nomes;
    for (const fs::directory_entry& e : fs::directory_iterator(pasta.caminho()))
        nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

using Comando =
    std::function<Desfecho(Gramatica&, const std::string&, const std::string&, Dialogos&)>;

// Whatever the spelling that reaches it, a grammar that is one of the command's outputs is never
// opened or written: one message, the store and every file as they were.
TEST(reducao, recusaSaidaQueEhAPropriaGramatica) {
    const Comando lfg = reduzLFG;
    const Comando gpsg = reduzGPSG;
    struct Caso {
        const char* nome;
        Comando comando;
        std::string saida;  // the output the grammar file is
        // Lays the grammar out in pasta and gives the path the command is called with.
        std::function<std::string(const PastaTemporaria&)> prepara;
    };
    const Caso casos[] = {
        {"LFG pelo mesmo caminho", lfg, "LFG", [](const PastaTemporaria& p) { return p / "LFG"; }},
        {"Estruturas na GPSG", gpsg, "Estruturas",
         [](const PastaTemporaria& p) { return p / "Estruturas"; }},
        {"GPSG por outra grafia da pasta", gpsg, "GPSG",
         [](const PastaTemporaria& p) {
             fs::create_directory(p.caminho() / "sub");
             return (p.caminho() / "sub" / ".." / "GPSG").string();
         }},
        {"LFG por um link simbolico", lfg, "LFG",
         [](const PastaTemporaria& p) {
             fs::create_directory(p.caminho() / "outra");
             fs::create_symlink(p.caminho() / "LFG", p.caminho() / "outra" / "g.pl");
             return p / "outra/g.pl";
         }},
        {"Estruturas por um link fisico", lfg, "Estruturas",
         [](const PastaTemporaria& p) {
             fs::create_directory(p.caminho() / "outra");
             fs::create_hard_link(p.caminho() / "Estruturas", p.caminho() / "outra" / "g.pl");
             return p / "outra/g.pl";
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        escreveArquivo(pasta / c.saida, gramatica);
        const std::string caminho = c.prepara(pasta);
        const Textos antes = arquivosEm(pasta);
        Gramatica g;
        g.nregras = 7;  // a store left by an earlier command
        DialogosRoteiro d;
        EXPECT_EQ(c.comando(g, caminho, pasta.caminho().string(), d), Desfecho::recusado);
        ASSERT_EQ(d.chamadas.size(), 1u);
        EXPECT_EQ(d.chamadas[0].tipo, DialogosRoteiro::Chamada::mensagem);
        EXPECT_EQ(d.chamadas[0].texto, "A redu\xE7\xE3o escreveria \"" + c.saida +
                                           "\" sobre a pr\xF3pria gram\xE1tica. Nada foi escrito.");
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / c.saida), gramatica);
        EXPECT_EQ(arquivosEm(pasta), antes);
        EXPECT_EQ(g.nregras, 7);
    }
}

// Only what the command writes counts: a grammar named after another command's output, or named
// like an output in another folder, is reduced.
TEST(reducao, gramaticaQueNaoEhSaidaDoComandoEhReduzida) {
    struct Caso {
        const char* nome;
        std::string arquivo;  // the grammar, inside the temporary folder
        std::string pasta;    // the output folder, inside the temporary folder
        bool lfg;
    };
    const Caso casos[] = {
        {"GPSG numa redu\xE7\xE3o LFG", "GPSG", "", true},
        {"LFG numa redu\xE7\xE3o GPSG", "LFG", "", false},
        {"LFG de outra pasta", "LFG", "saidas", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria raiz;
        fs::create_directories(raiz.caminho() / "saidas");
        escreveArquivo(raiz / c.arquivo, gramatica);
        const std::string pasta = (raiz.caminho() / c.pasta).string();
        Gramatica g;
        DialogosRoteiro d;
        Desfecho r = c.lfg ? reduzLFG(g, raiz / c.arquivo, pasta, d)
                           : reduzGPSG(g, raiz / c.arquivo, pasta, d);
        EXPECT_EQ(r, Desfecho::completo);
        EXPECT_TRUE(d.chamadas.empty() || !c.lfg);  // the GPSG questions come with No answers
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(raiz / c.arquivo), gramatica);
        EXPECT_TRUE(fs::exists(fs::path(pasta) / (c.lfg ? "LFG" : "GPSG")));
        EXPECT_TRUE(fs::exists(fs::path(pasta) / "Estruturas"));
    }
}

// After the LFG reduction the grammar may have been saved as "LFG": naming the schemas then asks
// nothing and writes nothing.
TEST(reducao, nomeiaEsquemasRecusaGramaticaSalvaComoSaida) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", gramatica);
    Gramatica g;
    DialogosRoteiro d;
    ASSERT_EQ(reduzLFG(g, pasta / "g.pl", pasta.caminho().string(), d), Desfecho::completo);
    const std::string estruturas = leArquivo(pasta / "Estruturas");
    fs::remove(pasta / "LFG");
    fs::rename(pasta / "g.pl", pasta / "LFG");

    d.respostas = {"suj", "pred"};
    EXPECT_FALSE(nomeiaEsquemas(g, pasta / "LFG", pasta.caminho().string(), d));
    ASSERT_EQ(d.chamadas.size(), 1u);
    EXPECT_EQ(d.chamadas[0].texto, mensagemSaidaSobreGramatica("LFG"));
    EXPECT_EQ(d.respostas.size(), 2u);
    EXPECT_EQ(g.esquemas[1][2], "esq1");
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "LFG"), gramatica);
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas"), estruturas);
}

// "Estruturas" follows a complete reading only; the reduction's own file is written either way.
TEST(reducao, estruturasSoDepoisDeUmaLeituraCompleta) {
    struct Caso {
        const char* nome;
        std::string texto;
        Desfecho desfecho;
    };
    const Caso casos[] = {
        {"completa", gramatica, Desfecho::completo},
        {"vazia", "", Desfecho::completo},
        {"falta o ponto", "f --> sn, sv", Desfecho::incompleto},
        {"coment\xE1rio", "% f\nf --> sn.\n", Desfecho::incompleto},
    };
    for (const Caso& c : casos) {
        for (bool lfg : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (lfg ? " LFG" : " GPSG"));
            PastaTemporaria pasta;
            escreveArquivo(pasta / "g.pl", c.texto);
            escreveArquivo(pasta / "Estruturas", "antiga");
            Gramatica g;
            DialogosRoteiro d;
            const std::string saidas = pasta.caminho().string();
            Desfecho r = lfg ? reduzLFG(g, pasta / "g.pl", saidas, d)
                             : reduzGPSG(g, pasta / "g.pl", saidas, d);
            EXPECT_EQ(r, c.desfecho);
            EXPECT_EQ(leArquivo(pasta / "Estruturas") != "antiga",
                      c.desfecho == Desfecho::completo);
            EXPECT_TRUE(fs::exists(pasta / (lfg ? "LFG" : "GPSG")));
        }
    }
}

// The reading alone, as the commands that only look at a grammar use it, writes nothing; a
// grammar that cannot be opened is a file error that leaves the store as it was.
TEST(reducao, leituraSemArquivosEGramaticaQueFalta) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g.pl", gramatica);
    const fs::path antes = fs::current_path();
    fs::current_path(pasta.caminho());
    Gramatica g;
    DialogosRoteiro d;
    EXPECT_TRUE(leGramatica(g, "g.pl", d));
    EXPECT_EQ(g.nregras, 3);
    EXPECT_EQ(g.esquemas[1][1], "sn");  // arranged: the schemas are numbered
    EXPECT_EQ(arquivosEm(pasta), Textos{"g.pl"});

    EXPECT_THROW(reduzLFG(g, "falta.pl", "", d), ErroArquivo);
    EXPECT_THROW(leGramatica(g, "falta.pl", d), ErroArquivo);
    EXPECT_EQ(g.nregras, 3);
    EXPECT_EQ(arquivosEm(pasta), Textos{"g.pl"});
    fs::current_path(antes);
}

}  // namespace
