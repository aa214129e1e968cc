// What the reader says it met at each kind of fault, as the terminal prints it after the message:
// from where it stands in the rule and the bytes at the fault, once per report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar/leitor.h"
#include "platform/entrada.h"

namespace {

// Turns each fault into one "line:column: description" string, in the order reported. The message
// text that comes with a fault is dropped, and plain messages leave no entry, so an empty vector
// means that no fault was reported.
class Coleta : public Relatos {
public:
    void mensagem(const std::string&) override {}
    void falha(const std::string&, Posicao onde, const std::string& descricao) override {
        linhas.push_back(std::to_string(onde.linha) + ":" + std::to_string(onde.coluna) + ": " +
                         descricao);
    }
    std::vector<std::string> linhas;
};

// Reads the text with one of the two readers and returns only the faults: frases picks the
// sentence commands' reader, otherwise the text goes through analisa as a grammar. The rules read
// and analisa's result are discarded. The Gramatica is built anew on each call, so argument counts
// seen in one text, such as a(x), cannot clash with a(x,y) in another.
std::vector<std::string> descricoes(const std::string& texto, bool frases) {
    Coleta coleta;
    if (frases) {
        std::vector<RegraLida> lidas;
        leRegrasParaFrases(texto, "g.pl", lidas, coleta);
    } else {
        Gramatica g;
        Entrada entrada = Entrada::deBytes(texto);
        inicializa(g);
        analisa(g, entrada, coleta);
    }
    return coleta.linhas;
}

}  // namespace

TEST(descricaoFalha, cadaLugarDaRegra) {
    struct Caso {
        const char* texto;
        // Compared whole, so the number and order of reports matter: a fault reported twice must
        // be listed twice.
        std::vector<std::string> esperadas;
    };
    // The position is that of the byte where reading stopped, after blanks and line breaks are
    // skipped. A rule missing its final "." is therefore reported at the next rule, 2:1, or one
    // column past the end when the text stops: "s --> a, b" has 10 characters and gives 1:11. A
    // differing argument count is noticed only after the list closes, so "t --> a(x,y)." gives
    // column 13, the "." itself. The letter ã is described alike whether it arrives as UTF-8 or as
    // the single byte E3. A hex escape takes in every hex digit after it, so text starting with a
    // to f cannot directly follow one in the same literal.
    const Caso casos[] = {
        {"S --> a.", {"1:1: a regra começa com \"S\", não com uma letra minúscula"}},
        {"s --> a.\n  X --> b.", {"2:3: a regra começa com \"X\", não com uma letra minúscula"}},
        {"s x --> a.", {"1:3: esperado \"-->\" depois da cabeça, encontrado \"x\""}},
        {"s(a)(b) --> c.", {"1:5: uma segunda lista de argumentos"}},
        // The reading goes on after an unclosed list, and the same place is reported again.
        {"s(a b --> b.",
         {"1:5: falta \")\" no fim dos argumentos, encontrado \"b\"",
          "1:5: falta \")\" no fim dos argumentos, encontrado \"b\""}},
        {"s(a --> b.", {"1:5: falta \")\" no fim dos argumentos, encontrado \"-\""}},
        {"s --> a(f(x)).", {"1:10: termo dentro de argumento", "1:10: termo dentro de argumento"}},
        {"s --> a([x]).", {"1:9: lista dentro de argumento", "1:9: lista dentro de argumento"}},
        {"s - > a.",
         {"1:5: seta incompleta: esperado \"-->\"", "1:5: seta incompleta: esperado \"-->\""}},
        {"s -- > a.",
         {"1:5: espaço entre \"--\" e \">\" na seta", "1:5: espaço entre \"--\" e \">\" na seta"}},
        {"s --> - - > a.", {"1:7: esperado um nome ou \"[\" depois de \"-->\", encontrado \"-\""}},
        {"s --> 1a.", {"1:7: um nome começa com letra minúscula, não com \"1\""}},
        {"s --> a,\n.", {"2:1: esperado um nome depois de \",\", encontrado \".\""}},
        {"s --> a, \x01.", {"1:10: esperado um nome depois de \",\", encontrado o código 1"}},
        {"s --> a, [b].", {"1:10: colchetes entre os filhos de uma regra"}},
        {"s --> a b.", {"1:9: falta \",\" entre os filhos"}},
        {"s --> a(b)(c).", {"1:11: uma segunda lista de argumentos"}},
        {"s --> a\nt --> b.", {"2:1: falta \".\" no fim da regra"}},
        {"s --> a, b", {"1:11: falta \".\" no fim da regra"}},
        {"s --> a(x\n",
         {"2:1: o arquivo acaba no meio da regra", "2:1: o arquivo acaba no meio da regra"}},
        {"s --> [a b].",
         {"1:10: mais de uma palavra entre colchetes",
          "1:10: mais de uma palavra entre colchetes"}},
        {"s --> [a] x.", {"1:11: só \".\" pode vir depois de \"]\", encontrado \"x\""}},
        {"s --> [a]\nt --> b.", {"2:1: falta \".\" no fim da regra"}},
        {"s --> ['a'].",
         {"1:8: palavra entre aspas não é aceita", "1:8: palavra entre aspas não é aceita"}},
        {"s --> \"a\".", {"1:7: aspas não são aceitas numa regra"}},
        {"s --> a. % c", {"1:10: comentário: \"%\" não é aceito numa regra"}},
        {"s --> a. /* c */", {"1:10: comentário: \"/*\" não é aceito numa regra"}},
        {"s -->\ta.", {"1:6: tabulação: só espaço e quebra de linha separam os termos"}},
        {"s :- a.", {"1:3: \":-\" não é aceito: só regras com \"-->\""}},
        {"s --> {a}.", {"1:7: código Prolog entre chaves não é aceito"}},
        {"s --> a | b.", {"1:9: alternativas com \"|\" não são aceitas"}},
        {"\xEF\xBB\xBFs --> a.",
         {"1:1: marca de ordem de bytes (BOM) do UTF-8 no início do arquivo"}},
        {"s --> avião.",
         {"1:10: \"ã\" não é aceito: nomes só têm letras sem acento, algarismos e \"_\""}},
        {"s --> [avi\xE3o].",
         {"1:11: \"ã\" não é aceito: palavras só têm letras sem acento, algarismos e \"_\"",
          "1:11: \"ã\" não é aceito: palavras só têm letras sem acento, algarismos e \"_\""}},
        {"s --> a(x).\nt --> a(x,y).",
         {"2:13: o número de argumentos difere do de outra ocorrência desta categoria"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(descricoes(c.texto, false), c.esperadas);
    }
}

// The sentence commands' reading takes accented letters in names and words, and its text has
// its comments blanked already; the rest is said the same way.
TEST(descricaoFalha, leituraDasFrases) {
    // The byte E3 is accepted here both in a daughter's name and in a bracketed word, while the
    // grammar reader reports it inside brackets.
    EXPECT_TRUE(descricoes("s --> menino, avi\xE3o.\nn --> [p\xE3o].\n", true).empty());
    EXPECT_EQ(
        descricoes("s -->\ta.", true),
        std::vector<std::string>{"1:6: tabulação: só espaço e quebra de linha separam os termos"});
    // Accepting accented letters does not open the reader to other bytes above ASCII: AB is «, not
    // a letter, and is reported at column 9, where it stands.
    EXPECT_EQ(descricoes("s --> a \xAB b.", true),
              std::vector<std::string>{"1:9: \"«\" não é aceito numa regra"});
}
