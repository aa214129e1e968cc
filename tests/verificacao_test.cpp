/*
 * Runs small grammars held in strings through the checker and compares its findings, in order,
 * with the list each grammar should give. A helper turns the findings into text lines, and the
 * table tests compare those whole lists, so an extra, missing or reordered finding fails as surely
 * as a wrong message. The later tests look at the choice of the start category and at the command
 * around the checker: its exit status, its two output streams and what happens when the grammar
 * file does not exist.
 */
#include "check/verificacao.h"
#include "cli/check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"

namespace {

// The findings as check prints them, without the file name in front.
std::vector<std::string> linhas(const std::string& texto, const std::string& inicio = "") {
    // Has to be true before the call: verificaTexto takes it by reference and clears it when the
    // start category asked for is not in the grammar.
    bool inicioValido = true;
    std::vector<std::string> resultado;
    // The name "g.pl" is not printed in front of the line, but it still shows inside a message
    // that cites a second rule, as in "g.pl:1:1: s --> a, b", so the expected ECPO texts depend on
    // it. The message goes through paraUtf8 because the expected strings are written in UTF-8.
    for (const Achado& a : verificaTexto(texto, "g.pl", inicio, inicioValido))
        resultado.push_back(std::to_string(a.onde.linha) + ":" + std::to_string(a.onde.coluna) +
                            ": " + (a.erro ? "erro: " : "aviso: ") + paraUtf8(a.texto));
    // An unknown start category also gives an empty list, which would look just like a grammar
    // without findings; this line tells the two apart. It is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(inicioValido);
    return resultado;
}

// One finding a grammar, next to a grammar that is clean of it, so each fixture shows the fault
// and nothing else.
TEST(verificacao, umAchadoPorGramatica) {
    struct Caso {
        const char* nome;
        // Handed over as bytes: an accent meant for the grammar is written as a Windows-1252
        // escape such as \xE3, one byte and so one column.
        std::string texto;
        // The complete list in order of line and column, including side findings the grammar
        // cannot avoid; an empty list means the checker must stay silent.
        std::vector<std::string> esperado;
    };
    // Neighbouring cases often differ in one detail that decides the finding. In "s --> s, e" with
    // e empty, s rewrites to itself without using a word, so both the cycle and the left recursion
    // are reported. In "s --> s, a" with a --> [x], each round uses a word, so only the left
    // recursion is. Columns count from 1: in "s --> a, b." the daughter b stands at column 10,
    // hence "1:10".
    const Caso casos[] = {
        {"limpa", "s --> a, b.\na --> [x].\nb --> [].\n", {}},
        {"filho sem regra", "s --> a, b.\na --> [x].\n", {"1:10: aviso: b/0 não tem regra"}},
        {"aridade que não existe",
         "s --> sn(a), v.\nsn --> [x].\nv --> [y].\n",
         {"1:7: aviso: sn/1 usado, só existe sn/0",
          "2:1: aviso: sn/0 não é alcançável a partir de s/0"}},
        {"aridades que não existem",
         "s --> sn(a, b).\nsn --> [x].\nsn(c) --> [y].\nsn(d, e, f) --> [z].\n",
         {"1:7: aviso: sn/2 usado, só existem sn/0, sn/1 e sn/3",
          "2:1: aviso: sn/0 não é alcançável a partir de s/0",
          "3:1: aviso: sn/1 não é alcançável a partir de s/0",
          "4:1: aviso: sn/3 não é alcançável a partir de s/0"}},
        {"inalcançável, uma linha por regra",
         "s --> a.\na --> [x].\nb --> a.\nb --> [y].\n",
         {"3:1: aviso: b/0 não é alcançável a partir de s/0",
          "4:1: aviso: b/0 não é alcançável a partir de s/0"}},
        {"improdutiva e a regra que ela inutiliza",
         "s --> a.\ns --> b.\na --> [x].\nb --> c, b.\nc --> [y].\n",
         {"2:7: aviso: regra nunca usada: b/0 não deriva nenhuma frase finita",
          "4:1: aviso: b/0 não deriva nenhuma frase finita"}},
        {"argumento que nunca unifica",
         "s --> det(f), n.\ndet(m) --> [o].\ndet(pl) --> [os].\nn --> [x].\n",
         {"1:7: aviso: det(f) não unifica com nenhuma regra de det/1",
          "2:1: aviso: regra nunca usada: nenhum uso de det/1 unifica com det(m)",
          "3:1: aviso: regra nunca usada: nenhum uso de det/1 unifica com det(pl)"}},
        {"variável repetida no filho contra duas constantes",
         "s --> par(X, X).\npar(a, b) --> [x].\n",
         {"1:7: aviso: par(X,X) não unifica com nenhuma regra de par/2",
          "2:1: aviso: regra nunca usada: nenhum uso de par/2 unifica com par(a,b)"}},
        // Term against term: what agreement across daughters rules out is for generate to show.
        {"regra léxica que nenhum uso aceita",
         "s --> sn, v(sg).\nsn --> [o].\nv(sg) --> [corre].\nv(pl) --> [correm].\n",
         {"4:1: aviso: regra nunca usada: nenhum uso de v/1 unifica com v(pl)"}},
        {"ciclo unário",
         "s --> a.\na --> b.\nb --> a.\nb --> [x].\n",
         {"2:1: aviso: ciclo de regras unárias ou vazias (infinitas análises): a --> b (linha "
          "2); b --> a (linha 3)",
          "2:1: aviso: recursão à esquerda: a --> b (linha 2); b --> a (linha 3); o Calvisto "
          "analisa, mas phrase/2 do Prolog entra em laço"}},
        {"ciclo através de um filho vazio",
         "s --> s, e.\ns --> [x].\ne --> [].\n",
         {"1:1: aviso: ciclo de regras unárias ou vazias (infinitas análises): s --> s, e "
          "(linha 1)",
          "1:1: aviso: recursão à esquerda: s --> s, e (linha 1); o Calvisto analisa, mas "
          "phrase/2 do Prolog entra em laço"}},
        {"recursão à esquerda direta",
         "s --> s, a.\ns --> a.\na --> [x].\n",
         {"1:1: aviso: recursão à esquerda: s --> s, a (linha 1); o Calvisto analisa, mas "
          "phrase/2 do Prolog entra em laço"}},
        {"recursão à esquerda por um prefixo anulável",
         "s --> e, s, a.\ns --> a.\ne --> [].\na --> [x].\n",
         {"1:1: aviso: recursão à esquerda: s --> e, s, a (linha 1); o Calvisto analisa, mas "
          "phrase/2 do Prolog entra em laço"}},
        {"recursão à direita não é aviso", "s --> a, s.\ns --> a.\na --> [x].\n", {}},
        {"regra repetida, variáveis renomeadas",
         "s --> a(X), b(X).\ns --> a(Y), b(Y).\na(k) --> [x].\nb(k) --> [y].\n",
         {"2:1: aviso: regra repetida (já escrita na linha 1): s --> a(Y), b(Y)"}},
        {"léxica repetida",
         "s --> a.\na --> [x].\na --> [x].\n",
         {"3:1: aviso: regra repetida (já escrita na linha 2): a --> [x]"}},
        {"variável solitária, _ e _Nome isentos",
         "s --> a(X, _, _Y).\na(k, k, k) --> [x].\n",
         {"1:7: aviso: variável X ocorre uma só vez na regra"}},
        // Read as Prolog reads it, the word is a variable that takes any word.
        {"palavra com maiúscula",
         "s --> [Maria].\n",
         {"1:7: aviso: variável Maria ocorre uma só vez na regra"}},
        // Prolog refuses the word 1a: the clause is a syntax error, with no check of its own.
        {"regra que o Prolog não lê",
         "s(X) --> [1a].\n",
         {"1:12: erro: esperava um operador, ',', '|' ou ']', encontrou o nome a"}},
        {"o que só a redução recusa, ao lado dos achados do Prolog",
         "s --> [a], {lex(X)}.\n",
         {"1:10: aviso: a redução em LFG e GPSG não aceita este ponto da gramática",
          "1:13: aviso: lex/1 chamado em {} não está definido no arquivo",
          "1:13: aviso: variável X ocorre uma só vez na regra"}},
        {"comentário, que só a redução recusa: onde ela para",
         "s --> [x].\n% nota\ns --> [y].\n",
         {"2:1: aviso: a redução em LFG e GPSG não aceita este ponto da gramática"}},
        {"acentos em Windows-1252",
         "s --> n\xE3o.\n",
         {"1:7: aviso: não/0 não tem regra",
          "1:8: aviso: a redução em LFG e GPSG não aceita este ponto da gramática"}},
        // Pushback parses a category in variants: the findings are the file's categories'.
        {"devolução: o que só a devolução alcança, sem achado",
         "s --> espia(W), x(W).\nespia(W), [W] --> [W].\nx(a) --> [a].\n",
         {"2:9: aviso: a redução em LFG e GPSG não aceita este ponto da gramática"}},
        {"devolução: o filho sem regra depois dela",
         "s --> espia(W), x(W), y.\nespia(W), [W] --> [W].\nx(a) --> [a].\n",
         {"1:23: aviso: y/0 não tem regra",
          "2:9: aviso: a redução em LFG e GPSG não aceita este ponto da gramática"}},
        // A nonterminal written as clauses has no rule, and reaches what its clauses call.
        {"não terminal escrito como cláusulas",
         "s --> np.\nnp(S0, S) :- det(S0, S1), n(S1, S).\ndet --> [o].\nn --> [gato].\n"
         "m --> [x].\n",
         {"2:11: aviso: a redução em LFG e GPSG não aceita este ponto da gramática",
          "5:1: aviso: m/0 não é alcançável a partir de s/0"}},
        {"falha de leitura: só ela, como erro",
         "s --> a\nb --> [x].\n",
         {"2:1: erro: esperava um operador ou o ponto final da cláusula, encontrou o nome b"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // No start category is asked for, so reachability is counted from the head of the file's
        // first rule; a new fixture has to open with the category meant as its root.
        EXPECT_EQ(linhas(c.texto), c.esperado);
    }
}

TEST(verificacao, ecpoExplicada) {
    struct Caso {
        const char* nome;
        std::string texto;
        std::vector<std::string> esperado;
    };
    // Rules such as "a --> c" with "c --> [x]" below them are there for a reason: written directly
    // as "a --> [x]", a would be a lexical category and the pair would go unreported, as the last
    // case shows. Where the second mother cannot be reached from the first, its reachability
    // warning is expected too, since the helper filters nothing out.
    const Caso casos[] = {
        {"duas regras",
         "s --> a, b.\na --> c.\nb --> c.\nc --> [x].\n\n\nt --> b, a.\n",
         {"7:1: aviso: t/0 não é alcançável a partir de s/0",
          "7:1: aviso: ECPO: t --> b, a põe b antes de a; g.pl:1:1: s --> a, b põe a antes "
          "de b"}},
        // The reduction meets the rules sorted by head: the rule it names comes first in the
        // file here, and the one that recorded the pair comes after it.
        {"a ordem da redução, não a do arquivo",
         "z --> a, b.\nb2 --> b, a.\na --> c.\nb --> c.\nc --> [x].\n",
         {"1:1: aviso: ECPO: z --> a, b põe a antes de b; g.pl:2:1: b2 --> b, a põe b antes "
          "de a",
          "2:1: aviso: b2/0 não é alcançável a partir de z/0"}},
        {"várias falhas: a primeira e as outras",
         "r --> s, t, u, v.\ns --> a, b.\nt --> b, a.\nu --> c, d.\nv --> d, c.\n"
         "a --> e.\nb --> e.\nc --> e.\nd --> e.\ne --> [x].\n",
         {"3:1: aviso: ECPO: t --> b, a põe b antes de a; g.pl:2:1: s --> a, b põe a antes de b",
          "5:1: aviso: ECPO: v --> d, c põe d antes de c; g.pl:4:1: u --> c, d põe c antes de d"}},
        {"aridades que a redução não combina: o veredito vale",
         "s --> a(k), b.\na(k) --> c.\nb --> c.\nc --> [x].\nt --> b, a(k, j).\n"
         "a(k, j) --> c.\n",
         {"5:1: aviso: t/0 não é alcançável a partir de s/0",
          "5:1: aviso: ECPO: t --> b, a(k, j) põe b antes de a; g.pl:1:1: s --> a(k), b põe a "
          "antes de b",
          "6:1: aviso: a/2 não é alcançável a partir de s/0"}},
        {"mesma cabeça: retirada, sem falha",
         "s --> a, b.\ns --> b, a.\na --> c.\nb --> c.\nc --> [x].\n",
         {}},
        {"categorias léxicas ficam de fora",
         "s --> a, b.\nt --> b, a.\na --> [x].\nb --> [y].\n",
         {"2:1: aviso: t/0 não é alcançável a partir de s/0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(c.texto), c.esperado);
    }
}

// The same grammar seen from two roots. From s the rules reach s and a, which leaves b/1 out; from
// b they reach b and a, which leaves s/0 out. A bare name is enough to find b/1, though its arity
// is not given.
TEST(verificacao, inicioPedido) {
    const std::string texto = "s --> a.\na --> [x].\nb(k) --> a.\n";
    EXPECT_EQ(linhas(texto),
              std::vector<std::string>{"3:1: aviso: b/1 não é alcançável a partir de s/0"});
    EXPECT_EQ(linhas(texto, "b"),
              std::vector<std::string>{"1:1: aviso: s/0 não é alcançável a partir de b/1"});
    bool inicioValido = true;
    // With an arity written, name and arity must both match: the file has b/1 but no b/0. The call
    // is made directly because the helper expects a valid start and would fail here.
    EXPECT_TRUE(verificaTexto(texto, "g.pl", "b/0", inicioValido).empty());
    EXPECT_FALSE(inicioValido);
}

// The exit status separates three outcomes: 0 without findings, 1 with findings, 2 when the start
// category is unknown. Findings go to the first stream and the complaint about the start to the
// second, so each case checks both, including the one that must stay empty.
TEST(verificacao, comando) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "limpa.pl", "s --> a.\na --> [x].\n");
    escreveArquivo(pasta / "suja.pl", "s --> a, b.\na --> [x].\n");
    struct Caso {
        const char* nome;
        std::string gramatica;
        std::string inicio;
        int status;
        std::string saida;
        std::string erros;
    };
    const Caso casos[] = {
        {"sem achados", pasta / "limpa.pl", "", 0, "", ""},
        {"com achados", pasta / "suja.pl", "", 1,
         pasta / "suja.pl" + ":1:10: aviso: b/0 não tem regra\n", ""},
        {"início desconhecido", pasta / "limpa.pl", "x", 2, "",
         "calvisto: a categoria inicial x não está na gramática (CAT ou CAT/N)\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // New streams for each case, or the text of one run would be compared along with the next.
        std::ostringstream saida, erros;
        EXPECT_EQ(executaVerificacao({c.gramatica, c.inicio}, saida, erros), c.status);
        // The finding begins with the path exactly as it was passed in, and the text is already
        // UTF-8 here, with no conversion by the test.
        EXPECT_EQ(saida.str(), c.saida);
        EXPECT_EQ(erros.str(), c.erros);
    }
    std::ostringstream saida, erros;
    // A grammar that cannot be opened has no exit status of its own at this level: the file error
    // leaves the function as an exception, which its caller has to handle.
    EXPECT_THROW(executaVerificacao({pasta / "falta.pl", ""}, saida, erros), ErroArquivo);
}

}  // namespace
