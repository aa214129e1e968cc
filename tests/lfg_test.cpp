#include "lfg/lfg.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "platform/erro_arquivo.h"
#include "reduction/reducao.h"

namespace {

std::string espacos(size_t n) {
    return std::string(n, ' ');
}

const std::string secaoLexico = "\nL\xC9XICO:\n";  // "LÉXICO:"
const std::string semRegras = "REGRAS:\n\n" + secaoLexico;

// The example grammar: three categories with rules, three lexical ones, five schemas, and a
// pattern (N,P) merged from a daughter's variables and the head's constants.
const std::string exemplo =
    "f --> sn, sv.\n"
    "sn --> det, n(N,P).\n"
    "sv --> v.\n"
    "sv --> v, sn.\n"
    "sv --> v, sn, sn.\n"
    "det --> [o].\n"
    "n(pl,3) --> [gatos].\n"
    "v --> [dorme].\n";

const std::string lfgExemplo =
    "REGRAS:\n"
    "\n"
    "f -->      sn          sv     \n"
    "           i esq1 =!          i esq2 =!     \n"
    "\n"
    "sn -->      det          n     \n"
    "\n"
    "sv --> {     v     \n"
    "                v          sn     \n"
    "                                   i esq3 =!     \n"
    "\n"
    "                     v          sn          sn      }\n"
    "                i esq4 =!          i esq5 =!     \n"
    "\n"
    "\n"
    "L\xC9XICO:\n"
    "\n"
    "o: det, (i pred)=o\n"
    "\n"
    "gatos: n, (i pred)=gatos\n"
    "             (i N)=pl\n"
    "             (i P)=3\n"
    "\n"
    "dorme: v, (i pred)=dorme\n";

TEST(lfg, regras) {
    struct Caso {
        const char* nome;
        std::string gramatica;
        bool completa;
        std::string esperado;
    };
    const Caso casos[] = {
        {"exemplo", exemplo, true, lfgExemplo},
        {"gramatica vazia", "", true, semRegras},
        {"so regras lexicas", "det --> [o].\nn(pl) --> [gatos].\n", true,
         semRegras + "\no: det, (i pred)=o\n\ngatos: n, (i pred)=gatos\n" + espacos(13) +
             "(i pl)=pl\n"},
        // A fatal fault leaves the term order and the lexicon patterns empty: only the predicate
        // of each entry read before it.
        {"leitura interrompida", "n(pl) --> [gatos].\nsn --> det, n.\n..", false,
         semRegras + "\ngatos: n, (i pred)=gatos\n"},
        {"regra unica sem esquema", "sn --> det, n.\n", true,
         "REGRAS:\n\nsn -->      det          n     \n\n" + secaoLexico},
        {"regra unica com esquema", "f --> v, sn.\nsn --> n.\nv --> [ri].\n", true,
         "REGRAS:\n\n"
         "f -->      v          sn     \n" +
             espacos(22) + "i esq1 =!     \n\n" +
             "sn -->      n     \n\n"
             "\nL\xC9XICO:\n"
             "\nri: v, (i pred)=ri\n"},
        // The sort leaves the heads s, sn, s in that order: the two rules of s are still one
        // block, and the sn rule is written only under sn.
        {"cabecas s, sn, s", "s --> sn, sv.\nsn --> det, n.\ns --> sv.\n", true,
         "REGRAS:\n\n"
         "s --> {     sn          sv     \n" +
             espacos(12) + "i esq1 =!" + espacos(17) + "\n\n" + espacos(15) + "sv" + espacos(6) +
             "}\n\n" + "sn -->      det          n     \n\n" + secaoLexico},
        // The term order sv, f, sn is not the rule order f, sn, sv: every schema still stands
        // under the daughter it was numbered for.
        {"ordem dos termos sv, f, sn", "sv --> v, sn.\nf --> sn, sv.\nsn --> det, n.\n", true,
         "REGRAS:\n\n"
         "sv -->      v          sn     \n" +
             espacos(23) + "i esq3 =!     \n\n" + "f -->      sn          sv     \n" + espacos(11) +
             "i esq1 =!" + espacos(10) + "i esq2 =!     \n\n" +
             "sn -->      det          n     \n\n" + secaoLexico},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        Gramatica g;
        DialogosRoteiro d;
        EXPECT_EQ(leTexto(g, d, c.gramatica, pasta), c.completa);
        g.maior = "lixo";  // the writer relies on nothing its working line held
        gravaLFG(g, pasta.caminho().string());
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "LFG"), c.esperado);
    }
}

// The pairing of patterns with argument texts, on lexicon rows set by hand: some of these
// (a leading comma, more fields on one side) are rows a reading does not easily give.
TEST(lfg, lexico) {
    using Linhas = std::vector<std::array<std::string, 4>>;
    struct Caso {
        const char* nome;
        Linhas lexico;
        std::string esperado;
    };
    const std::string gatos = "\ngatos: n, (i pred)=gatos\n";
    const Caso casos[] = {
        {"padrao com mais campos",
         {{"n", "gatos", "N,P,G", "pl,3"}},
         gatos + espacos(13) + "(i N)=pl\n" + espacos(13) + "(i P)=3\n"},
        {"argumentos com mais campos",
         {{"n", "gatos", "N", "pl,3,x"}},
         gatos + espacos(13) + "(i N)=pl\n"},
        {"padrao vazio", {{"n", "gatos", "", "pl,3"}}, gatos},
        // The indent is written and nothing follows it: the next entry's LF ends the line, and
        // the last entry leaves the file ending in spaces.
        {"argumentos vazios",
         {{"n", "gatos", "N,P", ""}, {"v", "ri", "N", ""}},
         gatos + espacos(13) + "\nri: v, (i pred)=ri\n" + espacos(7)},
        // The leading comma writes the indent a second time and skips the x.
        {"padrao comecando por virgula",
         {{"n", "gatos", ",N", "xpl"}},
         gatos + espacos(26) + "(i N)=pl\n"},
        {"palavras de tres e quatro letras",
         {{"det", "ova", "G", "f"}, {"nome", "casa", "G", "f"}},
         "\nova: det, (i pred)=ova\n" + espacos(16) + "(i G)=f\n" +
             "\ncasa: nome, (i pred)=casa\n" + espacos(18) + "(i G)=f\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        Gramatica g;
        inicializa(g);
        g.nregras = 0;
        for (size_t i = 0; i < c.lexico.size(); ++i)
            for (int col = 0; col < 4; ++col) g.lexico.em(i + 1).em(col + 1) = c.lexico[i][col];
        g.nlex = static_cast<int32_t>(c.lexico.size()) + 1;
        gravaLFG(g, pasta.caminho().string());
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "LFG"), semRegras + c.esperado);
    }
}

TEST(lfg, pastaQueFaltaEhErroDeArquivo) {
    PastaTemporaria pasta;
    Gramatica g;
    inicializa(g);
    EXPECT_THROW(gravaLFG(g, pasta / "falta"), ErroArquivo);
}

const std::string caption = "Associa\xE7\xE3o de Esquemas \xE0 GPSG Gerada";  // "Associação ..."

// f, sn and sv head rules, v is lexical, n is in no table: four schemas, asked in this order.
const std::string nomeados = "f --> sn, sv.\nsv --> v, sn, sn.\nsn --> n.\nv --> [ri].\n";

TEST(esquemas, perguntaCadaEsquemaNaOrdemDaNumeracao) {
    PastaTemporaria pasta;
    Gramatica g;
    DialogosRoteiro d;
    ASSERT_TRUE(leTexto(g, d, nomeados, pasta));
    const std::string estruturas = leArquivo(pasta / "Estruturas");
    std::filesystem::remove(pasta / "Estruturas");

    // The fourth box finds no answer and is cancelled: it keeps its name.
    d.respostas = {"suj", "", "obj"};
    nomeiaEsquemas(g, pasta / "gramatica", pasta.caminho().string(), d);

    struct Pedido {
        std::string texto, padrao, resposta;
    };
    const std::vector<Pedido> esperados = {
        {" f --> \"sn\"  sv ", "esq1", "suj"},
        {" f --> sn  \"sv\" ", "esq2", ""},
        {" sv --> v  \"sn\"  sn ", "esq3", "obj"},
        {" sv --> v  sn  \"sn\" ", "esq4", "esq4"},
    };
    ASSERT_EQ(d.chamadas.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const DialogosRoteiro::Chamada& c = d.chamadas[i];
        EXPECT_EQ(c.tipo, DialogosRoteiro::Chamada::pedeTexto);
        EXPECT_EQ(c.titulo, caption);
        EXPECT_EQ(c.texto, esperados[i].texto);
        EXPECT_EQ(c.padrao, esperados[i].padrao);
        EXPECT_EQ(g.esquemas[i + 1][2], esperados[i].resposta);
    }
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas"), estruturas);
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "LFG"),
                        "REGRAS:\n\n"
                        "f -->      sn          sv     \n" +
                            espacos(11) + "i suj =!" + espacos(10) + "i  =!     \n\n" +
                            "sv -->      v          sn          sn     \n" + espacos(23) +
                            "i obj =!" + espacos(10) + "i esq4 =!     \n\n" +
                            "sn -->      n     \n\n" + "\nL\xC9XICO:\n\nri: v, (i pred)=ri\n");
}

// The rule of a, a lexical head, is never written, but its daughter took the first schema: the
// names given for the later daughters still show under those daughters.
TEST(esquemas, nomeFicaSobASuaFilha) {
    PastaTemporaria pasta;
    Gramatica g;
    DialogosRoteiro d;
    ASSERT_TRUE(leTexto(g, d,
                        "a --> sn.\na --> [ah].\nf --> sn, sv.\nsn --> det, n.\nsv --> v, sn.\n"
                        "v --> [ri].\n",
                        pasta));
    d.respostas = {"a1", "suj", "pred", "obj"};
    nomeiaEsquemas(g, pasta / "gramatica", pasta.caminho().string(), d);
    EXPECT_EQ(d.pedidos(), (std::vector<std::string>{" a --> \"sn\" ", " f --> \"sn\"  sv ",
                                                     " f --> sn  \"sv\" ", " sv --> v  \"sn\" "}));
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "LFG"),
                        "REGRAS:\n\n"
                        "f -->      sn          sv     \n" +
                            espacos(11) + "i suj =!" + espacos(10) + "i pred =!     \n\n" +
                            "sn -->      det          n     \n\n" +
                            "sv -->      v          sn     \n" + espacos(23) + "i obj =!     \n\n" +
                            "\nL\xC9XICO:\n\nah: a, (i pred)=ah\n\nri: v, (i pred)=ri\n");
}

TEST(esquemas, semEsquemasNaoPerguntaMasGrava) {
    PastaTemporaria pasta;
    Gramatica g;
    DialogosRoteiro d;
    ASSERT_TRUE(leTexto(g, d, "sn --> det, n.\nsv --> v.\ndet --> [o].\n", pasta));
    const std::string estruturas = leArquivo(pasta / "Estruturas");
    gravaLFG(g, pasta.caminho().string());
    const std::string lfg = leArquivo(pasta / "LFG");
    std::filesystem::remove(pasta / "Estruturas");
    std::filesystem::remove(pasta / "LFG");
    nomeiaEsquemas(g, pasta / "gramatica", pasta.caminho().string(), d);
    EXPECT_TRUE(d.chamadas.empty());
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas"), estruturas);
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "LFG"), lfg);
}

TEST(esquemas, novaReducaoTrazOsNomesPadrao) {
    PastaTemporaria pasta;
    Gramatica g;
    DialogosRoteiro d;
    ASSERT_TRUE(leTexto(g, d, exemplo, pasta));
    d.respostas = {"a", "b", "c", "d", "e"};
    nomeiaEsquemas(g, pasta / "gramatica", pasta.caminho().string(), d);
    ASSERT_EQ(g.esquemas[5][2], "e");

    ASSERT_TRUE(leTexto(g, d, exemplo, pasta));
    gravaLFG(g, pasta.caminho().string());
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(g.esquemas[n][2], "esq" + std::to_string(n));
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "LFG"), lfgExemplo);
}

// A failed "Estruturas" ends the command; the names already given stay in the table.
TEST(esquemas, pastaQueFaltaEhErroDeArquivo) {
    PastaTemporaria pasta;
    Gramatica g;
    DialogosRoteiro d;
    ASSERT_TRUE(leTexto(g, d, nomeados, pasta));
    d.respostas = {"suj"};
    EXPECT_THROW(nomeiaEsquemas(g, pasta / "gramatica", pasta / "falta", d), ErroArquivo);
    EXPECT_EQ(g.esquemas[1][2], "suj");
    EXPECT_EQ(g.esquemas[2][2], "esq2");
}

}  // namespace
