// The Prolog reader and writer against SWI-Prolog's read_term/3 and writeq/1: each case is a
// text of clauses, read by both, clause by clause, and written in one agreed form. Skipped where
// swipl is not installed.
#include "prolog/escrita.h"
#include "prolog/leitor.h"

#include <gtest/gtest.h>

#include "apoio/arquivos.h"
#include "apoio/pasta_temporaria.h"
#include "apoio/prolog.h"

using namespace prolog;

namespace {

// Reads every clause of the file named on the command line, running op/3 and the double_quotes
// flag as consult would; each clause is one line: its canonical form (named variables as
// '$VAR'(Name)), or writeq's (unbound variables _1, _2, ...), or where a syntax error stands.
const char* const roteiroSwipl = R"(
main :- current_prolog_flag(argv, [F, Modo|_]), open(F, read, S), le(S, Modo), close(S).
le(S, Modo) :-
    catch(read_term(S, T, [variable_names(Vs)]), E, true),
    (   nonvar(E) -> erro(E), le(S, Modo)
    ;   T == end_of_file -> true
    ;   diretiva(T), escreve(Modo, T, Vs), nl, le(S, Modo) ).
erro(error(syntax_error(_), C)) :- ( C = file(_, L, P, _) ; C = stream(_, L, P, _) ), !,
    P1 is P + 1, format("erro ~w:~w~n", [L, P1]).
erro(E) :- print_message(error, E), format("erro?~n").
diretiva((:- op(P, T, N))) :- !, op(P, T, N).
diretiva((:- set_prolog_flag(double_quotes, V))) :- !, set_prolog_flag(double_quotes, V).
diretiva(_).
escreve(canonico, T, Vs) :- maplist([N=V]>>(V='$VAR'(N)), Vs), write_canonical(T).
escreve(writeq, T, _) :- term_variables(T, Vs), nomeia(Vs, 1), writeq(T).
nomeia([], _).
nomeia([V|Vs], K) :- atom_concat('_', K, N), V = '$VAR'(N), K1 is K + 1, nomeia(Vs, K1).
)";

// Variables written as write_canonical writes the ones no name was given.
class SemNome : public NomesVariaveis {
public:
    // Which variable it is doesn't matter here: in canonical mode every named variable is already
    // bound to a '$VAR' term when the writer runs, so those still unbound have no name and all
    // print alike.
    void escreve(Termo, std::string& saida) override { saida += '_'; }
};

// Our side of the same: one line per clause.
std::string nossaLeitura(const std::string& texto, bool canonico) {
    // Atoms, heap, operators and reader are new on each call, so an op/3 or flag directive in one
    // text can't reach the next. The swipl side gets the same from starting a new process for each
    // case.
    Atomos atomos;
    Monte monte(atomos);
    Operadores operadores(atomos);
    Leitor leitor(texto, monte, operadores);
    std::string saida;
    ClausulaLida c;
    ErroSintaxe e;
    for (;;) {
        // Each call to le gives one clause, one syntax error or the end. After an error the reader
        // goes on with the text that follows, so one text can yield several error lines with good
        // clauses between them.
        const Leitor::Resultado r = leitor.le(c, e);
        if (r == Leitor::Resultado::fim) break;
        if (r == Leitor::Resultado::erro) {
            // rfind with a start of 0 can only match at index 0, so this tests that the message
            // begins with the prefix.
            EXPECT_EQ(e.mensagem.rfind("erro: ", 0), 0u) << e.mensagem;
            // Only the place goes into the compared line, since the two readers word their
            // messages differently. Columns here count from 1; the script adds 1 to swipl's
            // position in the line to match. For "a b." the line is "erro 1:3".
            saida +=
                "erro " + std::to_string(e.onde.linha) + ":" + std::to_string(e.onde.coluna) + "\n";
            continue;
        }
        // The directives that change the reading.
        const Termo t = monte.desreferencia(c.termo);
        // A directive takes effect after its own clause has been read and before it is written,
        // the order the script keeps by calling diretiva ahead of escreve. In writeq mode a
        // changed operator table would therefore already show in the directive's own line.
        if (monte.ehEstrutura(t, atomos.functor(aPescoco, 1))) {
            const Termo d = monte.desreferencia(monte.argumento(t, 0));
            if (monte.ehEstrutura(d, atomos.functor(aOp, 3))) {
                const Termo p = monte.desreferencia(monte.argumento(d, 0));
                const Termo tipo = monte.desreferencia(monte.argumento(d, 1));
                TipoOperador tp;
                // The payload is taken as an atom, so the type argument must be one. When
                // tipoDeNome doesn't accept the name, the operator table is left as it was.
                if (tipoDeNome(atomos.nome(static_cast<Atomo>(tipo.carga())), tp)) {
                    std::vector<Termo> nomes;
                    const Termo n = monte.desreferencia(monte.argumento(d, 2));
                    // op/3 takes one name or a list of them. A third argument that isn't a list
                    // becomes a list of one, so op(200, xfy, [and, or]) defines two operators and
                    // op(100, fy, nao) defines one through the same loop.
                    if (!monte.elementos(n, nomes)) nomes = {n};
                    for (Termo nome : nomes)
                        operadores.define(static_cast<int>(Monte::valorPequeno(p)), tp,
                                          static_cast<Atomo>(monte.desreferencia(nome).carga()));
                }
            } else if (monte.ehEstrutura(d, atomos.functor(aSetPrologFlag, 2))) {
                // The texts set no flag but double_quotes, so only the value, the second argument,
                // is read.
                const Atomo v =
                    static_cast<Atomo>(monte.desreferencia(monte.argumento(d, 1)).carga());
                // This holds for the clauses read from here on. A value other than codes, chars or
                // atom selects string.
                leitor.aspasDuplas = v == aCodes   ? AspasDuplas::codes
                                     : v == aChars ? AspasDuplas::chars
                                     : v == aAtom  ? AspasDuplas::atom
                                                   : AspasDuplas::string;
            }
        }
        if (canonico) {
            // The clause owns the half-open range nomesInicio to nomesFim of leitor.nomes. Binding
            // each variable, as the script's maplist does, makes all its occurrences print as the
            // same '$VAR'(Name). It has to come before the writing, or named variables would come
            // out as a bare underscore.
            for (uint32_t k = c.nomesInicio; k < c.nomesFim; ++k) {
                const NomeVariavel& n = leitor.nomes[k];
                monte.liga(n.variavel,
                           monte.estrutura(atomos.functor(aVar, 1), {Monte::atomo(n.nome)}));
            }
            SemNome semNome;
            // With operators off, the line shows the structure that was read, so a wrong grouping
            // can't hide behind operator notation. With numeraVar off, the '$VAR' terms bound
            // above stay visible as compounds.
            escreveTermo(monte, operadores, c.termo, saida, semNome,
                         {.aspas = true, .operadores = false, .numeraVar = false});
        } else {
            // A new name table for each clause restarts the numbering at _1, as the script's
            // nomeia(Vs, 1) does.
            NomesVariaveis nomes;
            escreveTermo(monte, operadores, c.termo, saida, nomes);
        }
        saida += '\n';
    }
    return saida;
}

// The clauses of one text share operators and flags, so their order within texto matters: a
// directive affects only what comes after it.
struct Caso {
    const char* nome;
    std::string texto;
};

// Runs both readers on each text and compares their whole outputs. The mode goes to swipl as a
// word that picks a clause of escreve/3, and to nossaLeitura as a flag. It must be "canonico" or
// "writeq": the script has no clause for another word, while our side would treat it as writeq.
void comparaComSwipl(const std::vector<Caso>& casos, const char* modo) {
    // GTEST_SKIP returns from this function only, not from the test that called it. The callers
    // have nothing after this call, so nothing runs once it has skipped.
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    PastaTemporaria pasta;
    escreveArquivo(pasta / "le.pl", roteiroSwipl);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SCOPED_TRACE(c.texto);
        // Not .pl: swipl would consult a .pl file named on its command line.
        escreveArquivo(pasta / "caso.txt", c.texto);
        // Standard error is merged into the output, so a warning or an uncaught error from swipl
        // appears as a difference in the comparison.
        const std::optional<std::string> deles =
            saidaDe("swipl -q -g main -t halt " + pasta / "le.pl" + " " + pasta / "caso.txt" + " " +
                    modo + " 2>&1");
        // Stops here when the command gave no output value, because the next line dereferences the
        // optional. A mere difference in text uses EXPECT, which lets the remaining cases run.
        ASSERT_TRUE(deles.has_value());
        EXPECT_EQ(nossaLeitura(c.texto, std::string(modo) == "canonico"), *deles);
    }
}

}  // namespace

// Tests the reading, in canonical form. Some texts depend on order: the op/3 one uses => before
// its definition, after it is given priority 700, and again after priority 0, so a table changed
// too early or too late gives a different line.
TEST(prologLeitor, comoReadTerm) {
    const std::vector<Caso> casos = {
        {"nomes e s\xC3\xADmbolos",
         "a. foo_Bar1. 'Hello World'. [] . '[]'. {}. '{}'. !. ;. f(;, !, [], {}).\n"
         "+ . 'a'(b). - . f(+, -, *, **). =.. . \\+ . f('|', ',').\n"},
        {"\xC3\xA1tomos entre aspas e escapes",
         "a('it''s', 'a\\nb', 'tab\\tx', '\\\\', '\\'', 'x\\x41\\y', 'o\\101\\c').\n"
         "b('linha\\\ncontinua', 'a\\u00e9b', \"d\\\"q\", 'e\\e', 's\\sx', '').\n"},
        {"vari\xC3\xA1veis",
         "v(X, _, _Y, _, X, Abc, _abc, A1).\n"
         "w(\xC3\x81rvore, \xC3\xA1rvore, \xC3\x87\xC3\xA3o, \xC3\xA7\xC3\xA3o).\n"
         // The ordinal indicators and the micro sign begin atoms.
         "u(\xC2\xAA, \xC2\xAA"
         "b, \xC2\xB5x, \xC2\xBA"
         "c, a\xC2\xAA, f(\xC2\xBA)).\n"},
        {"n\xC3\xBAmeros",
         "n(0, 01, 007, 010, 08, 0009, 1_000_000, 0x1F, 0xff, 0o17, 0b101, 16'FF, 2'1010, 36'ZZ).\n"
         "c(0'a, 0' , 0'\\n, 0''', 0'\\\\, 0'\\t, 0'\xC3\xA9).\n"
         "r(1.5, 0.1, 1.0e10, 1.5e-7, 2.0E3, 1e10, 1.0Inf, 123.456, 3.0e-5).\n"
         "g(123456789012345678901234567890, -98765432109876543210).\n"},
        {"sinais",
         "s(- 1, -1, - (1), -(1), -a, -(-(1)), a- -1, a-1, a - 1, - - a, -(a), 1 - -1.5).\n"},
        {"textos pela bandeira",
         "t(\"abc\", `xy`, \"\").\n:- set_prolog_flag(double_quotes, codes).\nt(\"ab\").\n"
         ":- set_prolog_flag(double_quotes, chars).\nt(\"ab\").\n"
         ":- set_prolog_flag(double_quotes, atom).\nt(\"ab\", \"\").\n"},
        {"operadores padr\xC3\xA3o",
         "a :- b, c ; d -> e ; f.\nx --> y, [z], {w}.\np(X) :- X = f(Y), Y is 1 + 2 * 3 - 4 / 5.\n"
         "q :- \\+ a, X == Y, X \\== Y, X @< Y, X =.. L, X =:= Y, X =\\= Y, X >= Y, X =< Y.\n"
         "r(a:b:c, (a,b), a^b^c, 2**3, - 2 ^ 2, a mod b rem c, 1 << 2 >> 3, a:-b).\n"
         ":- dynamic foo/1, bar/2.\nf(a;b, (a|b), (a->b;c), (a*->b;c)).\n"
         "g(- (a), -(-), [-], (-), - - -, \\+ (a,b)).\n"},
        {"op/3 de onde aparece",
         "a => b.\n:- op(700, xfx, =>).\nc(a => b).\n:- op(200, xfy, [and, or]).\n"
         "d(p and q or r).\n:- op(100, fy, nao).\ne(nao nao a).\n:- op(100, xf, fatorial).\n"
         "f(3 fatorial).\n:- op(0, xfx, =>).\ng(a => b).\n"},
        {"listas e chaves",
         "l([a, b | T], [a|[b|[]]], [[]], [a|b], [f(x), [y]], {a}, {a, b}, '{}'(x), '[|]'(a, "
         "b)).\nz(g(), 'h'( ), [g()]).\n"},
        {"coment\xC3\xA1rios e espa\xC3\xA7os",
         "% primeira linha\na /* dentro */ (b). % fim\n\tc(\ta,\n\n  b\t)\t.\n"
         "/* antes */ d.%cola\ne./*cola*/\nf.\n"},
        {"fim de cl\xC3\xA1usula",
         "a(X) :- X = 'a.b', Y = \"x. y\", Z = '.'.\nb :- c.\nc(1.5).\nd(..).\ne(X) :- X = "
         "\"fim\".\n"
         "f. g.\nh.%\ni."},
        {"erros de sintaxe",
         "a.\nd :- f(a b).\ne(X) :- X = [1,2|].\nk.\nh :- ).\ni(\n  a, , b).\n"
         "o(0'ab).\np :- [a b].\nq(.\nr :- {a.\nm :- a | b.\ns(a) b.\nfim.\n"},
        {"escape desconhecido", "a('x\\qy').\nb.\n"},
        {"prefixo como \xC3\xA1tomo",
         "f(- , a). g(-). h(- = a). i([-, +]). j(dynamic). k(a = \\+). l(:- a).\n"
         "m(is - 1). n(mod mod mod). --> ; x. \\+ * .\n"},
        {"v\xC3\xADrgula no come\xC3\xA7o", "a.\n,a.\n| b.\nc.\n"},
    };
    comparaComSwipl(casos, "canonico");
}

// Tests the writing: each term is read and written back with operators, so brackets, spaces and
// quotes must fall where writeq puts them. For instance 1-(2-3) needs its brackets while 1-2-3
// doesn't, and -(1), a compound, must not look like the integer -1.
TEST(prologLeitor, escreveComoWriteq) {
    const std::vector<Caso> casos = {
        {"\xC3\xA1tomos",
         "f(a, 'A', 'hello world', [], '[]', {}, '{}', !, ;, ',', '|', '||', +, '+a', '.', "
         "'a.b').\n"
         "g('', 'a\\nb', 'it''s', '\\\\', 'x\\x01\\y', 'x\\x7f\\', \xC3\xA9, '\xC3\x89', "
         "\xC3\xA7\xC3\xA3o, '_a', aB1, '1a').\n"
         "h('\xC2\xAA"
         "b', '\xC2\xB5x', '\xC2\xBA', 'a\xC2\xAA', '\xC2\xA1', 'a\xC2\xB7"
         "b').\n"},
        {"n\xC3\xBAmeros",
         "n(1, -1, 0.1, 1.0e10, 1.0e15, 1.0e14, 1.5e-7, 0.0001, 1.0e-4, 0.001, -0.0, 123.456, "
         "1.0Inf, 100.0, 2.5e100, 123456789012345678901234567890).\n"},
        {"vari\xC3\xA1veis", "v(X, Y, X, _, [Z|T], Z).\n"},
        {"textos", "t(\"abc\", \"a\\\"b\\\\c\\n\", `ab`).\n"},
        {"operadores e par\xC3\xAAnteses",
         "a :- b, c ; d -> e.\nf((a,b), (a:-b), [(a:-b)], a=b, [a=b,c], (a;b), {a,b}).\n"
         "g(1-(2-3), 1-2-3, 2*(1+2), a*(b,c), (a:b):c, a:b:c, a:(b:-c), (a,b)*c).\n"
         "h(a mod b, a is b+c, X is 1, dynamic foo/1, f(a:-b, c), (a:-b):-c).\n"
         "i((=) mod -1, (a,b) is c, 1 rem -1, f(x) xor [a], - mod -, \"s\" is 'A').\n"},
        {"sinais e colagem",
         "s(- 1, -(1), -(-(1)), -a, -(-(a)), 1 - -1, 1 - (-(1)), (-1)^2, -(1^2), -(a^2), "
         "-(1)^2, -(a+b), - - - 1, 1 + -2, 2 ** -1, a = - b, - {a}, -[1], -f(x), +(1), -(3)-2, "
         "-(3.0), 1* -1, - x + y).\n"
         "t(\\+a, \\+ (a,b), \\+ \\+ a, :- a, (:- a,b), p :- \\+ q).\n"},
        {"operadores como \xC3\xA1tomos",
         "o(-, f(-), -(-), 1-(-), [-], a = \\+, (=) = (=), [=], 1 = (=), f(:-), 1-(:-), + (-)).\n"
         "p('@@'-a, a-'@@', '##'+1, 1+'##', '@@'=x, '@@'- -1, '\\\\'/1, [] - '@@', '@@'^'@@').\n"},
        {"listas", "l([a,b|c], [a|[b]], [[a]], '[|]'(a, b), [a|_], [-1, - 1], g()).\n"},
        {"$VAR", "v('$VAR'(1), '$VAR'(27), '$VAR'('Nome'), '$VAR'(x, y)).\n"},
    };
    comparaComSwipl(casos, "writeq");
}

TEST(prologLeitor, posicoesDosSubtermos) {
    // The chart reports a body goal by where it starts: each clause's and each goal's.
    const std::string texto = "a.\n  s(X) -->\n\tnp(X), \n   [w],  {X = 1}.\n% fim\n";
    Atomos atomos;
    Monte monte(atomos);
    Operadores operadores(atomos);
    Leitor leitor(texto, monte, operadores);
    ClausulaLida c;
    ErroSintaxe e;
    ASSERT_EQ(leitor.le(c, e), Leitor::Resultado::clausula);
    EXPECT_EQ(c.inicio.linha, 1);
    ASSERT_EQ(leitor.le(c, e), Leitor::Resultado::clausula);
    struct Esperado {
        const char* onde;
        uint32_t no;
        int linha, coluna;
    };
    // The root is the --> term, with the head as child 0 and the body as child 1. The comma groups
    // to the right, so the body is np(X) joined to a second comma term, and that one, resto, holds
    // the list and the braces.
    const uint32_t corpo = leitor.indiceFilho(c.raiz, 1);
    const uint32_t resto = leitor.indiceFilho(corpo, 1);
    // An operator term starts where its left operand does: the clause shares 2:3 with its head,
    // and the body shares 3:2 with its first goal. A tab counts as one column, which puts np at
    // column 2.
    const Esperado esperados[] = {
        {"cl\xC3\xA1usula", c.raiz, 2, 3},
        {"cabe\xC3\xA7"
         "a",
         leitor.indiceFilho(c.raiz, 0), 2, 3},
        {"argumento da cabe\xC3\xA7"
         "a",
         leitor.indiceFilho(leitor.indiceFilho(c.raiz, 0), 0), 2, 5},
        {"corpo", corpo, 3, 2},
        {"primeira meta", leitor.indiceFilho(corpo, 0), 3, 2},
        {"lista", leitor.indiceFilho(resto, 0), 4, 4},
        {"chaves", leitor.indiceFilho(resto, 1), 4, 10},
        {"meta dentro das chaves", leitor.indiceFilho(leitor.indiceFilho(resto, 1), 0), 4, 11},
    };
    for (const Esperado& x : esperados) {
        SCOPED_TRACE(x.onde);
        EXPECT_EQ(leitor.posicoes[x.no].inicio.linha, x.linha);
        EXPECT_EQ(leitor.posicoes[x.no].inicio.coluna, x.coluna);
    }
    EXPECT_EQ(c.fim.linha, 4);
    EXPECT_EQ(leitor.le(c, e), Leitor::Resultado::fim);
}

TEST(prologLeitor, errosNoFimDoArquivo) {
    // Where SWI-Prolog's positions say little (it points past the text), ours name the place.
    struct CasoErro {
        const char* nome;
        std::string texto;
        std::string esperado;  // one line per clause, as nossaLeitura writes them
        std::string mensagem;  // of the last error
    };
    const CasoErro casos[] = {
        {"sem ponto final", "f(.\ng.\nh(a)", "erro 1:3\ng\nerro 3:5\n",
         "erro: esperava um operador ou o ponto final da cl\xC3\xA1usula, encontrou o fim do "
         "arquivo"},
        {"aspas sem fim", "a.\nb('sem fim).\nc.\n", "a\nerro 2:3\n",
         "erro: fim do arquivo dentro de um \xC3\xA1tomo entre aspas"},
        {"coment\xC3\xA1rio sem fim", "a.\nb /* c.\n", "a\nerro 2:3\n",
         "erro: fim do arquivo dentro de um coment\xC3\xA1rio /* */"},
        {"argumento que falta", "a(x, ).\n", "erro 1:6\n",
         "erro: esperava um termo, encontrou ')'"},
        {"dois termos", "a b.\n", "erro 1:3\n",
         "erro: esperava um operador ou o ponto final da cl\xC3\xA1usula, encontrou o nome b"},
    };
    for (const CasoErro& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each text is read twice: here for the lines, which carry places but no messages, and
        // below with a new reader for the message of the last error.
        EXPECT_EQ(nossaLeitura(c.texto, true), c.esperado);
        Atomos atomos;
        Monte monte(atomos);
        Operadores operadores(atomos);
        Leitor leitor(c.texto, monte, operadores);
        ClausulaLida cl;
        ErroSintaxe e, ultimo;
        // Reads on to the end, keeping a copy of each error so that the last one remains. The loop
        // relies on the reader moving forward after every error.
        for (Leitor::Resultado r; (r = leitor.le(cl, e)) != Leitor::Resultado::fim;)
            if (r == Leitor::Resultado::erro) ultimo = e;
        EXPECT_EQ(ultimo.mensagem, c.mensagem);
    }
}

TEST(prologLeitor, textoQueAcabaNoMeioDeUmTermo) {
    // A name, a variable or a number running into the end of the text once made the reader
    // take the end for one more letter. Each of these is one clause with no full stop.
    const char* const textos[] = {"a",  "X",  "\xC3\xA9", "\xC3\x89", "a :- b", "f(a", "[a|",
                                  "{a", "0'", "12",       "'\\x41",   "- ",     "a(",  "\"abc"};
    for (const char* texto : textos) {
        SCOPED_TRACE(texto);
        const std::string bytes = texto;
        Atomos atomos;
        Monte monte(atomos);
        Operadores operadores(atomos);
        Leitor leitor(bytes, monte, operadores);
        ClausulaLida c;
        ErroSintaxe e;
        // Even a text that is a complete term, such as "a" or "12", is an error for want of a full
        // stop. The second call must then give the end, which shows that the reader doesn't report
        // the same failure again.
        EXPECT_EQ(leitor.le(c, e), Leitor::Resultado::erro);
        EXPECT_EQ(e.onde.linha, 1);
        EXPECT_EQ(leitor.le(c, e), Leitor::Resultado::fim);
    }
}

TEST(prologLeitor, escritaPartilhadaComoCadaTermoApart) {
    // The labels of a parse tree nest in one another; written onto one text, a long compound
    // met again is copied from where it was first written. Each text must be the one the term
    // gets written alone, whatever comes before it: operators, signs, quoted atoms, variables.
    const std::string texto =
        "t(s(np(det('The'), n(- 1)), vp(v(a-b), np([x, - 2 | T], {c, 'd e'}), X = - (1), "
        "'$VAR'(3), (p :- q, r), f(-), [-], - (-), 1 - -1, \"s\", Y)), T, "
        "w(s(np(det('The'), n(- 1)), vp(v(a-b), np([x, - 2 | T], {c, 'd e'}), X = - (1), "
        "'$VAR'(3), (p :- q, r), f(-), [-], - (-), 1 - -1, \"s\", Y))), Z).\n";
    Atomos atomos;
    Monte monte(atomos);
    Operadores operadores(atomos);
    Leitor leitor(texto, monte, operadores);
    ClausulaLida c;
    ErroSintaxe e;
    ASSERT_EQ(leitor.le(c, e), Leitor::Resultado::clausula);
    // Every subterm, mothers before daughters, as a tree's nodes come.
    std::vector<Termo> termos;
    // An explicit stack walks the term. Arguments are pushed from last to first, so the first is
    // popped first and the order is mother, then daughters from left to right.
    std::vector<Termo> pilha{c.termo};
    while (!pilha.empty()) {
        const Termo t = monte.desreferencia(pilha.back());
        pilha.pop_back();
        termos.push_back(t);
        if (t.etiqueta() != Etiqueta::estrutura) continue;
        // The test compares k before lowering it, so the body sees arity - 1 down to 0. The
        // unsigned counter doesn't wrap inside the loop, and a compound without arguments pushes
        // nothing.
        for (uint32_t k = atomos.aridadeDe(monte.functorDe(t)); k-- > 0;)
            pilha.push_back(monte.argumento(t, k));
    }
    // True for a compound whose operator has a priority above 999, the limit for an argument. Such
    // a term has brackets inside another compound but none alone: (p :- q, r) at 1200 is one, a-b
    // at 500 isn't. Expects a dereferenced term, as those in termos are.
    const auto acima999 = [&](Termo t) {
        if (t.etiqueta() != Etiqueta::estrutura) return false;
        const Functor f = monte.functorDe(t);
        const Atomo nome = atomos.nomeDe(f);
        const Operadores::Definicao* d = nullptr;
        if (atomos.aridadeDe(f) == 2) d = operadores.infixo(nome);
        if (atomos.aridadeDe(f) == 1) {
            d = operadores.prefixo(nome);
            if (d == nullptr) d = operadores.posfixo(nome);
        }
        return d != nullptr && d->prioridade > 999;
    };
    // Each way of writing has its own name table, kept for the whole loop. Both meet the terms in
    // the same order, so a variable gets the same number in each; a new table for each term would
    // restart the numbering on one side only.
    NomesVariaveis nomesSos, nomesJuntos;
    EscritaPartilhada juntos(monte, operadores, nomesJuntos);
    size_t copiados = 0;
    for (Termo t : termos) {
        std::string so;
        escreveTermo(monte, operadores, t, so, nomesSos);
        SCOPED_TRACE(so);
        // The flag is false for terms that lose their brackets when written alone, as their text
        // inside a mother differs from the one expected here. The view is compared before escreve
        // is called again.
        const std::string_view escrito = juntos.escreve(t, !acima999(t));
        EXPECT_EQ(escrito, so);
        // Counts terms with a text of 64 bytes or more. The outer t, the w and the two equal s
        // terms already make the four asked for below.
        if (so.size() >= 64) ++copiados;
    }
    // The long ones came again: the copying was taken.
    EXPECT_GE(copiados, 4u);
}
