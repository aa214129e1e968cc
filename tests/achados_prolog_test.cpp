// check's findings on the whole Prolog language: small grammars and the lines check prints for
// them; the singleton variables against SWI-Prolog's own loader.
#include "check/achados_prolog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/pasta_temporaria.h"
#include "apoio/prolog.h"
#include "platform/cp1252.h"

namespace {

// The findings on a UTF-8 text, as check prints them without the file's name, in order.
std::vector<std::string> linhas(const std::string& texto) {
    // The returned strings carry no file name, only "line:column: kind: text", so a case can spell
    // its expected lines in full, and the order of the vector is checked along with the text.
    prolog::Programa programa;
    prolog::carregaPrograma(programa, texto);
    std::vector<Achado> achados = achadosDoPrograma(programa);
    // Findings are put in the order of the text, by line and then by column. The sort has to be
    // stable: two variables of one head share a position, as _X and __y both at 2:1 in solitarias,
    // and keep the order in which achadosDoPrograma gave them.
    std::stable_sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
        return std::pair(a.onde.linha, a.onde.coluna) < std::pair(b.onde.linha, b.onde.coluna);
    });
    std::vector<std::string> resultado;
    // The finding's text goes through paraUtf8 because the expected strings below are UTF-8
    // literals; without it accented words such as "não" would not compare equal.
    for (const Achado& a : achados)
        resultado.push_back(std::to_string(a.onde.linha) + ":" + std::to_string(a.onde.coluna) +
                            ": " + (a.erro ? "erro: " : "aviso: ") + paraUtf8(a.texto));
    return resultado;
}

// One grammar and the whole list of findings it must give. An empty esperado is a claim too: the
// grammar must raise no finding of any kind, not just none of the kind under test.
struct Caso {
    const char* nome;
    std::string texto;
    std::vector<std::string> esperado;
};

// Runs each case under its name. EXPECT_EQ does not stop the test, so one failing case still lets
// the later ones report.
void confere(const std::vector<Caso>& casos) {
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(c.texto), c.esperado);
    }
}

// Goals count as defined under the arity Prolog calls them with. A non-terminal takes two more
// arguments, so s([a], []) reaches s/0 and t(W, _, _) reaches t/1; call/N adds its extra ones, so
// call(v(1), 2) asks for v/2. The search starts from the goals in {} and follows clauses from
// there, which is why q/1 is reported inside p/0 while nada, called only by the unreached solta,
// is not. The position is that of the goal: lex starts at column 13, just after the brace.
TEST(achadosPrologo, predicadosQueNadaDefine) {
    confere({
        {"{} chama o que não existe",
         "s --> [a], {lex(a, N)}, t(N).\nt(_) --> [].\n",
         {"1:13: aviso: lex/2 chamado em {} não está definido no arquivo"}},
        {"o sistema, a biblioteca, o arquivo, um dinâmico e os não terminais estão definidos",
         ":- dynamic visto/1.\n"
         "s --> [W], {atom(W), member(W, [a]), p(W), \\+ visto(W), s([a], []), t(W, _, _)}.\n"
         "t(_) --> [].\np(_).\n",
         {}},
        {"dentro do controle e do que call/N e os metapredicados chamam",
         "s --> [a], {( x -> call(y, 1) ; \\+ findall(_, z, _) ), forall(u, call(v(1), 2))}.\n",
         {"1:15: aviso: x/0 chamado em {} não está definido no arquivo",
          "1:25: aviso: y/1 chamado em {} não está definido no arquivo",
          "1:47: aviso: z/0 chamado em {} não está definido no arquivo",
          "1:63: aviso: u/0 chamado em {} não está definido no arquivo",
          "1:71: aviso: v/2 chamado em {} não está definido no arquivo"}},
        {"as cláusulas que as metas alcançam, e só elas",
         "s --> [a], {p}.\np :- q(1), r.\nr :- once(t) ; u.\nsolta :- nada.\n",
         {"2:6: aviso: q/1 chamado em p/0 não está definido no arquivo",
          "3:11: aviso: t/0 chamado em r/0 não está definido no arquivo",
          "3:16: aviso: u/0 chamado em r/0 não está definido no arquivo"}},
        // The file's once/1 takes the library's place: its argument is no goal then.
        {"um metapredicado da biblioteca redefinido", "s --> [a], {once(x)}.\nonce(_).\n", {}},
        {"um predicado chamado de dois lugares é percorrido uma vez",
         "s --> [a], {p}.\nt --> [b], {p}.\np :- q.\n",
         {"3:6: aviso: q/0 chamado em p/0 não está definido no arquivo"}},
        {"nome com aspas",
         "s --> [a], {'é x'(1)}.\n",
         {"1:13: aviso: 'é x'/1 chamado em {} não está definido no arquivo"}},
    });
}

// With the codes reading, "ab" stands for [97, 98], and numbers never equal words. Only texts
// standing as body items are reported: not those in a head or inside {}, nor the empty one, which
// has no code to mismatch, nor [97] written out as a list. The message shows double quotes even
// when the source has backquotes.
TEST(achadosPrologo, textosQueNuncaCasam) {
    const std::string nunca = " é uma lista de códigos e nunca casa com uma palavra";
    confere({
        // A string in a body is its list of codes in Prolog's translation.
        {"string, a bandeira padrão", "s --> \"ab\", [c].\n", {"1:7: aviso: \"ab\"" + nunca}},
        {"codes",
         ":- set_prolog_flag(double_quotes, codes).\ns --> [c] ; \\+ \"a\\\"b\".\n",
         {"2:16: aviso: \"a\\\"b\"" + nunca}},
        {"crase", "s --> `ab`.\n", {"1:7: aviso: \"ab\"" + nunca}},
        {"chars e atom casam com palavras",
         ":- set_prolog_flag(double_quotes, chars).\ns --> \"ab\".\n"
         ":- set_prolog_flag(double_quotes, atom).\nt --> \"ab\".\nab --> [].\n",
         {}},
        {"vazia, códigos escritos como lista, e fora do corpo",
         "s --> \"\", [97], {atom_length(\"ab\", _)}.\nt(\"ab\") --> [].\n",
         {}},
        {"a bandeira vale de onde aparece",
         "s --> \"a\".\n:- set_prolog_flag(double_quotes, chars).\nt --> \"b\".\n",
         {"1:7: aviso: \"a\"" + nunca}},
    });
}

// The message prints the directive back from its term, not from the source: blanks go, so "X = 1,
// write(X)" comes out as "X=1,write(X)", and a comma term used as an argument keeps its own
// parentheses. The second case lists directives that must pass without any finding.
TEST(achadosPrologo, diretivasIgnoradas) {
    confere({
        {"as que o Calvisto não roda",
         ":- initialization(main).\n?- halt.\n:- X = 1, write(X).\n:- - a.\n"
         ":- initialization((a, b)).\n:- set_prolog_flag(foo, bar).\n",
         {"1:1: aviso: diretiva ignorada: :- initialization(main)",
          "2:1: aviso: diretiva ignorada: ?- halt",
          "3:1: aviso: diretiva ignorada: :- X=1,write(X)", "4:1: aviso: diretiva ignorada: :- -a",
          "5:1: aviso: diretiva ignorada: :- initialization((a,b))",
          "6:1: aviso: diretiva ignorada: :- set_prolog_flag(foo,bar)"}},
        {"as que ele aceita",
         ":- op(700, xfx, ===>).\n:- set_prolog_flag(double_quotes, codes).\n"
         ":- dynamic p/1.\n:- discontiguous q/1.\n:- style_check(-singleton).\n"
         ":- use_module(library(lists)).\n:- ensure_loaded(library(lists)).\n",
         {}},
    });
}

TEST(achadosPrologo, ordemDeBusca) {
    const std::string ordem = " depende da ordem de busca do Prolog, que o Calvisto não segue";
    confere({
        {"corte e se-então no corpo",
         "s --> a, !, b.\nt --> ( a -> b ; c ), ( a *-> b ).\n",
         {"1:10: erro: !" + ordem, "2:9: erro: ->" + ordem, "2:25: erro: *->" + ordem}},
        {"dentro de \\+ no corpo também", "s --> \\+ ( a, ! ).\n", {"1:15: erro: !" + ordem}},
        // A cut in {} cuts the rule's clause; inside \+, a condition or findall it is local,
        // and an if-then-else in {} is a goal the solver runs as Prolog does.
        {"corte em {}",
         "s --> {!}, {a -> ! ; true}, {\\+ !}, {(! -> true)}, {findall(_, !, _)}, {call(!)}.\n"
         "a.\n",
         {"1:8: erro: !" + ordem, "1:18: erro: !" + ordem}},
        {"se-então em {} e numa cláusula não",
         "s --> {a -> true ; true}.\na :- ( ! -> true ).\n",
         {}},
    });
}

// The position is the start of the first term that holds the variable, not of the variable itself:
// Z in {p(Z)} is reported at column 22, where p stands, and X inside s(t(X, Y)) at column 1. An
// underscore before a lower-case letter gives no exemption, so _x is reported when it occurs once;
// _X and __y are reported only when they occur again, and _y twice is normal.
TEST(achadosPrologo, solitarias) {
    confere({
        {"argumento composto, {} e pushback, na regra",
         "s(t(X, Y)) --> [Y], {p(Z)}.\nt, [W] --> [].\np(_).\n",
         {"1:1: aviso: variável X ocorre uma só vez na regra",
          "1:22: aviso: variável Z ocorre uma só vez na regra",
          "2:4: aviso: variável W ocorre uma só vez na regra"}},
        {"cláusula e diretiva",
         "p(X) :- q(Y).\nq(_).\n:- q(Z).\n",
         {"1:1: aviso: variável X ocorre uma só vez na cláusula",
          "1:9: aviso: variável Y ocorre uma só vez na cláusula",
          "3:1: aviso: diretiva ignorada: :- q(Z)",
          "3:4: aviso: variável Z ocorre uma só vez na diretiva"}},
        {"os nomes com _ como o SWI-Prolog os julga",
         "s(_x, _X, _1, __y, _Á, _) --> [].\nt(_X, _X, __y, __y, _y, _y, _É, _É) --> [].\n",
         {"1:1: aviso: variável _x ocorre uma só vez na regra",
          "2:1: aviso: variável _X ocorre mais de uma vez na regra, mas o \"_\" a marca como de "
          "uma só ocorrência",
          "2:1: aviso: variável __y ocorre mais de uma vez na regra, mas o \"_\" a marca como de "
          "uma só ocorrência"}},
        {"uma variável dita uma vez, no primeiro termo em que está",
         "s --> a(X), b(X, Y), {Y = 1}, [Q].\na(_) --> [].\nb(_, _) --> [].\n",
         {"1:31: aviso: variável Q ocorre uma só vez na regra"}},
    });
}

// SWI-Prolog's loader as the judge: "LINE NAME" for each singleton warning on a file whose
// clauses each stand on one line.
std::set<std::string> avisosDoPrologo(const std::string& arquivo) {
    // Loads the file with swipl and halts at once, so that the loading messages are all the work
    // done; they go to standard error, hence the 2>&1. When the command yields no output to read,
    // the set stays empty and the caller's minimum size fails the test.
    std::set<std::string> vistos;
    const std::optional<std::string> lida = saidaDe("swipl -q -g halt '" + arquivo + "' 2>&1");
    if (!lida) return vistos;
    // The line number outlives one turn of the loop: the message gives the place on one line and
    // the variables on a later one, so the last place seen is the one that applies.
    std::string linha;
    for (size_t i = 0; i < lida->size();) {
        // A last line without a newline ends at the text's end; i then goes one past the size and
        // the loop stops.
        size_t fim = lida->find('\n', i);
        if (fim == std::string::npos) fim = lida->size();
        const std::string texto = lida->substr(i, fim - i);
        i = fim + 1;
        // The path is searched for exactly as the caller spelled it, so it must be the spelling
        // swipl prints.
        const size_t local = texto.find(arquivo + ":");
        if (local != std::string::npos) {
            linha = texto.substr(local + arquivo.size() + 1);
            // Keeps the digits up to the next colon, dropping a column if there is one: "7:12:"
            // gives "7".
            linha = linha.substr(0, linha.find(':'));
            continue;
        }
        const std::string variaveis = "Singleton variables: [";
        const std::string marcada = "Singleton-marked variable appears more than once: ";
        if (const size_t m = texto.find(variaveis); m != std::string::npos) {
            std::string lista = texto.substr(m + variaveis.size());
            lista = lista.substr(0, lista.find(']'));
            for (size_t a = 0; a <= lista.size();) {
                size_t b = lista.find(',', a);
                if (b == std::string::npos) b = lista.size();
                vistos.insert(linha + " " + lista.substr(a, b - a));
                a = b + 1;
            }
        } else if (const size_t k = texto.find(marcada); k != std::string::npos) {
            // The " +" keeps a marked variable that occurs again apart from a plain singleton of
            // the same name and line. The caller has to build its entries with the same suffix.
            vistos.insert(linha + " " + texto.substr(k + marcada.size()) + " +");
        }
    }
    return vistos;
}

TEST(achadosPrologo, solitariasComoAsDoProlog) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    // Each clause takes one line because entries are matched by line number alone. The clauses
    // spread the variables over heads, pushbacks, {}, disjunctions, negation, findall and
    // directives, the places where two ways of counting could differ.
    const std::string texto =
        "s(X, s(Y, Z)) --> a(Y), [W], {lex(W, N), N = Z}, b(_K, _K).\n"
        "a(_) --> [].\n"
        "b(_, _) --> [], {findall(X, member(X, [A]), L)}.\n"
        "c --> ( [x] ; {V = 1} ), \\+ [y], call(d, U).\n"
        "d(_, S, S).\n"
        "lex(_Nome, _, _).\n"
        "p(X, Y) :- X = f(Y, Z), ( Z == a -> true ; T = b ).\n"
        "q(__a, __a, _b, _C, _1, _D, _D, Ç, _É, _É, _ç).\n"
        ":- X = 1, Y = X.\n"
        ":- initialization(q(X)).\n"
        "r(_X, Y, _X, Y) --> [].\n"
        "u, [P] --> [], {_Q = 1}.\n";
    PastaTemporaria pasta;
    // The canonical path resolves links in the temporary folder's name, so that the path in the
    // messages and the one searched for in avisosDoPrologo agree.
    const std::string arquivo = std::filesystem::canonical(pasta.caminho()).string() + "/g.pl";
    escreveArquivo(arquivo, texto);
    std::set<std::string> nossos;
    const std::string variavel = "variável ";
    // Reduces our lines to the form of avisosDoPrologo: "7:1: aviso: variável T ocorre uma só vez
    // na cláusula" becomes "7 T". Findings without the word before a name, such as ignored
    // directives, are passed over, since swipl is only the judge of variables here.
    for (const std::string& l : linhas(texto)) {
        const size_t v = l.find(variavel);
        if (v == std::string::npos) continue;
        const size_t nome = v + variavel.size();
        const size_t fim = l.find(' ', nome);
        const bool marcada = l.find("mais de uma vez", fim) != std::string::npos;
        nossos.insert(l.substr(0, l.find(':')) + " " + l.substr(nome, fim - nome) +
                      (marcada ? " +" : ""));
    }
    const std::set<std::string> esperados = avisosDoPrologo(arquivo);
    // Comparing sets leaves out order, columns and repeats; what must agree is which variable is
    // reported on which line, and of which kind.
    EXPECT_EQ(nossos, esperados);
    // Each kind of warning is there: two empty sets would prove nothing.
    EXPECT_GE(esperados.size(), 8u);
}

}  // namespace
