// Grammars as people write them for Prolog, beyond the notation the reader takes: each runs
// through both reductions from the command line, ends, and reports exactly the faults the reader
// finds, at the character where it stopped, saying what it met there; "Estruturas" is written only
// after a complete reading.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apoio/arquivos.h"
#include "cli/linha_comando.h"

namespace fs = std::filesystem;

namespace {

struct Caso {
    const char* nome;
    std::string gramatica;
    // Every fault in order: "LINE:COLUMN" and what stderr says the reader met there.
    std::vector<std::pair<std::string, std::string>> falhas;
    std::string lfg = {};   // when not empty, the whole "LFG" file
    std::string gpsg = {};  // when not empty, the whole "GPSG" file
};

const std::string regrasVazias = "REGRAS:\n\n\nL\xC9XICO:\n";
const std::string gpsgVazio = "REGRAS ID:\n\n\nREGRAS LP:\n\nSUBCAT < ~SUBCAT\n\nL\xC9XICO:";

// Both questions of the GPSG reduction, answered No because no answers are given.
const std::string perguntasGPSG =
    "question\tDeseja identificar os n\xC3\xBA"
    "cleos dos termos?\tno\n"
    "question\tDeseja identificar as classes de palavras?\tno\n";

const std::string mensagem = "Gram\xC3\xA1tica mal especificada.";

const std::vector<Caso> casos = {
    // Comments: the reader has none, so a comment is a rule that does not begin with a head.
    {"comentarioDeLinhaNoInicio",
     "% gramatica\ns --> a.\n",
     {{"1:1", "comentário: \"%\" não é aceito numa regra"}},
     regrasVazias},
    {"comentarioDeLinhaAposRegra",
     "s --> a. % fim\n",
     {{"1:10", "comentário: \"%\" não é aceito numa regra"}},
     regrasVazias},
    // A lone last character after the last rule is never looked at.
    {"umCaractereNoFim", "s --> a.\n%", {}, "REGRAS:\n\ns -->      a     \n\n\nL\xC9XICO:\n"},
    {"comentarioDeBloco",
     "/* regras */\ns --> a.\n",
     {{"1:1", "comentário: \"/*\" não é aceito numa regra"}},
     regrasVazias},
    {"comentarioDeBlocoAposRegra",
     "s --> a. /* fim */\n",
     {{"1:10", "comentário: \"/*\" não é aceito numa regra"}}},
    // Directives and clauses.
    {"diretivaNoInicio",
     ":- use_module(library(dcg/basics)).\ns --> a.\n",
     {{"1:1", "\":-\" não é aceito: só regras com \"-->\""}},
     regrasVazias},
    {"diretivaNoFim",
     "s --> a.\n:- initialization(main).\n",
     {{"2:1", "\":-\" não é aceito: só regras com \"-->\""}}},
    {"clausula", "s(X) :- true.\n", {{"1:6", "\":-\" não é aceito: só regras com \"-->\""}}},
    // Goals in braces, alternatives, pushback.
    {"chavesAposVirgula",
     "s --> a, {write(x)}, b.\n",
     {{"1:10", "código Prolog entre chaves não é aceito"}},
     {},
     "REGRAS ID:\n\ns  -->  a  \n\nREGRAS LP:\n\nSUBCAT < ~SUBCAT\n\nL\xC9XICO:"},
    {"chavesAposSeta", "s --> {true}, a.\n", {{"1:7", "código Prolog entre chaves não é aceito"}}},
    {"chavesAposPalavra",
     "n --> [casa], {true}.\n",
     {{"1:13", "só \".\" pode vir depois de \"]\", encontrado \",\""}},
     "REGRAS:\n\n\nL\xC9XICO:\n\ncasa: n, (i pred)=casa\n"},
    {"alternativa", "s --> a | b.\n", {{"1:9", "alternativas com \"|\" não são aceitas"}}},
    {"pushback",
     "s, [a] --> b.\n",
     {{"1:2", "esperado \"-->\" depois da cabeça, encontrado \",\""}}},
    // Quoted atoms, strings, variables where a category should stand.
    {"atomoCitadoDaughter", "s --> 'Frase'.\n", {{"1:7", "aspas não são aceitas numa regra"}}},
    {"atomoCitadoCabeca", "'s' --> a.\n", {{"1:1", "aspas não são aceitas numa regra"}}},
    // The word ends at the quote: ] is missing (goes on), then . is missing (ends).
    {"atomoCitadoPalavra",
     "n --> ['S\xC3\xA3o Paulo'].\n",
     {{"1:8", "palavra entre aspas não é aceita"}, {"1:8", "palavra entre aspas não é aceita"}},
     "REGRAS:\n\n\nL\xC9XICO:\n\n: n, (i pred)=\n"},
    {"cadeia", "s --> \"abc\".\n", {{"1:7", "aspas não são aceitas numa regra"}}},
    {"variavelComoFilha",
     "s --> X.\n",
     {{"1:7", "um nome começa com letra minúscula, não com \"X\""}}},
    // Several words in one bracket: the first word is kept.
    {"palavrasComVirgula",
     "n --> [bom, dia].\n",
     {{"1:11", "mais de uma palavra entre colchetes"},
      {"1:11", "mais de uma palavra entre colchetes"}},
     "REGRAS:\n\n\nL\xC9XICO:\n\nbom: n, (i pred)=bom\n",
     // The lexical rule's head stays in the first row, which a stopped reading leaves as rule 1.
     "REGRAS ID:\n\nn  -->  \n\nREGRAS LP:\n\nSUBCAT < ~SUBCAT\n\nL\xC9XICO:\n\n<bom,\nn,\nbom'>"},
    {"palavrasComBranco",
     "n --> [bom dia].\n",
     {{"1:12", "mais de uma palavra entre colchetes"},
      {"1:12", "mais de uma palavra entre colchetes"}}},
    // Nested terms in arguments: the list does not close at the inner "(".
    {"termoAninhadoFilha",
     "s --> sn(f(X)), sv.\n",
     {{"1:11", "termo dentro de argumento"}, {"1:11", "termo dentro de argumento"}},
     regrasVazias,
     "REGRAS ID:\n\ns  -->  sn  \n\nREGRAS LP:\n\nSUBCAT < ~SUBCAT\n\nL\xC9XICO:"},
    {"termoAninhadoCabeca",
     "sn(f(X)) --> n.\n",
     {{"1:5", "termo dentro de argumento"}, {"1:5", "termo dentro de argumento"}}},
    // Tabs are not blanks: the fault of the place where one stands.
    {"tabAntesDaSeta",
     "s\t--> a.\n",
     {{"1:2", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabNoInicio",
     "\ts --> a.\n",
     {{"1:1", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabAposSeta",
     "s -->\ta.\n",
     {{"1:6", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabAposVirgula",
     "s --> a,\tb.\n",
     {{"1:9", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabAntesDoPonto",
     "s --> a\t.\n",
     {{"1:8", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabNosArgumentos",
     "s(\tN) --> a.\n",
     {{"1:3", "tabulação: só espaço e quebra de linha separam os termos"},
      {"1:3", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabNaSeta",
     "s -\t-> a.\n",
     {{"1:4", "tabulação: só espaço e quebra de linha separam os termos"},
      {"1:4", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabNosColchetes",
     "n --> [\tcasa].\n",
     {{"1:8", "tabulação: só espaço e quebra de linha separam os termos"},
      {"1:8", "tabulação: só espaço e quebra de linha separam os termos"}}},
    {"tabNaIndentacao",
     "sv -->\n\tv,\n\tsn.\n",
     {{"2:1", "tabulação: só espaço e quebra de linha separam os termos"}}},
    // A byte-order mark is three bytes that begin no name.
    {"marcaDeOrdem",
     "\xEF\xBB\xBFs --> a.\n",
     {{"1:1", "marca de ordem de bytes (BOM) do UTF-8 no início do arquivo"}},
     regrasVazias,
     gpsgVazio},
    // Nothing to read: no fault, and "Estruturas" is the empty grammar's dump.
    {"vazio", "", {}, regrasVazias, gpsgVazio},
    {"soBrancos", "  \n\r\n  \n", {}, regrasVazias, gpsgVazio},
};

void PrintTo(const Caso& caso, std::ostream* os) {
    *os << caso.nome;
}

struct Execucao {
    int status;
    std::string erros;
};

Execucao executa(const std::vector<std::string>& args) {
    std::istringstream entrada;
    std::ostringstream saida;
    std::ostringstream erros;
    const int status = executaLinhaComando(args, entrada, saida, erros, false);
    return {status, erros.str()};
}

}  // namespace

class Prolog : public ::testing::TestWithParam<Caso> {};

TEST_P(Prolog, ambasAsReducoes) {
    const Caso& caso = GetParam();
    for (const std::string reducao : {"lfg", "gpsg"}) {
        SCOPED_TRACE(reducao);
        PastaTemporaria pasta;
        const std::string gramatica = pasta / "g.pl";
        escreveArquivo(gramatica, caso.gramatica);
        const Execucao r = executa(
            {reducao, gramatica, "--dir", pasta.caminho().string(), "--transcript", pasta / "t"});

        std::string erros;
        std::string transcricao;
        for (const auto& [onde, descricao] : caso.falhas) {
            erros += gramatica + ":" + onde + ": " + mensagem + " (" + descricao + ")\n";
            transcricao += "message\t" + mensagem + "\n";
        }
        if (reducao == "gpsg") transcricao += perguntasGPSG;
        EXPECT_EQ(r.erros, erros);
        EXPECT_EQ(r.status, caso.falhas.empty() ? status::ok : status::falhas);
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "t"), transcricao);

        // Only a reading that reached the end arranges the store and dumps it. Every case here
        // that has faults ends on one that stops the reading.
        const bool completa = caso.falhas.empty();
        EXPECT_EQ(fs::exists(pasta / "Estruturas"), completa);
        if (completa && caso.gramatica.find_first_not_of(" \r\n") == std::string::npos) {
            EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "Estruturas"),
                                "REGRAS de produ\xE7\xE3o:\n\n\nVETOR de verifica\xE7\xE3o:\n\n"
                                "ORDEM dos termos:\n\nLEX - itens lexicais:\n\n");
        }
        const std::string saida = reducao == "lfg" ? "LFG" : "GPSG";
        const std::string esperado = reducao == "lfg" ? caso.lfg : caso.gpsg;
        ASSERT_TRUE(fs::is_regular_file(pasta / saida));
        if (!esperado.empty()) {
            EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / saida), esperado);
        }
        EXPECT_FALSE(fs::exists(pasta / (reducao == "lfg" ? "GPSG" : "LFG")));
        EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(gramatica), caso.gramatica);
    }
}

INSTANTIATE_TEST_SUITE_P(casos, Prolog, ::testing::ValuesIn(casos),
                         [](const auto& info) { return std::string(info.param.nome); });

// Lines ended by CR LF read exactly as lines ended by LF: every file written is the same.
TEST(PrologFimDeLinha, crlfComoLf) {
    const std::string lf =
        "s --> sn(N), sv(N).\nsn(N) --> det(N),\n    n(N).\nsv(N) --> v(N).\n"
        "det(sing) --> [o].\nn(sing) --> [menino].\nv(sing) --> [corre].\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string reducao : {"lfg", "gpsg"}) {
        SCOPED_TRACE(reducao);
        PastaTemporaria a;
        PastaTemporaria b;
        escreveArquivo(a / "g", lf);
        escreveArquivo(b / "g", crlf);
        const Execucao ra = executa({reducao, a / "g", "--dir", a.caminho().string()});
        const Execucao rb = executa({reducao, b / "g", "--dir", b.caminho().string()});
        EXPECT_EQ(ra.status, status::ok) << ra.erros;
        EXPECT_EQ(rb.status, status::ok) << rb.erros;
        const std::string saida = reducao == "lfg" ? "LFG" : "GPSG";
        for (const std::string& arquivo : {std::string("Estruturas"), saida}) {
            const std::string conteudo = leArquivo(a / arquivo);
            EXPECT_NE(conteudo.find("sn"), std::string::npos) << arquivo;
            EXPECT_EQ(conteudo.find('\r'), std::string::npos) << arquivo;
            EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(b / arquivo), conteudo) << arquivo;
        }
    }
}
