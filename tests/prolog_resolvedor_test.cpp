// The goal solver against SWI-Prolog: the same program and goals run by both, every solution
// written as the goal's instance (variables _1, _2, ... in order), then how the run ended: "fim",
// "parou" after 20 solutions, or "erro" and the formal term of the error raised. Skipped where
// swipl is not installed; the solver's own bounds and the loader are checked without it.
#include "prolog/resolvedor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "apoio/arquivos.h"
#include "apoio/pasta_temporaria.h"
#include "apoio/prolog.h"
#include "platform/cp1252.h"
#include "prolog/escrita.h"

using namespace prolog;

namespace {

// Each meta(G) term of the file named by METAS is run in turn. The loop in executa/1 is driven by
// failure: N1 >= 20 fails after solutions 1 to 19 and sends Prolog back into call(G), and when no
// solution is left the else branch prints fim. The count is kept with nb_setval because an
// ordinary binding would be undone by that backtracking. copy_term/3 leaves constraints such as
// dif/2 out of what is printed, and the double negation undoes the names nomeia/2 binds, so the
// goal goes on with its variables free.
const char* const roteiroSwipl = R"(
main :- getenv('METAS', F), open(F, read, S), roda(S), close(S).
roda(S) :- read_term(S, T, []), ( T == end_of_file -> true ; T = meta(G), executa(G), roda(S) ).
executa(G) :- nb_setval(n, 0),
    catch(( call(G), nb_getval(n, N), N1 is N + 1, nb_setval(n, N1), escreve(G), N1 >= 20
          -> format("parou~n") ; format("fim~n") ),
          E, formal(E)).
formal(error(F, _)) :- !, \+ \+ ( nomeia([F]), format("erro ~q~n", [F]) ).
formal(B) :- \+ \+ ( nomeia([B]), format("erro ~q~n", [B]) ).
escreve(G) :- copy_term(G, C, _), \+ \+ ( nomeia([C]), writeq(C), nl ).
nomeia(T) :- term_variables(T, Vs), nomeia(Vs, 1).
nomeia([], _).
nomeia([V|Vs], K) :- atom_concat('_', K, N), V = '$VAR'(N), K1 is K + 1, nomeia(Vs, K1).
)";

// Builds the same text the swipl script prints: the program is loaded once, then each meta(G) term
// is read and solved, one line per solution and one line for the ending. Any difference in layout
// from roteiroSwipl would show as a false mismatch, so the two must be changed together.
std::string nossaExecucao(const std::string& programa, const std::string& metas) {
    Programa p;
    carregaPrograma(p, programa);
    // The message is streamed only when the check fails, so erros[0] is not touched while the
    // vector is empty. A program with load errors fails here, but its goals are still run and
    // compared.
    EXPECT_TRUE(p.erros.empty()) << p.erros[0].mensagem;
    // Goals get an arena of their own, apart from the one the program's clauses live in, but built
    // on the program's atom table so that a name in a goal and in a clause is the same atom.
    Monte trabalho(p.atomos);
    Operadores operadores(p.atomos);
    // The program's operator table is used, not a default one: a program that declares op(700,
    // xfx, ===>) must have goals such as T = (X ===> Y) read with that operator.
    Leitor leitor(metas, trabalho, p.operadores);
    std::string saida;
    ClausulaLida c;
    ErroSintaxe e;
    // The loop ends on whatever is not a clause, a syntax error included. A goal that does not
    // read therefore cuts our output short, and the comparison reports it and those after it as
    // empty blocks.
    while (leitor.le(c, e) == Leitor::Resultado::clausula) {
        // Each term read is meta(G), so its argument 0 is the goal itself. The term may be reached
        // through a reference, hence the dereference before the argument is taken.
        const Termo meta = trabalho.argumento(trabalho.desreferencia(c.termo), 0);
        // A new solver for each goal, over the same program and arena. What a goal prints goes to
        // the solver's saida, which is left out of the text built here, so a goal that writes to
        // the current output belongs in saidaComoSwipl or inside with_output_to/2.
        Resolvedor r(p, trabalho);
        int n = 0;
        // The callback runs at each solution, while the bindings of that solution stand, so
        // writing meta writes its instance. Returning true asks for the next one. At the 20th
        // solution ++n is 20, the line is already written, and the false ends the run as parou.
        // The script does the same, so a goal with exactly 20 solutions ends in parou on both
        // sides, not in fim.
        const Desfecho d = r.resolve(meta, [&] {
            // A fresh table for each solution starts the names again at _1, as nomeia/2 does for
            // each line in the script. Kept outside the callback, the table would carry names over
            // from one solution to the next.
            NomesVariaveis nomes;
            escreveTermo(trabalho, p.operadores, meta, saida, nomes);
            saida += '\n';
            return ++n < 20;
        });
        // These words are also the marks by which comparaComSwipl cuts the output into blocks, one
        // block per goal. A new ending needs its word here and in proximoBloco.
        switch (d) {
            case Desfecho::acabou:
                saida += "fim\n";
                break;
            case Desfecho::parou:
                saida += "parou\n";
                break;
            // Only the formal term is written, as formal/1 does for error(F, _): the second
            // argument holds context that each system fills in its own way. A thrown term of
            // another shape is printed whole by the script.
            case Desfecho::erro:
                saida += "erro " + r.erro().formal + "\n";
                break;
            // The script has no such ending, so a goal that hits one of the solver's bounds always
            // shows up as a difference and cannot pass by accident.
            case Desfecho::limite:
                saida += "limite\n";
                break;
        }
    }
    return saida;
}

// meta read as a goal into trabalho, with the program's operators; nothing, the reader's
// message reported, when it does not read.
std::optional<Termo> leMeta(Programa& p, Monte& trabalho, const std::string& meta) {
    // The reader wants a clause closed by a full stop. A goal that ends in a symbol character
    // would join it into one token, as in "X = -" giving "-.", so such a goal needs parentheses
    // around its end.
    const std::string texto = meta + ".";
    Leitor leitor(texto, trabalho, p.operadores);
    ClausulaLida cl;
    ErroSintaxe e;
    // ADD_FAILURE marks the test as failed but does not leave it, so the empty optional is what
    // tells the caller to stop. Callers check it with ASSERT_TRUE before they take the value.
    if (leitor.le(cl, e) != Leitor::Resultado::clausula) {
        ADD_FAILURE() << e.mensagem;
        return std::nullopt;
    }
    // The term lives in trabalho and not in the reader, so it can be used after this function
    // returns. There is no meta(...) around it here, so no argument has to be taken out.
    return cl.termo;
}

// One program and the goals to ask of it. The goals are written bare, without a full stop or the
// meta(...) wrapper, since comparaComSwipl adds both. No expected answers are kept: swipl supplies
// them when the test runs, so a new goal is just one more string.
struct Caso {
    const char* nome;
    std::string programa;
    std::vector<std::string> metas;
};

// Runs each case through both systems and compares them goal by goal. The function must stay void,
// because GTEST_SKIP and ASSERT_TRUE return from the function they stand in.
void comparaComSwipl(const std::vector<Caso>& casos) {
    // The skip leaves only this helper, not the test that called it. That is enough as long as the
    // call is the last thing in the test's body.
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    PastaTemporaria pasta;
    // The script is the same for all cases, so it is written once. The program and the goals are
    // written over again for each case.
    escreveArquivo(pasta / "roda.pl", roteiroSwipl);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string metas;
        // The second pair of parentheses keeps the goal a single argument. Without it "p(X), p(Y),
        // X < Y" would give meta/3, which neither executa/1 nor the argument 0 taken in
        // nossaExecucao expects.
        for (const std::string& m : c.metas) metas += "meta((" + m + ")).\n";
        escreveArquivo(pasta / "programa.pl", c.programa);
        escreveArquivo(pasta / "metas.txt", metas);
        // The / that joins a path binds tighter than +, so each path is complete before it is put
        // into the command. METAS is set for this one command only. The script is loaded before
        // the program, main runs the goals and -t halt ends the process instead of opening a
        // prompt. Standard error is dropped, and with it load warnings and what goals write to
        // user_error.
        const std::optional<std::string> deles =
            saidaDe("METAS=" + pasta / "metas.txt" + " swipl -q -g main -t halt " +
                    pasta / "roda.pl" + " " + pasta / "programa.pl" + " 2>/dev/null");
        // No output to compare with means the helper stops here, leaving the remaining cases of
        // the same call unrun.
        ASSERT_TRUE(deles.has_value());
        // Goal by goal, so a difference names its goal.
        const std::string nossa = nossaExecucao(c.programa, metas);
        // Both texts are read side by side, a block at a time. Compared as wholes, one extra
        // solution early on would hide which goal caused it.
        std::istringstream a(nossa), b(*deles);
        std::string la, lb;
        size_t k = 0;
        std::string blocoA, blocoB;
        // Gathers lines up to and including the one that ends a goal, and tells whether it found
        // anything. Because the cut is at the ending and not at a number of lines, the two sides
        // stay in step even when one gives more solutions than the other.
        auto proximoBloco = [](std::istringstream& s, std::string& bloco) {
            bloco.clear();
            std::string linha;
            while (std::getline(s, linha)) {
                bloco += linha + "\n";
                // An error line goes on with the formal term, so only its first five characters
                // are tested; rfind with position 0 looks nowhere but at the start. The other
                // endings must be the whole line.
                if (linha == "fim" || linha == "parou" || linha.rfind("erro ", 0) == 0 ||
                    linha == "limite")
                    return true;
            }
            // Reached when the text runs out. Lines with no ending after them, as when the process
            // died in the middle of a goal, still count as a block, so they are compared and not
            // lost.
            return !bloco.empty();
        };
        // Goes on until both sides are used up. If only one has ended, its block was cleared and
        // stays empty, so the other's surplus is reported as a difference.
        for (;;) {
            const bool temA = proximoBloco(a, blocoA), temB = proximoBloco(b, blocoB);
            if (!temA && !temB) break;
            // EXPECT and not ASSERT, so that one run lists all the goals that differ. There may be
            // more blocks than goals, hence the check on k before the goal's text is quoted.
            EXPECT_EQ(blocoA, blocoB) << "meta: " << (k < c.metas.size() ? c.metas[k] : "?");
            ++k;
        }
    }
}

}  // namespace

// The cut is the point of most of these. In s, X > 1 fails for 1 and holds for 2, and the cut then
// drops both p(3) and the branch X = 9, so s(2) is the only answer. In u it fixes X at 1 while Y
// still runs over 1, 2 and 3. In h the cut inside the disjunction belongs to the whole clause, so
// h fails although a second clause h would succeed. nat(X) has no last solution and ends at the
// 20th.
TEST(prologResolvedor, controleComoSwipl) {
    comparaComSwipl({
        {"conjun\xC3\xA7\xC3\xA3o, disjun\xC3\xA7\xC3\xA3o e corte",
         "p(1). p(2). p(3).\nq(X) :- p(X), X > 1.\nr(X) :- p(X), !.\ns(X) :- ( p(X), X > 1, ! ; X "
         "= 9 ).\n"
         "t(X) :- p(X), ( X =:= 2 -> fail ; true ).\nu(X, Y) :- p(X), !, p(Y).\nv(X) :- ( p(X) ; X "
         "= 4 ).\n",
         {"q(X)", "r(X)", "s(X)", "t(X)", "u(X, Y)", "v(X)", "p(X), p(Y), X < Y", "(p(X) ; p(Y))",
          "true", "fail", "false", "(p(1) | p(2))"}},
        {"se-ent\xC3\xA3o-sen\xC3\xA3o e nega\xC3\xA7\xC3\xA3o",
         "p(1). p(2).\nc(X, Y) :- ( X > 1 -> Y = grande ; X =:= 1 -> Y = um ; Y = outro ).\n"
         "d(X) :- ( p(X) *-> true ; X = nada ).\ne(X) :- ( fail *-> X = a ; X = b ).\n"
         "f(X) :- \\+ p(X).\ng(X) :- ( p(X) -> true ).\nh :- ( !, fail ; true ).\nh.\n",
         {"c(2, Y)",
          "c(1, Y)",
          "c(0, Y)",
          "d(X)",
          "e(X)",
          "f(3)",
          "f(1)",
          "f(X)",
          "g(X)",
          "h",
          "\\+ \\+ X = 1",
          "not(p(5))",
          "call(p, X)",
          "call((p(X), X > 1))",
          "G = p(X), call(G)",
          "call(c, 2, Y)",
          "findall(X, p(X), L)",
          "findall(X-Y, (p(X), p(Y)), L)",
          "forall(p(X), X > 0)",
          "forall(p(X), X > 1)",
          "aggregate_all(count, p(_), N)",
          "aggregate_all(sum(X), p(X), S)",
          "aggregate_all(max(X), p(X), S)",
          "aggregate_all(bag(X), p(X), S)",
          "once(p(X))",
          "ignore(p(9))"}},
        {"predicados do arquivo",
         "lex(dog, n, sg). lex(dogs, n, pl). lex(the, det, _). lex(barks, v, sg).\n"
         "np(N) :- lex(D, det, N), lex(W, n, N), atom(D), atom(W).\n"
         "conta([], 0).\nconta([_|T], N) :- conta(T, N0), N is N0 + 1.\n"
         "nat(0).\nnat(s(X)) :- nat(X).\n"
         "anc(X, Y) :- pai(X, Y).\nanc(X, Y) :- pai(X, Z), anc(Z, Y).\npai(a, b). pai(b, c). "
         "pai(c, d).\n",
         {"lex(W, n, N)", "lex(the, C, N)", "np(N)", "conta([a, b, c], N)", "nat(X)", "anc(a, Y)",
          "anc(X, d)", "lex(W, C, pl)"}},
    });
}

// The order of terms is variables, numbers, atoms, strings, compounds, and compounds go by arity
// before name: f(a, b) @< g(a) fails because two arguments come after one. Numbers go by value,
// and when 1 and 1.0 tie the float comes first, so compare(O, 1, 1.0) gives >. The list [] and the
// atom '[]' are different terms, and so are f() and f, which is why they are asked about in pairs.
TEST(prologResolvedor, termosComoSwipl) {
    // A dif/2 goal has to wait until its terms are known: dif(X, 2), p(X) lets 1 through, fails on
    // 2 and goes on to 3. In the groups on functor and arg, a count or index of
    // 100000000000000000000 is past 64 bits and checks that it is not cut down to a small number.
    comparaComSwipl({
        {"igualdade e ordem",
         "",
         {"X = f(Y), Y = 1",
          "f(X, b) = f(a, Y)",
          "f(X) = g(X)",
          "X \\= a",
          "a \\= b",
          "f(X, X) = f(a, b)",
          "X == X",
          "X == Y",
          "f(a) \\== f(b)",
          "1 @< a",
          "a @< \"s\"",
          "\"s\" @< a",
          "1.0 @< 1",
          "f(a) @< g(a)",
          "f(a, b) @< g(a)",
          "X @< 1",
          "[] @< a",
          "'[]' @< a",
          "compare(O, 1, 1.0)",
          "compare(O, b, a)",
          "compare(O, f(X), f(X))",
          "compare(foo, a, b)",
          "compare(O, 2, 10)",
          "compare(O, 1.5, 2)",
          "msort([b, 1.0, 1, a, \"s\", f(x), Z, [], '[]', g(a, b), 2], L)",
          "sort([c, a, b, a, c], L)",
          "sort([f(X), f(X), f(Y)], L)"}},
        {"dif",
         "p(1). p(2). p(3).",
         {"dif(X, a), X = b", "dif(X, a), X = a", "dif(a, b)", "dif(a, a)", "dif(X, Y), X = Y",
          "dif(f(X, Y), f(1, 2)), X = 1, Y = 3", "dif(f(X, Y), f(1, 2)), X = 1, Y = 2",
          "dif(X, 2), p(X)", "p(X), dif(X, Y), p(Y)"}},
        {"tipos",
         "",
         {"var(X)",
          "var(a)",
          "nonvar(f(X))",
          "atom(a)",
          "atom([])",
          "atom('[]')",
          "atom(\"s\")",
          "atom(1)",
          "number(1.5)",
          "number(a)",
          "integer(3)",
          "integer(3.0)",
          "integer(123456789012345678901234567890)",
          "float(1.0)",
          "atomic([])",
          "atomic(\"s\")",
          "atomic(f(x))",
          "compound(f(x))",
          "compound([a])",
          "compound([])",
          "callable(a)",
          "callable(f(x))",
          "callable(1)",
          "is_list([a, b])",
          "is_list([a|_])",
          "is_list(a)",
          "string(\"s\")",
          "ground(f(a))",
          "ground(f(_))"}},
        {"compostos sem argumentos", "n().\np(f()).\n", {"n()", "p(X), X = f()", "p(f)", "n"}},
        {"=.., functor, arg, copy_term",
         "",
         {"f(a, b) =.. L",
          "X =.. [f, a, b]",
          "a =.. L",
          "X =.. [a]",
          "X =.. [1]",
          "[a, b] =.. L",
          "X =.. L",
          "X =.. [f(a), b]",
          "X =.. []",
          "f() =.. L",
          "functor(f(), N, A)",
          "arg(1, f(), X)",
          "f() = f",
          "functor(f(a, b), N, A)",
          "functor(X, f, 2)",
          "functor(X, f, 100000000000000000000)",
          "functor(X, f, -100000000000000000000)",
          "arg(-1, f(a), X)",
          "arg(0, f(a), X)",
          "arg(100000000000000000000, f(a), X)",
          "functor(X, a, 0)",
          "functor(a, N, A)",
          "functor(1.5, N, A)",
          "functor(X, f, -1)",
          "functor(X, Y, 2)",
          "functor(X, f(a), 1)",
          "arg(1, f(a, b), X)",
          "arg(3, f(a, b), X)",
          "arg(N, f(a, b), X)",
          "arg(x, f(a), X)",
          "arg(1, a, X)",
          "arg(1, X, Y)",
          "copy_term(f(X, Y, X), C)",
          "X = a, copy_term(f(X, Y), C)"}},
    });
}

TEST(prologResolvedor, aritmeticaComoSwipl) {
    // Two of the case names are split after a \xB5 because a hexadecimal escape takes in as many
    // hex digits as follow: with "es" in the same literal, the e would become part of the escape.
    // The literals are joined again by the compiler, so the names are whole.
    comparaComSwipl({
        {"inteiros e reais",
         "",
         {"X is 1 + 2 * 3",
          "X is 7 / 2",
          "X is 4 / 2",
          "X is -7 / 2",
          "X is 7 // 2",
          "X is -7 // 2",
          "X is 7 mod -2",
          "X is -7 mod 2",
          "X is -7 rem 2",
          "X is 7 rem -2",
          "X is min(2, 3.0)",
          "X is max(2, 3.0)",
          "X is abs(-3)",
          "X is abs(-3.5)",
          "X is - (4)",
          "X is 2 ** 3",
          "X is 2 ** -1",
          "X is 2 ** 0.5",
          "X is 2.0 ** 3",
          "X is 2 ^ 100",
          "X is 2 ^ -1",
          "X is (-1) ^ -3",
          "X is 9 ** 0.5",
          "X is 0.1 + 0.2",
          "X is 1.0e10 * 10",
          "X is 10.0 ** 15",
          "X is 1.5e-7 * 1",
          "X is 9223372036854775807 + 1",
          "X is -9223372036854775808 - 1",
          "X is 123456789012345678901 * 98765432109876543210",
          "X is 123456789012345678901 // 7",
          "X is 123456789012345678901 mod 7",
          "X is 2 ** 64 - 2 ** 64",
          "X is (2 ** 70) / 2 ** 69",
          "X is (2 ** 70 + 1) / 2",
          "X is 1152921504606846975 + 1",
          "X is -1152921504606846976 - 1",
          "X is sqrt(16)",
          "X is integer(2.5)",
          "X is integer(-2.5)",
          "X is truncate(3.7)",
          "X is round(-3.5)",
          "X is ceiling(2.1)",
          "X is floor(-2.1)",
          "X is truncate(1.0e20)",
          "X is float(7)",
          "X is sign(-2)",
          "X is sign(2.5)",
          "X is 5 >> 1",
          "X is -5 >> 1",
          "X is 1 << 70",
          "X is 6 /\\ 3",
          "X is 6 \\/ 3",
          "X is 6 xor 3",
          "X is \\ 5",
          "X is gcd(12, 18)",
          "X is max(1, 2) * min(5, 3)",
          "X is cot(1.0)",
          "X is pi",
          "X is e",
          "X is \"a\" + 0"}},
        {"compara\xC3\xA7\xC3\xB5"
         "es",
         "",
         {"1 =:= 1.0", "1 =\\= 2", "2 < 3", "3 > 2.5", "2 =< 2", "2 >= 3", "1 + 1 =:= 2",
          "123456789012345678901 > 123456789012345678900", "0.1 + 0.2 =:= 0.3",
          "-1 < 123456789012345678901", "X = 3, X * 2 > 5"}},
        {"erros de aritm\xC3\xA9tica",
         "",
         {"X is Y + 1", "X is foo + 1", "X is f(2)", "X is 1 / 0", "X is 1 / 0.0", "X is 1 // 0",
          "X is 5 mod 0", "X is 5.0 mod 2", "X is 2.5 // 1", "X is sqrt(-1)",
          "X is 1.0e300 * 1.0e300", "1 < a", "X < 1", "X is 0 ** -1", "X is 0 ^ -1",
          "X is log(0)"}},
        // The arguments are evaluated last first, each before its function is asked for; [X]
        // is a character's code, not an expression.
        {"ordem dos erros e listas",
         "",
         {"X is f(x)",          "X is a + b",       "X is f(a, b)",    "X is f(g(z))",
          "X is foo + f(1)",    "X is f(1) + g(2)", "X is A + foo",    "X is foo + A",
          "X is 1 / 0 + foo",   "X is foo + 1 / 0", "X is []",         "X is '[]'",
          "X is [x]",           "X is [x] + 0",     "X is [1]",        "X is [300]",
          "X is [-1]",          "X is [1.5]",       "X is [1 + 1]",    "X is [foo]",
          "X is [A]",           "X is [x, y]",      "X is A + [x, y]", "X is [1|2]",
          "X is [1|T]",         "X is [[1]]",       "X is \"abc\"",    "X is \"\"",
          "X is \"a\" + \"b\"", "X is [\"a\"]",     "X is 2 - 1",      "X is 10 / 4 - 1",
          "X is 2 ** 3 ** 2",   "X is 7 mod 3 - 1"}},
        // What SWI-Prolog 9 has and has not: an integer's parts are integers, msb wants 1 or
        // more (the library underneath threw on 0, which ended the program).
        {"fun\xC3\xA7\xC3\xB5"
         "es de borda",
         "",
         {"X is msb(0)",
          "X is msb(-1)",
          "X is msb(1)",
          "X is msb(123456789012345678901)",
          "X is max_tagged_integer",
          "X is min_tagged_integer",
          "X is log(2, 8)",
          "X is float_integer_part(-3)",
          "X is float_fractional_part(-3)",
          "X is float_integer_part(123456789012345678901)",
          "X is float_fractional_part(2.5)",
          "X is float_integer_part(-2.5)",
          "X is copysign(3, -1)",
          "X is copysign(-3, 1)",
          "X is copysign(3, -0.0)",
          "X is copysign(3.0, -1)",
          "X is copysign(0, -1)",
          "X is copysign(123456789012345678901, -1)",
          "X is 123 >> 100000000000",
          "X is -123 >> 100000000000",
          "X is 0 << 100000000000",
          "X is 1 << 10000000000",
          "X is 1 >> -100000000000",
          "X is 2 ^ 100000000000",
          "X is 2 ** 100000000000",
          "X is 0 ^ 123456789012345678901",
          "X is (-1) ^ 123456789012345678900",
          "X is (-1) ^ 123456789012345678901",
          "X is 1 ** 123456789012345678901",
          "X is 2 ^ 123456789012345678901",
          "X is gcd(nan, 2)",
          "X is gcd(inf, 2)",
          "X is nan // 2",
          "X is -inf // 2",
          "X is msb(nan)",
          "X is 1 << inf",
          "X is nan mod 2",
          "X is 2.5 // 2"}},
        // A float function's infinity or NaN is an error under SWI's default flags, whatever
        // its arguments; some functions check their float arguments first; the roundings,
        // min and max pass an infinity or a NaN on.
        {"infinitos e NaN",
         "",
         {"X is inf + 1",
          "X is nan + 1",
          "X is inf - inf",
          "X is inf * 0",
          "X is inf / 2",
          "X is 1.0 / inf",
          "X is 5 / inf",
          "X is -5 / -inf",
          "X is 10**400 / inf",
          "X is 1 / 10**400",
          "X is (10**400 + 1) / 10**399",
          "X is 10**400 / 10**399",
          "X is 10**400 - 0.5",
          "X is 2 ** -(10**400)",
          "X is 2 ** -(2**63)",
          "X is 3 ** -(2**64)",
          "X is (10**400) ** -1",
          "X is 0.0 / 0.0",
          "X is 0 / 0.0",
          "X is 1 / 0.0",
          "X is float(10**400)",
          "X is 10**400 / 3.0",
          "X is sqrt(inf)",
          "X is atan(inf)",
          "X is exp(-inf)",
          "X is log(-inf)",
          "X is sin(nan)",
          "X is cos(inf)",
          "X is atan2(inf, 1)",
          "X is inf ** 1",
          "X is 2 ** inf",
          "X is 0.0 ** -1",
          "X is 2.5 ** 0.0",
          "X is 0.0 ** 0.5",
          "X is float_integer_part(inf)",
          "X is float_fractional_part(inf)",
          "X is round(inf)",
          "X is integer(inf)",
          "X is ceiling(nan)",
          "X is truncate(-inf)",
          "X is min(nan, 1)",
          "X is max(1, nan)",
          "X is min(nan, nan)",
          "X is abs(-inf)",
          "X is -(nan)",
          "X is sign(inf)",
          "X is log2(8)"}},
        {"succ e between",
         "",
         {"succ(3, X)", "succ(X, 4)", "succ(X, 0)", "between(1, 3, X)", "between(1, inf, X)",
          "between(3, 1, X)", "between(1, 3, 2)", "between(1, 3, 5)"}},
    });
}

// member(a, L) and length(L, N) go on for ever with longer lists, and both sides stop them at 20
// solutions. msort keeps duplicates, so [c, a, b, a] gives [a, a, b, c], where sort gives [a, b,
// c]. keysort must be stable: [b-1, a-2, b-0, a-1] gives [a-2, a-1, b-1, b-0], the values staying
// in the order they had under each key.
TEST(prologResolvedor, listasComoSwipl) {
    comparaComSwipl({
        {"listas",
         "",
         {"member(X, [a, b, c])", "member(b, [a, b, c])", "member(X, [])", "member(a, L)",
          "memberchk(X, [a, b])", "memberchk(c, [a, b])", "append(X, Y, [1, 2, 3])",
          "append([1], [2], L)", "append(X, [3], [1, 2, 3])", "append([a|T], [c], L)",
          "length([a, b, c], N)", "length(L, 2)", "length(L, N)", "length([a|T], 3)",
          "length(L, -1)", "length([a|b], N)", "length(L, a)", "length(a, N)", "length([a, b], 3)",
          "nth0(1, [a, b, c], X)", "nth0(N, [a, b, c], X)", "nth0(5, [a], X)", "nth0(a, [a], X)",
          "nth1(1, [a, b, c], X)", "nth1(N, [a, b, c], c)", "nth1(0, [a], X)",
          // An index is read as a 64-bit integer: past it an error, not a failure.
          "nth0(9223372036854775808, [a], X)", "nth0(-9223372036854775809, [a], X)",
          "nth0(-9223372036854775808, [a], X)", "nth1(9223372036854775808, [a], X)",
          "nth1(-9223372036854775808, [a], X)", "last([a, b, c], X)", "last([], X)",
          "reverse([1, 2, 3], L)", "reverse([], L)", "msort([c, a, b, a], L)", "msort([b|T], L)",
          "msort(a, L)", "sort([c, a, b, a], L)", "sort([], L)", "select(b, [a, b, c], L)",
          "select(X, [a, b], L)", "select(x, L, [a, b])", "sum_list([1, 2.5, 3], S)",
          "sum_list([], S)", "sum_list([a], S)", "keysort([b-1, a-2, b-0, a-1], L)"}},
    });
}

// The rest of library(lists) and library(apply) that grammars' goals call, as SWI autoloads it.
// A grammar rule is also the clause Prolog translates it into: goals call a nonterminal as a
// predicate, by phrase/2,3 or with its two lists written out.
TEST(prologResolvedor, regrasComoPredicadosComoSwipl) {
    // The agreement of number is traced through the rules: [o, gato, mia] takes det(sg) and
    // vp(sg), so N is sg, while [eles, miam] sets N = pl in np and reaches v/3 through call//2.
    // The string "os" in a rule stands for character codes, hence the list [111, 115]. A rule with
    // a list after its head puts that list back on the input: phrase(p, [do], R) leaves R = [o],
    // and olha(W) reads a word and returns it, leaving the input as it was.
    comparaComSwipl({
        {"regras",
         "s(N) --> np(N), vp(N).\n"
         "np(N) --> det(N), [gato] ; [eles], {N = pl}.\n"
         "det(sg) --> [o].\n"
         "det(pl) --> \"os\".\n"
         "vp(sg) --> [mia], !.\n"
         "vp(N) --> \\+ [x], call(v, N), {true}, [].\n"
         "v(pl, [miam|S], S).\n"
         "p, [o] --> [do].\n"
         "olha(W), [W] --> [W].\n"
         "dois --> [a], [b] | [c].\n"
         "vazio --> {}.\n",
         {"phrase(s(N), [o, gato, mia])", "phrase(s(N), [eles, miam])", "phrase(s(N), L, [])",
          "phrase(np(N), [o, gato, x], R)", "np(N, [eles], R)", "det(N, S0, S)",
          "phrase(det(N), [111, 115])", "phrase(p, [do], R)", "phrase(olha(W), [a, b], R)",
          "phrase(dois, L)", "phrase((dois, dois), [a, b, c])", "phrase(([a] ; [b]), [b])",
          "phrase({X = 1}, [])", "phrase(vazio, [])", "phrase(\"ab\", L)", "phrase(call(v), L, [])",
          "phrase([a|T], [a, b])",
          // What phrase/2,3 raises: as SWI-Prolog does.
          "phrase(G, [a])", "phrase(1, [a])", "phrase(s(N), a)", "phrase(s(N), [a|b])",
          "phrase(nada, [a])", "phrase(s(N), foo, R)"}},
    });
}

// A predicate of many clauses is looked up by its first argument: the clauses of a goal's key
// and those with none (a variable) still come in the file's order, on backtracking too.
TEST(prologResolvedor, clausulasPeloPrimeiroArgumentoComoSwipl) {
    // Clauses 1, 4, 7 and 10 of p have the key a, while 2 and 8 have a variable first, so p(a, Y)
    // must give [1, 2, 4, 7, 8, 10] and not one group after the other. p(f(z), Y) shares its
    // functor with the clause for f(x) but does not unify with it, so only [2, 8] is left. q has
    // no clause with a variable: q(a, Y) gives [1, 9], q(z, Y) an empty list, and q(X, 5), with
    // nothing to look up by, must still find e.
    comparaComSwipl({
        {"muitas cláusulas",
         "p(a, 1).\np(X, 2).\np(b, 3).\np(a, 4).\np(f(x), 5).\np(1, 6).\np(a, 7).\n"
         "p(_, 8).\np(b, 9).\np(a, 10).\np(f(y, z), 11).\np([c], 12).\n"
         "q(a, 1).\nq(b, 2).\nq(c, 3).\nq(d, 4).\nq(e, 5).\nq(f, 6).\nq(g, 7).\nq(h, 8).\n"
         "q(a, 9).\n",
         {"findall(Y, p(a, Y), L)", "findall(Y, p(b, Y), L)", "findall(Y, p(f(z), Y), L)",
          "findall(Y, p(f(1, 2), Y), L)", "findall(Y, p(c, Y), L)", "findall(Y, p(1, Y), L)",
          "findall(Y, p(2.0, Y), L)", "findall(Y, p([d], Y), L)", "findall(X-Y, p(X, Y), L)",
          "p(a, Y), Y > 4", "p(b, Y), !", "findall(Y, q(a, Y), L)", "findall(Y, q(z, Y), L)",
          "q(X, 5)", "findall(Y, (member(X, [h, a, c]), q(X, Y)), L)"}},
    });
}

// In sort/4 the order also says what happens to duplicates: @>= on [1, 3, 2, 3] keeps both and
// gives [3, 3, 2, 1], while @> would keep one 3. With a key, equality is of the key alone, so
// sort(1, @<, ...) on f(2, a), f(1, b), f(2, c) gives [f(1, b), f(2, a)]. predsort drops an
// element whenever its predicate answers =, so chave/3 loses 2-c to 2-a.
TEST(prologResolvedor, bibliotecaComoSwipl) {
    // bagof and setof give one answer for each value of a variable left free: bagof(X, p(X, Y), L)
    // gives [1, 3] for Y = a, then [2] for b and [4] for c, while Y^ in front joins them into [1,
    // 2, 3, 4]. When nothing is found they fail, where findall would give an empty list. In
    // split_string an empty field counts: "a,b,,c" cut at commas has four fields, the third of
    // them empty.
    comparaComSwipl({
        {"select/4, selectchk, subsumes_term e occurs check",
         "",
         {"select(a, [a, b, a], X, [c, b, c])",
          "select(X, [a, b], Y, [1, 2])",
          "select(a, L, x, [b])",
          "select(a, a, X, Y)",
          "selectchk(a, [a, b, a], R)",
          "selectchk(x, [a], R)",
          "selectchk(a, L, R)",
          "selectchk(X, [a, b], y, L)",
          "subsumes_term(f(_), f(a))",
          "subsumes_term(f(a), f(_))",
          "subsumes_term(f(X, X), f(Y, Z))",
          "subsumes_term(f(X, Y), f(Z, Z))",
          "subsumes_term(X, f(X))",
          "subsumes_term(f(X, Y), f(Y, X))",
          "unify_with_occurs_check(X, f(X))",
          "unify_with_occurs_check(f(X, Y), f(Y, g(X)))",
          "unify_with_occurs_check(f(X, a), f(b, Y))",
          "unify_with_occurs_check([X|T], [a, b])",
          "X = f(X), acyclic_term(X)",
          "acyclic_term(f(Y, g(Y)))",
          "cyclic_term(a)"}},
        {"plus, sort/4, predsort e nth com resto",
         "maior(O, A, B) :- compare(O0, A, B), inverte(O0, O).\n"
         "inverte(<, >). inverte(>, <). inverte(=, =).\n"
         "chave(O, A-_, B-_) :- compare(O, A, B).\n",
         {"plus(1, 2, X)",
          "plus(X, 2, 5)",
          "plus(1, X, 5)",
          "plus(1, 2, 4)",
          "plus(X, Y, 3)",
          "plus(1, 2, 3.0)",
          "plus(1.0, X, 3)",
          "plus(X, Y, a)",
          "plus(10000000000000000000, 10000000000000000000, X)",
          "sort(0, @>=, [1, 3, 2, 3], L)",
          "sort(0, @=<, [b, a, b], L)",
          "sort(0, @>, [b, a, b], L)",
          "sort(0, @<, [b, a, b], L)",
          "sort(1, @<, [f(2, a), f(1, b), f(2, c)], L)",
          "sort(1, @=<, [f(2, a), f(1, b), f(2, c)], L)",
          "sort(2, @>=, [f(2, a), f(1, b), f(2, c)], L)",
          "sort(1, @>, [f(1, a), f(1, b)], L)",
          "sort(1, @>=, [f(1, a), f(1, b)], L)",
          "sort(0, @=<, [1, 1.0, 1], L)",
          "sort(0, foo, [a], L)",
          "sort(0, foo, [], L)",
          "sort(a, @<, [], L)",
          "sort(a, @<, [a], L)",
          "sort(a, @<, [f(x)], L)",
          "sort(-1, @<, [], L)",
          "sort(1, @<, [a], L)",
          "sort(1, @<, [f(a), b], L)",
          "sort(3, @<, [f(a)], L)",
          "sort(K, @<, [a], L)",
          "sort(0, O, [a], L)",
          "sort(0, 3, a, L)",
          "sort(0, @<, a, L)",
          "sort(0, @<, [a|T], L)",
          "sort(0, @<, [a|b], L)",
          "sort(1, @<, [f(a)|T], L)",
          "sort(1, @<, [X], L)",
          "sort(1.0, @<, [a], L)",
          "sort(100000000000000000000, @<, [f(a)], L)",
          "sort(0, @<, [b, a], [b, a])",
          "nth0(1, [a, b, c], E, R)",
          "nth0(I, [a, b], E, R)",
          "nth0(I, L, x, [a, b])",
          "nth1(2, L, x, [a, b])",
          "nth1(I, [a, b, c], c, R)",
          "nth0(-1, [a], E, R)",
          "nth1(0, [a], E, R)",
          "nth0(a, [a], E, R)",
          "nth0(5, [a], E, R)",
          "nth1(1.0, [a], E, R)",
          "predsort(compare, [c, a, b, a], L)",
          "predsort(maior, [c, a, b, a, d], L)",
          "predsort(chave, [2-a, 1-b, 2-c, 3-d], L)",
          "predsort(compare, [], L)",
          "predsort(nada, [a], L)",
          "predsort(nada, [a, b], L)",
          "predsort(compare, [a|T], L)",
          "predsort(compare, a, L)",
          "predsort(compare, [a, b|c], L)"}},
        {"conjuntos e buscas",
         "",
         {"nextto(X, Y, [a, b, c])",
          "delete([a, B, a(1), a, c], a, L)",
          "subtract([a, b, c, a], [a, d], L)",
          "intersection([a, b, c, a], [c, a], L)",
          "union([a, b], [b, c], L)",
          "subset([a, c], [a, b, c])",
          "subset([d], [a])",
          "list_to_set([a, B, a, C, B, b], L)",
          "max_list([1, 3.0, 2], M)",
          "min_list([4, 2, 7], M)",
          "max_list([], M)",
          "max_member(M, [b, f(a), 3, a])",
          "min_member(M, [b, f(a), 3, a])",
          "max_member(M, [])",
          "numlist(1, 4, L)",
          "numlist(3, 3, L)",
          "numlist(5, 1, L)",
          "numlist(a, 3, L)",
          "numlist(X, 3, L)",
          "numlist(1, 2.0, L)",
          "permutation([a, b, c], P)",
          "permutation(P, [x, y])",
          "permutation([a, b], [b, a])",
          "flatten([a, [b, [c, []]], [], d], F)",
          "flatten([a, [X|T]], F)",
          "flatten(a, F)",
          "pairs_keys_values(P, [a, b], [1, 2])",
          "pairs_keys_values([a-1, b-2], K, V)",
          "pairs_keys([a-1, b-2], K)",
          "pairs_values([a-1, b-2], V)"}},
        {"ordem superior",
         "dobro(X, Y) :- Y is 2 * X.\npar(X) :- 0 is X mod 2.\nsoma(X, A0, A) :- A is A0 + X.\n"
         "junta(X, Y, A0, A) :- A = [X-Y|A0].\nigual(X, X).\n",
         {"maplist(dobro, [1, 2, 3], L)", "maplist(par, [2, 4])", "maplist(par, [2, 3])",
          "maplist(igual, L, [a, b])", "maplist(dobro, [1, a], L)", "maplist(=, [A, B], [x, y])",
          "maplist(junta(k), [a, b], [1, 2], L)", "include(par, [1, 2, 3, 4], L)",
          "exclude(par, [1, 2, 3, 4], L)", "include(igual(a), [a, X, b], L)",
          "partition(par, [1, 2, 3, 4], I, E)", "foldl(soma, [1, 2, 3], 0, S)",
          "foldl(junta, [a, b], [1, 2], [], L)"}},
        {"soluções agrupadas",
         "p(1, a).\np(2, b).\np(3, a).\np(4, c).\nq(X, Y, Z) :- member(X-Y-Z, [1-a-x, 2-b-x, "
         "1-a-y]).\n",
         {"bagof(X, p(X, Y), L)", "setof(X, p(X, Y), L)", "bagof(X, Y^p(X, Y), L)",
          "setof(Y, X^p(X, Y), L)", "bagof(X, p(X, z), L)", "setof(X-Y, p(X, Y), L)",
          "bagof(X, q(X, Y, Z), L)", "setof(Z, X^Y^q(X, Y, Z), L)",
          "bagof(X, member(X, [c, a, b, a]), L)", "setof(X, member(X, [c, a, b, a]), L)",
          "term_variables(f(X, g(Y, X), _), Vs)", "term_variables(a, Vs)", "X = 1, Y^(X > 0)"}},
        {"átomos de listas",
         "",
         {"atomic_list_concat([a, b, c], X)", "atomic_list_concat([a, 1, 2.5, b], X)",
          "atomic_list_concat([a, b], '-', X)", "atomic_list_concat(L, ',', 'a,1,,b')",
          "atomic_list_concat(L, '--', 'x--y')", "atomic_list_concat([a, B], X)",
          "atomic_list_concat([], X)", "atomic_list_concat([a, b], '', ab)",
          "atomic_list_concat([x], ',', X)", "atomic_list_concat(L, '', abc)",
          "atomic_list_concat([a|T], '-', X)", "atomic_list_concat(L, S, abc)"}},
        {"textos",
         "",
         {"downcase_atom('A\xC3\x87\xC3\x83O X1', L)",
          "downcase_atom(abc, abc)",
          "downcase_atom(X, Y)",
          "downcase_atom(12, L)",
          "downcase_atom(\"AB\", L)",
          "downcase_atom(f(x), L)",
          "downcase_atom('\xC3\x80\xC3\x89\xC3\x8E\xC3\x95', L)",
          "string_lower(\"AbC\", L)",
          "string_upper(\"a\xC3\xa7"
          "b\", U)",
          "string_upper(abc, U)",
          "string_lower(X, Y)",
          "string_lower(f(x), L)",
          "atom_string(abc, S)",
          "atom_string(A, \"xy\")",
          "atom_string(12, S)",
          "atom_string(A, S)",
          "atom_string(A, 12)",
          "atom_string(abc, \"abc\")",
          "atom_string(f(x), S)",
          "atom_string(A, f(x))",
          "string_chars(\"ab\", L)",
          "string_chars(S, [a, b])",
          "string_codes(\"ab\", L)",
          "string_codes(S, [0'x])",
          "string_chars(S, L)",
          "string_chars(abc, L)",
          "string_chars(S, [a|_])",
          "string_codes(S, [a])",
          "string_chars(S, \"ab\")",
          "string_to_atom(\"ab\", A)",
          "string_to_atom(S, ab)",
          "string_to_atom(S, A)",
          "string_to_atom(S, 12)",
          "string_to_atom(f(x), A)",
          "string_to_atom(S, f(x))",
          "string_concat(\"ab\", \"cd\", S)",
          "string_concat(X, Y, \"ab\")",
          "string_concat(a, 1, S)",
          "string_concat(X, \"b\", \"ab\")",
          "string_concat(X, Y, Z)",
          "string_concat(X, Y, abc)",
          "string_length(\"a\xC3\xa7\xC3\xa3o\", N)",
          "string_length(abc, N)",
          "string_length(X, N)",
          "string_length(12, N)",
          "string_length(f(x), N)",
          "string_length(\"abc\", a)",
          "string_length(\"abc\", -1)",
          "number_string(N, \"42\")",
          "number_string(N, \" 42\")",
          "number_string(N, \"4x\")",
          "number_string(3.5, S)",
          "number_string(N, S)",
          "number_string(N, \"0x1A\")",
          "number_string(N, \"42 \")",
          "number_string(N, \"-7\")",
          "number_string(N, \"+7\")",
          "number_string(N, \"1.5e3\")",
          "number_string(N, '42')",
          "number_string(N, [0'4, 0'2])",
          "number_string(N, 42)",
          "number_string(a, S)",
          "number_string(12, \"12\")",
          "sub_string(\"abcab\", B, 2, A, S)",
          "sub_string(\"abc\", B, L, A, \"bc\")",
          "sub_string(abc, 1, 1, A, S)",
          "sub_string(\"ab\", B, L, A, S)",
          "sub_string(X, B, L, A, S)",
          "sub_string(f(x), B, L, A, S)",
          "sub_string(\"abc\", B, L, A, abc)",
          "sub_string(\"abc\", a, L, A, S)",
          "split_string(\"a,b,,c\", \",\", \"\", L)",
          "split_string(\"  hello  \", \"\", \" \", L)",
          "split_string(\"/home//jan///nice/path\", \"/\", \"\", L)",
          "split_string(\"/home//jan///nice/path\", \"/\", \"/\", L)",
          "split_string(\"SWI-Prolog, 7.0\", \",\", \" \", L)",
          "split_string(\"\", \"\", \"\", L)",
          "split_string(abc, \"b\", \"\", L)",
          "split_string(\"a b\", \" \", \" \", L)",
          "split_string(\"a,\", \",\", \",\", L)",
          "split_string(\"a, ,b\", \",\", \" \", L)",
          "split_string(\" \", \" \", \"\", L)",
          "split_string(\"x\", \"\", \"x\", L)",
          "split_string(\"a.b\", '.', \"\", L)",
          "split_string(X, \"\", \"\", L)",
          "split_string(f(x), \"\", \"\", L)",
          "split_string(\"a\", 1, \"\", L)",
          "split_string(\"a\xC3\xa7\xC3\xa3o\", \"\xC3\xa7\", \"\", L)",
          "split_string(12, \"\", \"\", L)",
          "split_string([0'a, 0'b], \"\", \"\", L)",
          "split_string([a, b], \"\", \"\", L)",
          "split_string(\"ab\", [0'a], \"\", L)",
          "split_string(\"ab\", \"\", 1.5, L)",
          "string_length([a, b], N)",
          "string_lower([0'A], L)",
          "atom_string(A, [0'a])",
          "string_code(1, \"abc\", C)",
          "string_code(4, \"abc\", C)",
          "string_code(0, \"abc\", C)",
          "string_code(I, \"abc\", C)",
          "string_code(-1, \"abc\", C)",
          "string_code(a, \"abc\", C)",
          "string_code(1, S, C)",
          "string_code(1, abc, C)",
          "string_code(I, \"\", C)",
          "string_code(100000000000000000000, \"abc\", C)",
          "sub_atom(abc, -1, L, A, S)",
          "sub_atom(abc, 100000000000000000000, L, A, S)",
          "sub_atom(abc, B, -1, A, S)",
          "sub_atom(abc, B, L, -2, S)",
          "sub_string(\"abc\", -1, 1, A, S)",
          "sub_atom(abc, B, 100000000000000000000, A, S)"}},
    });
}

// Lengths and positions count characters, not bytes: the four letters of a\xC3\xA7\xC3\xA3o take
// six bytes in UTF-8 but have length 4. atom_concat(X, Y, abc) has four solutions, from the empty
// atom and abc to abc and the empty atom, and sub_atom(abc, B, L, A, S) has ten. 1114112 is one
// past the last Unicode code. In the second group, call((fail, 1)) must raise an error: the whole
// body is checked before fail gets to run.
TEST(prologResolvedor, atomosComoSwipl) {
    comparaComSwipl({
        {"\xC3\xA1tomos",
         "",
         {"atom_codes(abc, L)", "atom_codes(X, [0'a, 0'b])", "atom_codes(X, \"xy\")",
          "atom_codes(12, L)", "atom_codes(X, Y)", "atom_codes(X, [a|_])", "atom_chars(abc, L)",
          "atom_chars(X, [a, b])", "atom_chars(1.5, L)", "atom_chars(X, [a, 1])",
          "atom_length(abc, N)", "atom_length('a\xC3\xA7\xC3\xA3o', N)", "atom_length(123, N)",
          "atom_length(X, N)", "atom_length(abc, foo)", "atom_length(f(x), N)",
          "atom_length(abc, 4)", "atom_concat(ab, cd, X)", "atom_concat(X, Y, abc)",
          "atom_concat(X, c, abc)", "atom_concat(a, Y, abc)", "atom_concat(a, 1, X)",
          "atom_concat(X, Y, Z)", "sub_atom(abc, B, 2, A, S)", "sub_atom(abcab, B, L, A, ab)",
          "sub_atom(abc, 1, L, 0, S)", "sub_atom(abc, B, L, A, S)", "sub_atom(X, B, L, A, S)",
          "atom_number('12', N)", "atom_number('0x1A', N)", "atom_number('1.5e3', N)",
          "atom_number('-7', N)", "atom_number(foo, N)", "atom_number('12 ', N)",
          "atom_number(A, 5)", "atom_number(A, N)", "atom_number('0''a', N)",
          "upcase_atom('a\xC3\xA7\xC3\xA3o x1', U)", "upcase_atom(abc, 'ABC')", "upcase_atom(X, Y)",
          "char_code(a, C)", "char_code(C, 0'z)", "char_code(ab, C)", "char_code(X, Y)",
          "char_code(C, -1)", "char_code(C, 1114112)", "char_code(C, 2147483647)",
          "char_code(C, 3000000000)", "char_code(C, 100000000000000000000)",
          "atom_codes(A, [0'a, -1])", "atom_codes(A, [1114112])",
          "atom_codes(A, [100000000000000000000])", "atom_chars(A, [-1])",
          // The first element says whether the list is of codes or of characters.
          "atom_chars(A, [97])", "atom_chars(A, [a, 98])", "atom_codes(A, [a])",
          "atom_codes(A, [97, b])", "atom_chars(A, [f(x)])", "atom_chars(A, [ab])",
          "name(X, \"12\")", "name(X, \"ab\")", "name(ab, L)", "name(12, L)", "name(X, \"1.5\")",
          "name(X, \"-3\")", "number_codes(X, \"3.0e2\")", "number_codes(X, \"foo\")"}},
        {"erros de chamada",
         "p(1).",
         {"foo(1)", "p(X), foo(X)", "call(1)", "call(X)", "X", "call(p, 1, 2)", "throw(minha)",
          "throw(error(type_error(a, b), c))", "p(X), throw(achei(X))", "call((fail, 1))",
          "call((p(X) ; 1))"}},
    });
}

// char_type/2 and code_type/2: the classes of the C library's Unicode, as SWI-Prolog asks them;
// every class counted and summed over all of Unicode, and every class of Latin-1 in order.
TEST(prologResolvedor, classesDeCaracteresComoSwipl) {
    // Each class is collected by findall, so that a goal has one solution; enumerated on
    // backtracking, only the first 20 characters would be compared. For all of Unicode the list is
    // reduced to its length and sum. For case mappings C * 3 + V puts both codes into one number:
    // a to A gives 97 * 3 + 65 = 356, while the reverse gives 292, so a mapping taken the wrong
    // way changes the sum. The latin1 lists are printed in full and show which character differs.
    comparaComSwipl({
        {"classes e caixa",
         "",
         {"char_type(a, alpha)", "char_type('\xC3\xA1', alpha)", "char_type('\xC3\x87', upper(L))",
          "char_type('\xC3\xA7', lower(U))", "char_type('_', alpha)", "char_type('_', csym)",
          "char_type('1', csymf)", "char_type(a, T)", "char_type('\xC3\xA1', T)",
          "char_type(' ', T)", "code_type(0'0, T)", "code_type(0'(, T)", "code_type(-1, T)",
          "char_type(end_of_file, T)", "char_type(X, end_of_file)", "code_type(X, end_of_file)",
          "char_type(97, lower(U))", "char_type(\"a\", alpha)",
          // to_lower(U) gives the uppercase, and a bound argument that maps back is taken.
          "char_type(a, to_lower(U))", "char_type('A', to_upper(L))", "char_type(X, to_lower('A'))",
          "char_type(X, to_upper(a))", "char_type(a, to_lower(a))", "char_type('A', to_lower(a))",
          "char_type('\xCE\x9C', upper(L))", "char_type('S', upper('\xC5\xBF'))",
          "char_type('\xC5\xBF', lower(U))", "char_type('\xC5\xBF', upper(L))",
          "code_type(0xAA, lower(U))", "code_type(X, upper(0xAA))",
          "char_type('\xC3\xBF', lower(U))", "char_type(X, upper(a))", "char_type(X, lower(a))",
          "code_type(X, upper(0'a))", "code_type(0'A, upper(a))", "char_type(X, digit(W))",
          "char_type(X, digit(5))", "char_type('5', digit(53))", "code_type(0'7, digit(W))",
          "char_type(X, xdigit(11))", "char_type(X, paren(')'))", "char_type('[', paren(C))",
          "char_type(X, white)", "char_type(X, end_of_line)", "code_type(X, space)",
          "char_type(X, upper)"}},
        {"erros",
         "",
         {"char_type(ab, alpha)",
          "char_type(X, Y)",
          "char_type(X, foo)",
          "char_type(ab, foo)",
          "char_type(a, alpha(1))",
          "char_type(a, \"alpha\")",
          "char_type(f(x), T)",
          "char_type(\"ab\", alpha)",
          "char_type('', alpha)",
          "code_type(1114112, alpha)",
          "code_type(100000000000000000000, alpha)",
          "code_type(-2, alpha)",
          "code_type(1.5, alpha)",
          "char_type(X, upper(ab))",
          "char_type(X, upper(-1))",
          "char_type(X, upper(end_of_file))",
          "char_type(X, upper(f(Y)))",
          "char_type('A', upper(f(x)))",
          "char_type(a, upper(f(x)))",
          "char_type(X, digit(1.0))",
          "char_type('5', digit(-1))",
          "code_type(X, to_lower(1114112))"}},
        {"todo o Unicode",
         "conta(T, N, S) :- findall(C, code_type(C, T), L), length(L, N), sum_list(L, S).\n"
         "pares(T, N, S) :- findall(K, (code_type(C, T), arg(1, T, V), K is C * 3 + V), L),\n"
         "    length(L, N), sum_list(L, S).\n"
         "latin1(De, Ate, L) :- findall(C-T, (between(De, Ate, C), code_type(C, T)), L).\n"
         // Bound characters for the case mappings: enumerating all of Unicode with both unbound
         // takes more steps than a run may; every mapping of Unicode lies below U+20000.
         "caixa(T, N, S) :- findall(K, (between(0, 0x1FFFF, C), code_type(C, T), arg(1, T, V),\n"
         "    V =\\= C, K is C * 3 + V), L), length(L, N), sum_list(L, S).\n",
         {"conta(alpha, N, S)", "conta(alnum, N, S)", "conta(csym, N, S)", "conta(upper, N, S)",
          "conta(lower, N, S)", "conta(punct, N, S)", "conta(graph, N, S)", "conta(print, N, S)",
          "conta(space, N, S)", "conta(cntrl, N, S)", "conta(period, N, S)", "conta(quote, N, S)",
          "pares(upper(_), N, S)", "pares(lower(_), N, S)", "caixa(to_lower(_), N, S)",
          "caixa(to_upper(_), N, S)", "latin1(0, 127, L)", "latin1(128, 255, L)"}},
    });
}

// The text goes to atom(A) and not to the output because only the goal's instance is compared. ~2d
// puts a point before the last two digits, so 1234 gives 12.34 and -5 gives -0.05, and ~D groups
// by thousands, so ~2D of 1234567 is 12,345.67. A column stop pads the text since the stop before
// it: "~t~w~10|" with abc writes seven blanks first, and with a fill point on both sides of mid up
// to column 11 the eight blanks split into four and four.
TEST(prologResolvedor, formatoComoSwipl) {
    comparaComSwipl({
        {"diretivas",
         "",
         {"format(atom(A), \"~w e ~q: ~a ~d~n\", [f('A'), 'A', abc, 42])",
          "format(atom(A), \"~p ~q ~w ~k\", ['A b', [a, 'B'|c], '$VAR'(1), '$VAR'(1)])",
          "format(atom(A), \"~w\", a)",
          "format(atom(A), \"~w\", [a|b])",
          "format(atom(A), \"~w ~w\", [a])",
          "format(atom(A), \"~w\", [a, b])",
          "format(atom(A), \"x\", foo)",
          "format(atom(A), \"~a ~a ~a\", [\"s\", 1.5, '[]'])",
          "format(atom(A), \"~a\", [f(x)])",
          "format(atom(A), \"~a\", [[]])",
          "format(atom(A), \"~a\", [X])",
          "format(atom(A), \"~d ~d\", [1+2, \"a\"])",
          "format(atom(A), \"~d\", [a])",
          "format(atom(A), \"~d\", [1.0])",
          "format(atom(A), \"~d\", [2.0+1])",
          "format(atom(A), \"~d\", [X])",
          "format(atom(A), \"~2d ~2d ~2d ~0d\", [1234, 5, -5, 12])",
          "format(atom(A), \"~D ~2D ~D ~3D\", [1234567, 1234567, -1234567, 999])",
          "format(atom(A), \"~:d ~2:d ~:D ~:a ~:e\", [1234567, 1234567, 1234567, x, 1.5])",
          "format(atom(A), \"~:2d\", [1])",
          "format(atom(A), \"~c\", [1234567])",
          "format(atom(A), \"~c\", [2147483647])",
          "format(atom(A), \"~c\", [2147483648])",
          "format(atom(A), \"~c\", [12345678901234567890])",
          "format(atom(A), \"~d ~3D\", [123456789012345678901234567890, "
          "123456789012345678901234567890])",
          "format(atom(A), \"~s ~s ~s ~s\", [[104, 105], \"hi\", hi, [h, i]])",
          "format(atom(A), \"~s\", [[a|b]])",
          "format(atom(A), \"~s\", [f(x)])",
          "format(atom(A), \"~e ~3e ~f ~2f ~0f ~0f ~g ~2g\", [1.5, 1.5, 1.5, 3.14159, 2.5, 3.5, "
          "1.5, 1.5])",
          "format(atom(A), \"~f ~4f ~e ~g ~g ~2e\", [1, 100000000000000000000, 1, 100000.0, "
          "1000000.0, 12345.678])",
          "format(atom(A), \"~e ~f ~e ~f\", [inf, nan, -inf, 1+2])",
          "format(atom(A), \"~f\", [a])",
          "format(atom(A), \"~e\", [X])",
          "format(atom(A), \"~n~3n~c~3c~0c\", [65, 66, 67])",
          "format(atom(A), \"~c\", [a])",
          "format(atom(A), \"~c\", [-1])",
          "format(atom(A), \"~c\", [1114112])",
          "format(atom(A), \"~c\", [60+5])",
          "format(atom(A), \"~8r ~16r ~16R ~r ~2r\", [64, 255, 255, 10, -5])",
          "format(atom(A), \"~16r\", [123456789012345678901234567890])",
          "format(atom(A), \"~37r\", [10])",
          "format(atom(A), \"~1r\", [a])",
          "format(atom(A), \"~8r\", [1.5])",
          "format(atom(A), \"~i~w ~*c\", [a, b, 3, 0'x])",
          "format(atom(A), \"~*c\", [a, 0'x])",
          "format(atom(A), \"~*c\", [-1, 0'x])",
          "format(atom(A), \"~z\", [a])",
          "format(atom(A), \"~\", [])",
          "format(atom(A), \"~a~\", [x])",
          "format(atom(A), \"~~\", [])"}},
        {"colunas",
         "",
         {"format(atom(A), \"~`-t~30|\", [])", "format(atom(A), \"~t~w~10|\", [abc])",
          "format(atom(A), \"~w~t~10|~w\", [abc, def])",
          "format(atom(A), \"~a~t~a~20|~a\", [left, right, end])",
          "format(atom(A), \"~t~w~t~11|\", [mid])", "format(atom(A), \"~t~w~t~10|\", [abc])",
          // Padding left over goes around the middle fill point, and past the ends is lost.
          "format(atom(A), \"~`at~`bt~`ct~8|\", [])",
          "format(atom(A), \"~`at~`bt~`ct~`dt~7|\", [])",
          "format(atom(A), \"~`at~`bt~`ct~`dt~`et~12|\", [])",
          "format(atom(A), \"~`at~`bt~`ct~`dt~`et~14|\", [])",
          "format(atom(A), \"~`at~`bt~`ct~`dt~`et~`ft~9|\", [])",
          "format(atom(A), \"~`at~`bt~`ct~`dt~`et~`ft~`gt~`ht~13|\", [])",
          "format(atom(A), \"~w~30|~w\", [a, b])",
          "format(atom(A), \"~w~t~5+~w~t~5+~w\", [a, b, c])", "format(atom(A), \"~+~w\", [x])",
          "format(atom(A), \"~w~3|~w~t~3+~w\", [abcdef, x, y])",
          "format(atom(A), \"~48t~w~5|\", [7])", "format(atom(A), \"~t~w~n~w~10|\", [a, b])",
          "format(atom(A), \"~ta~t~3|~tb~t~3+\", [])", "format(atom(A), \"\\t~w~t~12|~w\", [x, y])",
          "format(atom(A), \"~t~w~10|\", ['\xC3\xA7\xC3\xA3o'])"}},
        {"textos e destinos",
         "",
         {"format(atom(A), [0'a, 0'~, 0'w], [x])",
          "format(atom(A), [a, '~', w], [x])",
          "format(atom(A), 'it''s ~w', [x])",
          "format(atom(A), 123, [])",
          "format(atom(A), f(x), [])",
          "format(atom(A), F, [])",
          "format(atom(A), [a|b], [])",
          "format(atom(a), \"a\", [])",
          "format(atom(b), \"a\", [])",
          "format(string(S), \"~w\", [a])",
          "format(codes(C), \"ab\", [])",
          "format(codes(C, T), \"ab\", [])",
          "format(chars(C), \"ab\", [])",
          "format(chars(C, T), \"ab\", [])",
          "format(foo(A), \"x\", [])",
          "format(foo, \"x\", [])",
          "format(S, \"x\", [])",
          "format(user_input, \"x\", [])",
          "format(1, \"x\", [])",
          "format(user_error, \"~w\", [x])"}},
    });
}

// with_output_to/2 gathers what the goal writes to the current output, once; write/2 and its
// kin write to user_output and user_error, which it does not gather.
TEST(prologResolvedor, saidaCapturadaComoSwipl) {
    // The first goal should gather a, a newline, b, c, two blanks and then 'X' in quotes, all in
    // one string. The goals with abc before a column stop ask whether columns count from text
    // already on the line, and the one with nl in between whether a newline resets them. In the
    // nested case the inner capture is ended by a throw, and the c written afterwards must go to
    // the outer string.
    comparaComSwipl({
        {"with_output_to",
         "capta(G) :- catch(G, _, true).\n",
         {"with_output_to(string(S), (write(a), nl, print(b), format(\"~w\", [c]), tab(2), "
          "writeq('X')))",
          "with_output_to(atom(A), fail)",
          "with_output_to(atom(A), member(X, [a, b]))",
          "with_output_to(atom(A), (member(X, [a, b]), write(X)))",
          "with_output_to(codes(C), write(hi))",
          "with_output_to(chars(C, T), write(hi))",
          "with_output_to(string(S), (write(a), fail ; write(b)))",
          "with_output_to(atom(abd), write(abc))",
          "with_output_to(foo, true)",
          "with_output_to(X, true)",
          "with_output_to(foo(A), true)",
          "with_output_to(string(S), G)",
          "with_output_to(string(S), 1)",
          "with_output_to(string(S), throw(x))",
          "with_output_to(string(S), (write(a), catch(with_output_to(string(T), (write(b), "
          "throw(x))), _, true), write(c)))",
          "with_output_to(string(S), (write(abc), format(\"~t~w~10|\", [x])))",
          "with_output_to(string(S), (write(abc), nl, format(\"~t~w~10|\", [x])))",
          "with_output_to(string(S), (write(abc), format(\"~w~t~5+\", [x])))",
          "with_output_to(string(S), (tab(1+1), write(x), tab(-1)))",
          "with_output_to(string(S), tab(a))",
          "with_output_to(string(S), capta(format(\"ab~w~w\", [x])))",
          "with_output_to(string(S), findall(X, (member(X, [a, b]), write(X)), L))",
          "with_output_to(string(S), forall(member(X, [1, 2]), (write(X), nl)))",
          "with_output_to(string(S), \\+ write(a))",
          "with_output_to(string(S), write_canonical([a, 'B'|c]))",
          "with_output_to(string(S), (write(user_error, x), nl(user_error), tab(user_error, 2), "
          "print(user_error, y), writeq(user_error, z), format(user_error, \"~w\", [w]), "
          "write(v)))",
          "write(foo, a)",
          "write(foo(x), a)",
          "write(1, a)",
          "write(X, a)",
          "write(user_input, a)",
          "tab(user_error, a)",
          "nl(foo)"}},
    });
}

// term_to_atom and its kin work both ways: with the term bound they write it, otherwise they read
// the text, giving the same variable for the same name and a new one for each _. The wrapper
// sintaxe/1 succeeds on a syntax error alone; any other error goes through it and ends the goal
// differently. numbervars(f(X, Y, X), 0, E) numbers two variables, so E is 2, and starting from 5
// two variables give 7.
TEST(prologResolvedor, termosComoTextoComoSwipl) {
    // The last case sets the double_quotes flag while its file loads and then reads "ab" from an
    // atom at run time: it asks whether such a read follows the flag of the file or the default.
    comparaComSwipl({
        {"term_to_atom e term_string",
         ":- op(700, xfx, ===>).\nsintaxe(G) :- catch(G, error(syntax_error(_), _), true).\n",
         {"term_to_atom(f('A', \"s\", [1, 2], 'it''s', 1.5, -3, a+b*c, -(1), 1-(-1), {x}, "
          "'$VAR'(1), 'x y', [], '[]'), A)",
          "term_to_atom(T, 'foo(X, bar)')", "term_to_atom(T, 'foo(X, Y, X, _, _)')",
          "term_to_atom(T, \"g(\\\"s\\\")\")", "term_to_atom(T, '')", "term_to_atom(T, 'a. b')",
          "term_to_atom(f(X), 'f(a)')", "term_to_atom(T, 12)", "term_to_atom(T, f(x))",
          "term_to_atom(a, b)", "term_to_atom(T, '[a|B]')", "term_to_atom(T, '0''a')",
          "term_to_atom(T, [0'a, 0'b])", "term_to_atom(T, 'f(X) :- g(X)')",
          "term_to_atom(T, '- 1')", "term_to_atom('$VAR'('Foo'), A)",
          "term_to_atom(T, 'a ===> b'), T = (X ===> Y)", "term_to_atom(a ===> b, A)",
          "term_string(f('A', \"q\"), S)", "term_string(T, \"foo(X, bar)\")",
          "term_string(T, \"\")", "term_string(f(a), \"f( a )\")",
          "term_string(T, \"X = Y, Y = 1\")", "term_string(T, f(x))", "term_to_atom(T, '  % c')",
          "term_to_atom(f('a\\nb', 'A\\\\B', \"q\\\"r\", '\\t', '\\x80\\'), A)",
          "term_string('it''s', S)",
          // The reader names a syntax error its own way: that it raises one is compared.
          "sintaxe(term_to_atom(T, 'x +'))", "sintaxe(term_string(T, \"a b\"))",
          "sintaxe(term_to_atom(T, 'f(X'))", "atom_to_term('foo(X, Y, X, _, _C)', T, B)",
          "atom_to_term(\"g(Z)\", T, B)", "atom_to_term(12, T, B)", "atom_to_term('  ', T, B)",
          "atom_to_term(A, f(x), B)", "atom_to_term(f(x), T, B)",
          "sintaxe(atom_to_term('f(X', T, B))"}},
        {"numbervars, is_set e proper_length",
         "",
         {"numbervars(f(X, Y, X), 0, E)",
          "numbervars(f(X, Y), 5, E)",
          "numbervars(f(a), 0, E)",
          "numbervars(f(X), 0, 2)",
          "numbervars(f(X), 1.0, E)",
          "numbervars(T, S, E)",
          "numbervars(T, a, E)",
          "numbervars(f(X), 1.5, E)",
          "numbervars(f(X), 100000000000000000000, E)",
          "X = f(Y), numbervars(X, 0, E), with_output_to(string(S), print(X))",
          "is_set([a, b])",
          "is_set([a, a])",
          "is_set([X, Y])",
          "is_set([X, X])",
          "is_set([1, 1.0])",
          "is_set(a)",
          "is_set([a|T])",
          "proper_length([a, b], N)",
          "proper_length([a|T], N)",
          "proper_length(a, N)",
          "with_output_to(string(S), (writeln(a), writeln(user_error, b), writeln(f('C'))))"}},
        {"aspas duplas do arquivo",
         ":- set_prolog_flag(double_quotes, codes).\n",
         {"term_to_atom(T, '\"ab\"')"}},
    });
}

// These predicates take for granted that their lists are sorted and without duplicates, and do not
// check it. Several goals break that rule on purpose, with [c, a] or [a, a], because the answer
// then depends on how the two lists are walked, and a program that makes the mistake should get
// the same answer as under swipl. With sorted input, subtracting [b, d] from [a, b, c, d] gives
// [a, c].
TEST(prologResolvedor, conjuntosOrdenadosComoSwipl) {
    comparaComSwipl({
        {"library(ordsets)",
         "",
         {"list_to_ord_set([c, a, b, a], S)",
          "list_to_ord_set([b, X, a], S)",
          "list_to_ord_set(X, S)",
          "list_to_ord_set(a, S)",
          "list_to_ord_set([a|T], S)",
          "ord_union([a, c], [b, d], S)",
          "ord_union([a, b], [b, c], S)",
          "ord_union([], [a], S)",
          "ord_union([c, a], [b], S)",
          "ord_union([a, a], [a], S)",
          "ord_union([1, 1.0], [1], S)",
          "ord_union([X], [Y], S)",
          "ord_union([a], [b|c], S)",
          "ord_union([[c], [a, b], [b, d]], S)",
          "ord_union([], S)",
          "ord_union([a], S)",
          "ord_union([[b, a], [c]], S)",
          "ord_subtract([a, b, c, d], [b, d], S)",
          "ord_subtract([a, b], [], S)",
          "ord_subtract([], [a], S)",
          "ord_subtract([c, a, b], [a], S)",
          "ord_subtract([a, b], [c, a], S)",
          "ord_subtract([a, a, b], [a], S)",
          "ord_subtract([a|b], [a], S)",
          "ord_intersection([a, b, c], [b, c, d], S)",
          "ord_intersection([a], [], S)",
          "ord_intersection([a, b], [b|T], S)",
          "ord_intersection([c, a], [a, c], S)",
          "ord_intersection([a, a, b], [a, a], S)",
          "ord_intersection([a|b], [c], S)",
          "ord_memberchk(b, [a, b, c])",
          "ord_memberchk(d, [a, b, c])",
          "ord_memberchk(X, [a, b])",
          "ord_memberchk(a, [b, c])",
          "ord_memberchk(f(X), [f(Y)])",
          "ord_memberchk(1, [1.0])",
          "ord_memberchk(a, foo)",
          "ord_memberchk(x, [a|b])",
          "ord_subset([a, c], [a, b, c])",
          "ord_subset([d], [a, b])",
          "ord_subset([], X)",
          "ord_subset(X, [a])",
          "ord_subset([c, a], [a, b, c])",
          "ord_subset([a, a], [a])",
          "ord_empty([])",
          "ord_empty(X)",
          "ord_empty([a])",
          "ord_add_element([a, c], b, X)",
          "ord_add_element([a, c], c, X)",
          "ord_add_element([a, c], d, X)",
          "ord_add_element(a, b, X)",
          "ord_add_element([c, a], b, X)",
          "ord_add_element([a, X], Y, S)",
          "ord_del_element([a, b, c], b, X)",
          "ord_del_element([a, c], b, X)",
          "ord_del_element([X, a], a, S)",
          "ord_insert([a, c], b, X)"}},
    });
}

// A value set by b_setval is undone on backtracking and one set by nb_setval is not: with k4 the b
// is gone once the branch fails, and V is a again. nb_setval also stores a copy, so binding X
// after storing f(X) leaves k5 with a free variable, whereas b_setval keeps the term itself and k6
// reads f(1). In k11 the value of the last solution, b, outlives the failure that drives the loop.
TEST(prologResolvedor, variaveisGlobaisComoSwipl) {
    // swipl keeps its globals from goal to goal: each goal has keys of its own.
    comparaComSwipl({
        {"nb_setval e b_setval",
         "",
         {"nb_getval(nunca, V)",
          "b_getval(nunca, V)",
          "nb_setval(k1, 1), nb_getval(k1, V)",
          "b_setval(k2, f(X)), b_getval(k2, V)",
          "(b_setval(k3, a), fail ; b_getval(k3, V))",
          "nb_setval(k4, a), (b_setval(k4, b), fail ; true), nb_getval(k4, V)",
          "nb_setval(k5, f(X)), X = 1, nb_getval(k5, V)",
          "b_setval(k6, f(X)), X = 1, b_getval(k6, V)",
          "nb_setval(k7, 1), nb_setval(k7, 2), nb_getval(k7, V)",
          "nb_setval(k8, a), b_setval(k8, b), nb_getval(k8, V)",
          "b_setval(k9, a), nb_getval(k9, V)",
          "member(X, [a, b]), b_setval(k10, X), b_getval(k10, V)",
          "(member(X, [a, b]), nb_setval(k11, X), fail ; true), nb_getval(k11, V)",
          "findall(V, (nb_setval(k12, 1), nb_getval(k12, V)), L), nb_getval(k12, W)",
          "b_setval(k13, 1), findall(V, b_getval(k13, V), L)",
          "findall(x, b_setval(k14, 1), _), b_getval(k14, V)",
          "with_output_to(string(S), b_setval(k15, 1)), b_getval(k15, V)",
          "catch((b_setval(k16, 1), throw(e)), e, true), b_getval(k16, V)",
          "b_setval(k17, a), b_setval(k17, b), b_getval(k17, V)",
          "nb_current(k18, V)",
          "nb_setval(k19, x), nb_current(k19, V)",
          "b_setval(k20, y), nb_current(k20, V)",
          "nb_current(f(x), V)",
          "nb_setval(X, 1)",
          "nb_setval(f(x), 1)",
          "nb_setval(1, a)",
          "nb_setval(\"s\", 1)",
          "nb_getval(X, V)",
          "nb_getval(1, V)",
          "b_setval(X, 1)"}},
    });
}

TEST(prologResolvedor, lambdasComoSwipl) {
    // A lambda's variables are copied at each call unless they are shared through Free/. So
    // maplist([Y]>>(Z = Y), [a, b]) succeeds, with a new Z for each element, while {Z}/[Y]>>(Y =
    // Z) over the same list fails, since one Z cannot be both a and b. A variable already bound,
    // such as N = 5, keeps its value in the copy. p/1 and q/2 ask the same from inside a program's
    // clauses.
    comparaComSwipl({
        {"library(yall)",
         "p(Z) :- maplist([Y]>>(Z = Y), [a, a]).\nq(Z, L) :- maplist({Z}/[Y]>>(Y = Z), L).\n",
         {"X = 1, maplist([Y]>>(Z = Y), [a, b])", "maplist([Y]>>(Y = X), [a, b])",
          "maplist([Y]>>(Z = Y), [a, b]), Z = q", "maplist([X, Y]>>(Y is X * 2), [1, 2], L)",
          "foldl([X, A0, A]>>(A is A0 + X), [1, 2, 3], 0, S)",
          "include([X]>>(X > 1), [1, 2, 3], L)", "call([X, Y]>>(Y = X), 1, R)",
          "call([X]>>(X = 1), V)", "call([]>>true)", "call([X]>>true)", "call([X, Y]>>(X = Y), a)",
          "call([X]>>(Y = X), 5), Y == 5", "call([X]>>member(X, [a, b]), Y)",
          "call([X]>>(member(X, [a, b]), !), Y)", "call([a]>>true, b)", "call([X, X]>>true, 1, 2)",
          "call([X]>>true, 1, 2)", "call([X|T]>>true, a)", "call(_>>true, 1)", "call(a>>true, 1)",
          "call([X|a]>>true, 1)", "call([X]>>Y, 1)", "call([X]>>([Y]>>(Y = X)), 1, K)",
          "N = 5, maplist([X]>>(X < N), [1, 2])", "G = ([X]>>(X = 1)), call(G, A), call(G, B)",
          "maplist({Z}/[Y]>>(Y = Z), [a, a])", "maplist({Z}/[Y]>>(Y = Z), [a, b])",
          "call({Z}/[Y]>>(Y = Z), 9), Z == 9", "call({Z, W}/[X]>>(X = Z-W), 1-2)",
          "call({Z}/[X]>>(X = Z-W), 1-2), var(W)", "call({}/[X]>>(X = 1), V)", "call({Z}/(Z = 1))",
          "call({Z}/(Z = 1), 2)", "call({Z}/[X, Y]>>(Y = X), 1)", "call(F/[X]>>(X = F), a)",
          "F = b, call(F/[X]>>(X = F), Q)", "call(f(Z)/[Y]>>true, 1)",
          "call({X}/[X]>>true, 1), X == 1", "G = ({Z}/[X]>>(X = Z)), call(G, 1), call(G, 2)",
          // SWI-Prolog 9.0 has no \\X^Body predicate, alone or after Free/.
          "call(\\X^(X = 1), V)", "call({Z}/ \\X^(X = Z), 3)", "p(Z)", "q(Z, [a, a])",
          "q(Z, [a, b])"}},
    });
}

TEST(prologResolvedor, saidaComoSwipl) {
    // What write/1 and its kin print, against what swipl prints for the same goal.
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    // Each goal succeeds at least once, as the check for parou below requires. The first one
    // writes tokens that could run together, so it shows whether a blank is put between one call's
    // output and the next. In the format goal without arguments ~~ prints a tilde and ~n ends the
    // line.
    const char* const metas[] = {
        "write(a), write(b), writeq(-), writeq(-), writeq(1), writeq(2), nl",
        "write('it''s'), writeq('it''s'), print([a, 'B']), nl",
        "write(f(X, Y, X)), nl",
        "format(\"~w e ~q: ~a ~d~n\", [f('A'), 'A', abc, 42])",
        "format(\"sem argumentos~~~n\")",
        "write_canonical([a, 'B'|c]), tab(3), write(x), nl",
        "forall(member(X, [1, 2]), (write(X), nl))",
    };
    Programa p;
    carregaPrograma(p, "");
    Monte trabalho(p.atomos);
    for (const char* meta : metas) {
        SCOPED_TRACE(meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, meta);
        ASSERT_TRUE(lida);
        // A new solver starts with nothing in saida, so what is compared is the output of this
        // goal alone.
        Resolvedor r(p, trabalho);
        // The callback returns false at the first solution, so the goal runs once, as swipl -g
        // runs it. Going on for more solutions would repeat side effects after each backtracking.
        EXPECT_EQ(r.resolve(*lida, [] { return false; }), Desfecho::parou);
        std::string aspas;
        // The goal goes to the shell between single quotes, and inside them a quote cannot be
        // escaped. Each one is replaced by four characters that close the quotes, add an escaped
        // quote and open them again, so it''s reaches swipl with both of its quotes.
        for (const char* c = meta; *c != 0; ++c)
            aspas += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
        // Here standard error is joined to the output, unlike in comparaComSwipl: a warning or an
        // error raised by swipl then shows in the difference and is not silently dropped.
        const std::optional<std::string> deles =
            saidaDe("swipl -q -g '" + aspas + "' -t halt 2>&1");
        ASSERT_TRUE(deles.has_value());
        // swipl names a variable _G123 or _123: the shape is what is compared.
        if (std::string(meta).find("f(X, Y, X)") != std::string::npos)
            EXPECT_EQ(r.saida, "f(_1,_2,_1)\n");
        else
            EXPECT_EQ(r.saida, *deles);
    }
}

// Checks that limitePassos ends runs of several shapes, that a goal which fits under it is not
// disturbed, and that the arena goes back to its size in both cases. It needs no swipl.
TEST(prologResolvedor, limiteDePassos) {
    // A goal that never ends stops at the bound, the arena as before.
    Programa p;
    // The three recursions differ in what they do at each step: laco repeats the same goal, conta
    // computes a new number, and nat gives a solution and keeps a choice open for the next.
    carregaPrograma(
        p, "laco :- laco.\nconta(N) :- N1 is N + 1, conta(N1).\nnat(0).\nnat(s(X)) :- nat(X).\n");
    Monte trabalho(p.atomos);
    // A negative solucoes means that the number is not fixed: how many solutions of nat(X) fit in
    // 1000 steps depends on how steps are counted, so only more than 10 is asked for.
    struct CasoLimite {
        const char* meta;
        Desfecho esperado;
        int solucoes;
    };
    const CasoLimite casos[] = {
        {"laco", Desfecho::limite, 0},
        {"conta(0)", Desfecho::limite, 0},
        {"nat(X)", Desfecho::limite, -1},
        {"nat(s(s(0)))", Desfecho::acabou, 1},
    };
    for (const CasoLimite& c : casos) {
        SCOPED_TRACE(c.meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, c.meta);
        ASSERT_TRUE(lida);
        // Taken after the goal is read, since the goal's own term stays in the arena. Only what
        // resolve adds has to be gone at the end.
        const size_t antes = trabalho.tamanho();
        Resolvedor r(p, trabalho);
        // The bound is set on the solver before resolve is called, and small enough for the
        // endless goals to end at once.
        r.limitePassos = 1000;
        int solucoes = 0;
        // The comma expression counts the solution and returns true, so the run is never stopped
        // from here: it ends when the solutions run out or at the bound. For nat(s(s(0))) the two
        // s are taken off by the second clause, nat(0) holds by the first, and there is one
        // solution.
        EXPECT_EQ(r.resolve(*lida, [&] { return ++solucoes, true; }), c.esperado);
        if (c.solucoes >= 0)
            EXPECT_EQ(solucoes, c.solucoes);
        else
            EXPECT_GT(solucoes, 10);
        // One more than the bound is allowed, since the step that goes over it may be counted
        // before the run is stopped.
        EXPECT_LE(r.passos(), 1001);
        EXPECT_EQ(trabalho.tamanho(), antes);
        // The outcome alone does not say which bound was hit, as memory has the same one. The
        // message does, and only its start is compared because the goal is quoted after it.
        if (c.esperado == Desfecho::limite) {
            EXPECT_EQ(r.erro().mensagem.rfind("erro: a meta passou do limite de 1000 passos", 0),
                      0u)
                << r.erro().mensagem;
        }
    }
}

TEST(prologResolvedor, limiteDeMemoria) {
    // A goal that goes deeper at each step (its goals, its choices or its terms piling up)
    // stops at the bound of memory long before the bound of steps, which catch/3 cannot take, a
    // findall's goal with what the run around it had taken counted in.
    Programa p;
    // One predicate for each thing that can pile up: fundo leaves a true waiting at each call,
    // escolhas leaves its second clause as a choice, and cresce builds a longer list. In all three
    // the number of live goals, choices or cells grows with the steps taken.
    carregaPrograma(p,
                    "fundo :- fundo, true.\nescolhas :- escolhas.\nescolhas.\n"
                    "cresce(L) :- cresce([x|L]).\n");
    Monte trabalho(p.atomos);
    // Inside this test the name hides the Caso used with comparaComSwipl. The message is only a
    // beginning: with catch/3 and findall/3 it stops before the goal that is quoted, so which one
    // that is stays open.
    struct Caso {
        const char* meta;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"fundo", "erro: a meta passou do limite de 1 MiB de mem\xC3\xB3ria: fundo"},
        {"escolhas", "erro: a meta passou do limite de 1 MiB de mem\xC3\xB3ria: escolhas"},
        {"cresce([])", "erro: a meta passou do limite de 1 MiB de mem\xC3\xB3ria: cresce([])"},
        {"catch(fundo, _, true)", "erro: a meta passou do limite de 1 MiB"},
        {"findall(x, fundo, _)", "erro: a meta passou do limite de 1 MiB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, c.meta);
        ASSERT_TRUE(lida);
        const size_t antes = trabalho.tamanho();
        Resolvedor r(p, trabalho);
        // The bound of steps is set high so that memory runs out first. If it were reached
        // instead, the outcome would still be limite, and only the text of the message would show
        // the difference.
        r.limitePassos = 1'000'000;
        // Shifting 1 by 20 gives 1048576 bytes, which the message states as 1 MiB. A change of
        // this value needs the messages above changed too.
        r.limiteMemoria = size_t{1} << 20;
        // The catch/3 goal would take any ball and then succeed. Expecting limite for it too shows
        // that this bound is not raised as a Prolog error that a program could swallow before
        // going on.
        EXPECT_EQ(r.resolve(*lida, [] { return true; }), Desfecho::limite);
        EXPECT_EQ(r.erro().mensagem.rfind(c.mensagem, 0), 0u) << r.erro().mensagem;
        EXPECT_EQ(trabalho.tamanho(), antes);
    }
}

// The solver keeps its default bounds here, and the error has to come from the number of cells the
// collected solutions take. Each solution of member(_, L) is a list one element longer than the
// last, so 1000 solutions already hold 1 + 2 + ... + 1000 = 500500 elements.
TEST(prologResolvedor, solucoesQueCrescemSemFim) {
    // findall and its kin over solutions without end that grow would fill memory before the
    // bound of steps: past a bound of cells kept they stop with Prolog's error for full stacks,
    // which catch/3 can take; the arena is as before.
    Programa p;
    carregaPrograma(p, "");
    Monte trabalho(p.atomos);
    for (const char* meta :
         {"findall(L, member(_, L), S)", "setof(L, member(_, L), S)",
          "aggregate_all(bag(L), length(L, _), B)",
          "catch(findall(L, member(_, L), S), error(resource_error(R), _), true), R == stack"}) {
        SCOPED_TRACE(meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, meta);
        ASSERT_TRUE(lida);
        const size_t antes = trabalho.tamanho();
        Resolvedor r(p, trabalho);
        int solucoes = 0;
        const Desfecho d = r.resolve(*lida, [&] { return ++solucoes, true; });
        // The catching goal is told apart by how it begins. It compares R with stack after the
        // recovery, so the single solution proves both that the error was caught and that it was
        // the right one.
        if (std::string(meta).rfind("catch", 0) == 0) {
            EXPECT_EQ(d, Desfecho::acabou);
            EXPECT_EQ(solucoes, 1);
        } else {
            // ASSERT, because the two checks after it read the error and have a meaning only if
            // the run ended in one.
            ASSERT_EQ(d, Desfecho::erro);
            EXPECT_EQ(r.erro().formal, "resource_error(stack)");
            EXPECT_EQ(r.erro().mensagem.rfind("erro: recurso esgotado: stack", 0), 0u)
                << r.erro().mensagem;
        }
        // Holds after the error was caught as well as after it ended the run, so copies of
        // solutions already collected must not stay behind in the arena.
        EXPECT_EQ(trabalho.tamanho(), antes);
    }
}

TEST(prologResolvedor, mensagemCitaUmaMetaLongaEmParte) {
    // A message quotes the goal with its bindings, or the term thrown: a long list, or a long
    // atom, is cut short at a character's first byte, where it was written whole, tens of
    // megabytes on one line. The atom's "a" puts the cut inside a two-byte "\xC3\xA7".
    Programa p;
    carregaPrograma(p, "");
    Monte trabalho(p.atomos);
    struct Caso {
        const char* meta;
        // The bound differs because the two goals have to end in different places: the first is to
        // end without finishing, with its long list in the goal, while the second needs enough
        // steps to build the atom and reach throw/1.
        size_t passos;
    };
    for (const Caso& c :
         {Caso{"length(L, 100000)", 1000},
          Caso{"length(L, 3000), maplist(=('\xC3\xA7'), L), atomic_list_concat([a|L], A), "
               "throw(A)",
               100000}}) {
        SCOPED_TRACE(c.meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, c.meta);
        ASSERT_TRUE(lida);
        Resolvedor r(p, trabalho);
        r.limitePassos = c.passos;
        // How the run ends is left open, a bound in one case and an error in the other being
        // equally good: what matters is that it ends with a message.
        EXPECT_NE(r.resolve(*lida, [] { return true; }), Desfecho::acabou);
        const std::string& m = r.erro().mensagem;
        // The thrown atom has 3000 two-byte letters after its a, 6001 bytes in all, so a message
        // under 1000 bytes cannot hold it whole. The text shown on failure is itself cut to 200,
        // or a broken limit would flood the log.
        EXPECT_LT(m.size(), 1000u) << m.substr(0, 200);
        EXPECT_NE(m.find("..."), std::string::npos) << m;
        // A cut between the two bytes of a letter would leave a lone first byte at the end, which
        // is not valid UTF-8.
        EXPECT_TRUE(ehUtf8Valido(m)) << m;
    }
}

TEST(prologResolvedor, formatoGrandeDemais) {
    // A directive that would write more than 16M characters in one step is refused as a full
    // memory, which catch/3 can take; one just under it still writes.
    Programa p;
    carregaPrograma(p, "");
    Monte trabalho(p.atomos);
    // E is bound only by the recovery goal, so E == sim fails if format goes through without an
    // error; without that test, catch/3 would succeed in either case. The three goals reach the
    // size by different ways: a column stop, the digits of a float and a fill. 16777216 is 16 *
    // 1024 * 1024, and the last goal has to write exactly that many characters, which atom_length
    // confirms.
    for (const char* meta : {
             "catch(format(atom(_), \"~1000000000|\", []), error(resource_error(memory), _), "
             "E = sim), E == sim",
             "catch(format(atom(_), \"~1000000000e\", [1.5]), error(resource_error(memory), _), "
             "E = sim), E == sim",
             "catch(format(atom(_), \"~`xt~20000000+\", []), error(resource_error(memory), _), "
             "E = sim), E == sim",
             "format(atom(A), \"~16777216|\", []), atom_length(A, 16777216)",
         }) {
        SCOPED_TRACE(meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, meta);
        ASSERT_TRUE(lida);
        Resolvedor r(p, trabalho);
        int solucoes = 0;
        EXPECT_EQ(r.resolve(*lida, [&] { return ++solucoes, true; }), Desfecho::acabou)
            << r.erro().mensagem;
        // One solution means that the goal held. A run whose goal simply failed would also end in
        // acabou, so the outcome alone would not be enough.
        EXPECT_EQ(solucoes, 1);
    }
}

TEST(prologResolvedor, mensagensDeErro) {
    Programa p;
    // q/2 has no clauses, so calling p/1 fails one level down. The message must name the goal that
    // could not be run, q(_1,a), and not p(Y), which was asked.
    carregaPrograma(p, "p(X) :- q(X, a).\n");
    Monte trabalho(p.atomos);
    struct CasoErro {
        const char* meta;
        const char* mensagem;
    };
    // The texts are compared whole, so wording, spacing and names all count. Variables are named
    // in the order in which they appear in the quoted goal: in X is Y + 1 the X is _1 and the Y is
    // _2. Where the error arises inside a library predicate, the goal quoted is the inner one, not
    // the one typed.
    const CasoErro casos[] = {
        {"p(Y)", "erro: procedimento desconhecido q/2 na meta q(_1,a)"},
        {"X is Y + 1", "erro: argumentos insuficientemente instanciados na meta _1 is _2+1"},
        {"X is foo + 1",
         "erro: erro de tipo: esperava evaluable, encontrou foo/0 na meta _1 is foo+1"},
        {"X is 1 / 0", "erro: divis\xC3\xA3o por zero na meta _1 is 1/0"},
        {"atom_length(X, 3)",
         "erro: argumentos insuficientemente instanciados na meta atom_length(_1,3)"},
        // Prolog's syntax classes past Latin-1 come from SWI-Prolog's own tables: refused.
        {"char_type('\xC4\x80', prolog_var_start)",
         "erro: erro de representa\xC3\xA7\xC3\xA3o: classe_de_sintaxe_alem_do_latin1 na meta "
         "char_type('\xC4\x80',prolog_var_start)"},
        {"findall(T, char_type('\xC4\x80', T), L)",
         "erro: erro de representa\xC3\xA7\xC3\xA3o: classe_de_sintaxe_alem_do_latin1 na meta "
         "'$classes_de'(0,256,_1,4)"},
        {"nb_getval(nunca, V)",
         "erro: vari\xC3\xA1vel global sem valor nunca na meta nb_getval(nunca,_1)"},
        {"term_to_atom(T, 'a b')",
         "erro: erro de sintaxe: esperava um operador ou o ponto final da cl\xC3\xA1usula, "
         "encontrou o nome b na meta term_to_atom(_1,'a b')"},
        {"format(\"~w ~w\", [a])",
         "erro: erro de formato: not enough arguments na meta format(\"~w ~w\",[a])"},
        {"format(\"~a\", [f(x)])",
         "erro: erro de formato: ~a n\xC3\xA3o aceita f(x) na meta format(\"~a\",[f(x)])"},
        // SWI groups such solutions by the goal's own variables, which copies lose.
        {"bagof(X, member(X-Y, [1-_]), L)",
         "erro: erro de representa\xC3\xA7\xC3\xA3o: bagof_setof_com_variavel_livre_sem_valor na "
         "meta throw(error(representation_error(bagof_setof_com_variavel_livre_sem_valor),_1))"},
    };
    for (const CasoErro& c : casos) {
        SCOPED_TRACE(c.meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, c.meta);
        ASSERT_TRUE(lida);
        Resolvedor r(p, trabalho);
        EXPECT_EQ(r.resolve(*lida, [] { return true; }), Desfecho::erro);
        EXPECT_EQ(r.erro().mensagem, c.mensagem);
    }
}

// Works on the arena directly, with no program and no solver, so that a fault here points to the
// term operations themselves.
TEST(prologResolvedor, termosCiclicos) {
    // No occurs check: X = f(X) binds; unifying and comparing two such terms ends; writing one
    // stops with a clear error instead of running on.
    Atomos atomos;
    Monte m(atomos);
    const Functor f = atomos.functor(atomos.atomo("f"), 1);
    // The variables have to exist before the structures that contain them: each is bound
    // afterwards to a term that refers back to it, and that closes the cycle.
    const Termo x = m.novaVariavel(), y = m.novaVariavel();
    ASSERT_TRUE(m.unifica(x, m.estrutura(f, {x})));
    // x is f(x) and y is f(f(y)), cycles of length one and two. Both unfold into the same endless
    // f(f(f(...))), so they must unify and compare as equal, though their cells never match one
    // for one.
    ASSERT_TRUE(m.unifica(y, m.estrutura(f, {m.estrutura(f, {y})})));
    EXPECT_TRUE(m.unifica(x, y));
    EXPECT_EQ(comparaTermos(m, x, y), 0);
    EXPECT_FALSE(m.ehAciclico(x));
    Operadores ops(atomos);
    // Writing and copying build something as large as the unfolded term, so unlike comparison they
    // cannot come to an end by noticing a pair already seen; they have to give up with an
    // exception.
    EXPECT_THROW(escreveTermo(m, ops, x), ErroCiclico);
    EXPECT_THROW(m.copia(x), ErroCiclico);
}

// A list that runs into itself, given where a proper list is wanted: walking to its end to tell
// a partial list from any other term never ended.
TEST(prologResolvedor, listaCiclicaOndeSeEsperaUmaLista) {
    Programa p;
    carregaPrograma(p, "");
    Monte trabalho(p.atomos);
    // The lists close on themselves after one element or, in the last goal, are reached through
    // two more cells in front of the cycle. Each built-in named here needs the end of its list
    // before it can do its work.
    for (const char* meta :
         {"X = [a|X], msort(X, L)", "X = [a|X], sort(0, @<, X, L)", "X = [a|X], keysort(X, L)",
          "X = [0'a|X], atom_codes(A, X)", "X = [a, b|X], atom_chars(A, X)"}) {
        SCOPED_TRACE(meta);
        const std::optional<Termo> lida = leMeta(p, trabalho, meta);
        ASSERT_TRUE(lida);
        Resolvedor r(p, trabalho);
        // The outcome has to be erro and not limite: the cycle is to be noticed by the built-in
        // itself.
        EXPECT_EQ(r.resolve(*lida, [] { return true; }), Desfecho::erro);
        // The literal is split because c is a hexadecimal digit: written together, \xAD would take
        // the c of "clico" into the escape.
        EXPECT_NE(r.erro().mensagem.find("termo c\xC3\xAD"
                                         "clico"),
                  std::string::npos)
            << r.erro().mensagem;
    }
}

TEST(prologPrograma, classificaAsClausulas) {
    Programa p;
    carregaPrograma(
        p,
        ":- discontiguous a/1.\n:- dynamic d/1.\n:- use_module(library(lists)).\n"
        ":- style_check(-singleton).\n:- ensure_loaded(x).\n:- initialization(main).\n"
        "s --> np, vp.\ns(X), [a] --> [b], {X = 1}.\n"
        "lex(dog).\nlex(cat).\np(X) :- lex(X).\n"
        ":- op(700, xfx, ===>).\nr(a ===> b).\n:- set_prolog_flag(double_quotes, codes).\n"
        "t(\"ab\").\nmember(mine, _).\n"
        "atom_length(x, 1).\n3 :- true.\nbad(.\n:- foo.\n");
    // Grammar rules are kept in a list of their own, in file order. The second has a list after
    // its head, [a], and that is what temEmpurrada records.
    EXPECT_EQ(p.regras.size(), 2u);
    EXPECT_FALSE(p.regras[0].temEmpurrada);
    EXPECT_TRUE(p.regras[1].temEmpurrada);
    // A rule holds an index into lidas, the terms as read, and the position in the file is found
    // there. The same path is used for directives below.
    EXPECT_EQ(p.lidas[p.regras[1].lida].inicio.linha, 8);
    ASSERT_EQ(p.diretivasPassadas.size(), 2u);
    EXPECT_EQ(p.lidas[p.diretivasPassadas[0]].inicio.linha, 6);
    EXPECT_EQ(p.lidas[p.diretivasPassadas[1]].inicio.linha, 20);
    ASSERT_EQ(p.erros.size(), 3u);
    EXPECT_EQ(p.erros[0].onde.linha, 17);  // atom_length/2 is the system's
    EXPECT_EQ(p.erros[1].onde.linha, 18);  // a number for a head
    EXPECT_EQ(p.erros[2].onde.linha, 19);  // syntax
    Atomos& a = p.atomos;
    // Answers -1 for a predicate the program does not know and the number of its clauses
    // otherwise, so that a predicate declared dynamic without clauses, 0, can be told from one
    // that does not exist.
    auto clausulas = [&](const char* nome, uint32_t aridade) {
        auto achado = p.predicados.find(a.functor(a.atomo(nome), aridade));
        return achado == p.predicados.end() ? -1
                                            : static_cast<int>(achado->second.clausulas.size());
    };
    EXPECT_EQ(clausulas("lex", 1), 2);
    EXPECT_EQ(clausulas("p", 1), 1);
    EXPECT_EQ(clausulas("d", 1), 0);       // dynamic: exists, no clauses
    EXPECT_EQ(clausulas("member", 2), 1);  // the file's own replaces the library's
    // The operator and the flag took effect for what follows them.
    const Clausula& r = p.clausulas[p.predicados.at(a.functor(a.atomo("r"), 1)).clausulas[0]];
    EXPECT_EQ(escreveTermo(p.monte, p.operadores, r.cabeca), "r(a===>b)");
    const Clausula& t = p.clausulas[p.predicados.at(a.functor(a.atomo("t"), 1)).clausulas[0]];
    // After the flag is set to codes, "ab" is read as the list of the codes of a and b, 97 and 98,
    // and no longer as a string.
    EXPECT_EQ(escreveTermo(p.monte, p.operadores, t.cabeca), "t([97,98])");
}
