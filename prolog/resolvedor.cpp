/*
 * Runs the goals of a Prolog program by depth-first search and supplies the built-in predicates
 * those goals call. A run loops over a chain of goal nodes: each step expands a control construct
 * into new nodes, calls a built-in found by name and arity, or unifies the goal with a renamed
 * clause, whose body becomes the next node. A failed step returns to the newest choice, which
 * restores the arena, the node stack, the pending dif pairs and the active catch to what they were
 * when it was pushed. Built-ins answer true or false, raise Prolog errors as C++ exceptions, and
 * give several solutions by leaving another goal for the search rather than by keeping state of
 * their own. findall and its kin run a nested solver on the same arena, so what they keep is
 * copied out before the nested run undoes its work.
 */
#include "prolog/resolvedor.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "prolog/dcg.h"
#include "prolog/escrita.h"

namespace prolog {

namespace {

// How much of a goal or a term a message quotes: its bindings may hold millions of cells.
constexpr size_t maximoCitado = 400;

}  // namespace

namespace {

// Stands for "no further clause" among the positions chama works with. As the largest uint32_t it
// also gives way to every real position in a std::min, which the merge of keyed and unkeyed
// clauses relies on.
constexpr uint32_t semMais = ~uint32_t{0};

// A cheap filter before the real unification. It may let through a clause whose head then fails to
// unify, but it must not turn away one that would: a goal p(a) skips the clause p(b), yet tries
// p(X), whose key is 0.
bool compativel(Termo chaveClausula, Termo chaveMeta) {
    return chaveClausula.v == 0 || chaveMeta.v == 0 || chaveClausula == chaveMeta;
}

// The character a text of exactly one is; nothing for an empty or a longer one.
std::optional<uint32_t> unicoCaractere(std::string_view s) {
    size_t j = 0;
    if (s.empty()) return std::nullopt;
    // decodifica moves j past the character it reads, so j standing at the end of s means that
    // there was one character, however many bytes it took.
    const uint32_t c = decodifica(s, j);
    if (j != s.size()) return std::nullopt;
    return c;
}

// ---- numbers ----

struct Num {
    // Says which of the three value fields holds the number; the other two keep their defaults and
    // mean nothing. An integer has kind g only when it does not fit an int64_t, as deInteiro
    // brings the rest back to kind i.
    enum Tipo : uint8_t { i, g, r } k = i;
    int64_t vi = 0;
    Inteiro vg;
    double vr = 0;
    static Num deInteiro(const Inteiro& x) {
        Num n;
        // Keeps each integer in its smaller form: 9223372036854775807 is stored in vi, and one
        // more than that goes to vg. The quick paths that test for kind i depend on results coming
        // through here.
        if (x >= INT64_MIN && x <= INT64_MAX) {
            n.vi = static_cast<int64_t>(x);
        } else {
            n.k = g;
            n.vg = x;
        }
        return n;
    }
    static Num deInt(int64_t x) {
        Num n;
        n.vi = x;
        return n;
    }
    static Num deReal(double x) {
        Num n;
        n.k = r;
        n.vr = x;
        return n;
    }
    // Both integer kinds count, so a caller that has to know whether vi itself is valid must test
    // k instead.
    bool inteiro() const { return k != r; }
    Inteiro grande() const { return k == g ? vg : Inteiro(vi); }
    // A large integer is rounded here and may even become an infinity. Where that must be an
    // error, the value is taken through Aritmetica::flutua or argumentoReal.
    double real() const {
        return k == r ? vr : (k == g ? static_cast<double>(vg) : static_cast<double>(vi));
    }
};

// Picks the arena's form by the kind: a small integer from vi, a large one from vg, a float from
// vr.
Termo paraTermo(Monte& m, const Num& n) {
    if (n.k == Num::i) return m.inteiro(n.vi);
    if (n.k == Num::g) return m.inteiro(n.vg);
    return m.real(n.vr);
}

// Two integers are compared exactly, but an integer and a float are compared as floats:
// 9007199254740993 rounds to 9007199254740992.0 and so compares equal to it. With a NaN neither
// test holds and the result is 0, which is why comparaAritmetica and the min and max functions
// look for a NaN first.
int comparaNum(const Num& a, const Num& b) {
    if (a.inteiro() && b.inteiro()) {
        if (a.k == Num::i && b.k == Num::i) return a.vi < b.vi ? -1 : (a.vi > b.vi ? 1 : 0);
        const Inteiro x = a.grande(), y = b.grande();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.real(), y = b.real();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Evaluates an arithmetic term with its own stack of tasks instead of recursion, so a deeply
// nested expression takes heap and not C++ stack. It holds only references to the solver, its
// arena and its atoms, so one object can evaluate any number of terms. Errors leave it as Prolog
// exceptions raised through the solver.
class Aritmetica {
public:
    explicit Aritmetica(Resolvedor& r) : r_(r), m_(r.m), a_(r.m.atomos()) {}

    // Each compound is visited twice: first to schedule itself and its arguments, then, with
    // aplica set, to consume their values. For 1+2*3 the values grow as [3], [3,2], then the
    // product leaves [6], then [6,1], and the sum leaves [7]. As the last argument is evaluated
    // first, the first argument is at the back of valores.
    Num avalia(Termo raiz) {
        struct Tarefa {
            Termo t;
            bool aplica;
        };
        std::vector<Tarefa> pilha{{raiz, false}};
        std::vector<Num> valores;
        while (!pilha.empty()) {
            // Copied before the pop, because the pushes below may reallocate the stack.
            const Tarefa tk = pilha.back();
            pilha.pop_back();
            if (tk.aplica) {
                // Its arguments are evaluated, the last first: only then is the function asked
                // for, so that an error is the one SWI-Prolog raises (f(x) is x/0's, a+b b's).
                const Functor f = m_.functorDe(tk.t);
                const uint32_t n = a_.aridadeDe(f);
                const std::string& nome = a_.nome(a_.nomeDe(f));
                if (!((n == 1 && ehUnaria(nome)) || (n == 2 && ehBinaria(nome))))
                    r_.tipo("evaluable", indicadorDe(tk.t));
                // The first operand is at the back and the second just before it, the reverse of
                // the order in the term: for 7-2 valores ends in 2, 7.
                Num res = n == 1 ? unaria(nome, valores.back(), tk.t)
                                 : binaria(nome, valores.back(), valores[valores.size() - 2], tk.t);
                valores.resize(valores.size() - n);
                valores.push_back(std::move(res));
                continue;
            }
            const Termo t = m_.desreferencia(tk.t);
            switch (t.etiqueta()) {
                case Etiqueta::ref:
                    // This raises, as does every error helper of the solver, so control does not
                    // run on into the next case.
                    r_.instanciacao();
                case Etiqueta::inteiro:
                    valores.push_back(Num::deInt(Monte::valorPequeno(t)));
                    continue;
                case Etiqueta::grande:
                    // Goes through deInteiro, so that a value that fits an int64_t takes the quick
                    // paths even if the arena held it in its large form.
                    valores.push_back(Num::deInteiro(m_.valorGrande(t)));
                    continue;
                case Etiqueta::real:
                    valores.push_back(Num::deReal(m_.valorReal(t)));
                    continue;
                case Etiqueta::atomo:
                    // [] is no atom to Prolog, and named as itself.
                    if (t == Monte::atomo(aNil)) r_.tipo("evaluable", t);
                    valores.push_back(constante(t));
                    continue;
                case Etiqueta::texto:
                    // A text of one character stands for its code: "a" evaluates to 97.
                    if (const auto c = unicoCaractere(m_.valorTexto(t))) {
                        valores.push_back(Num::deInt(*c));
                        continue;
                    }
                    naoLista(t);
                default:
                    break;
            }
            const Functor f = m_.functorDe(t);
            const uint32_t n = a_.aridadeDe(f);
            if (a_.nomeDe(f) == aLista && n == 2) {
                // The list must have exactly one element, so its tail has to be []. [1,2] and
                // [1|X] both end in naoLista.
                if (m_.desreferencia(m_.argumento(t, 1)) != Monte::atomo(aNil)) naoLista(t);
                valores.push_back(Num::deInt(codigoDaLista(m_.argumento(t, 0))));
                continue;
            }
            // The compound goes in below its arguments, so it comes out again after all of them
            // are evaluated. A compound without arguments, f(), pushes nothing else and gets its
            // type error when it is popped next.
            pilha.push_back({t, true});
            for (uint32_t k = 0; k < n; ++k) pilha.push_back({m_.argumento(t, k), false});
        }
        // Each application replaces its operands by one result, so one value is left once the
        // tasks run out.
        return std::move(valores.back());
    }

private:
    // A string or list of other than one element: type_error([], L), as SWI-Prolog raises it.
    [[noreturn]] void naoLista(Termo t) {
        r_.lanca(m_.estrutura(a_.functor(a_.atomo("type_error"), 2), {Monte::atomo(aNil), t}));
    }
    // [X] evaluates to a character's code: X a code or a one-character atom, not an expression.
    int64_t codigoDaLista(Termo x) {
        x = m_.desreferencia(x);
        if (x.etiqueta() == Etiqueta::ref) r_.instanciacao();
        if (x.etiqueta() == Etiqueta::inteiro) {
            const int64_t c = Monte::valorPequeno(x);
            // An integer outside the character range falls through to the type error below,
            // together with large integers, floats, texts and compounds.
            if (c >= 0 && c <= 0x10FFFF) return c;
        } else if (x.etiqueta() == Etiqueta::atomo && x != Monte::atomo(aNil)) {
            if (const auto c = unicoCaractere(a_.nome(static_cast<Atomo>(x.carga())))) return *c;
        }
        r_.tipo("character", x);
    }

    // Builds the Name/Arity term that the errors quote: foo(1) gives foo/1 and the atom foo gives
    // foo/0. The callers pass an atom or a compound; any other term has no name for indicador to
    // fill in.
    Termo indicadorDe(Termo t) {
        Atomo nome;
        uint32_t aridade;
        m_.indicador(t, nome, aridade);
        return m_.estrutura(a_.functor(aBarraDiv, 2),
                            {Monte::atomo(nome), Monte::pequeno(aridade)});
    }

    // The names here and the branches of unaria have to agree. A name listed without a branch
    // would end in an evaluation error instead of type_error(evaluable, ...), and a branch whose
    // name is not listed would not be reached.
    static bool ehUnaria(const std::string& s) {
        static const std::unordered_set<std::string> nomes = {"-",
                                                              "+",
                                                              "abs",
                                                              "sign",
                                                              "sqrt",
                                                              "sin",
                                                              "cos",
                                                              "tan",
                                                              "asin",
                                                              "acos",
                                                              "atan",
                                                              "exp",
                                                              "log",
                                                              "float",
                                                              "integer",
                                                              "float_integer_part",
                                                              "float_fractional_part",
                                                              "truncate",
                                                              "round",
                                                              "ceiling",
                                                              "floor",
                                                              "\\",
                                                              "msb",
                                                              "succ"};
        return nomes.count(s) != 0;
    }
    // Must agree with the branches of binaria in the same way. A name may stand in both sets, as
    // -, atan and truncate do: the number of arguments decides which set is asked.
    static bool ehBinaria(const std::string& s) {
        static const std::unordered_set<std::string> nomes = {
            "+",  "-",  "*",   "/",   "//",  "mod",   "rem",  "min", "max", "**",       "^",
            ">>", "<<", "/\\", "\\/", "xor", "atan2", "atan", "gcd", "div", "copysign", "truncate"};
        return nomes.count(s) != 0;
    }

    // The values are passed on unchecked, so inf and nan are valid operands. The error comes only
    // from a function that checks its argument or result: X is inf succeeds, X is inf + 1 raises.
    Num constante(Termo t) {
        const std::string& s = a_.nome(static_cast<Atomo>(t.carga()));
        if (s == "pi") return Num::deReal(M_PI);
        if (s == "e") return Num::deReal(M_E);
        if (s == "inf" || s == "infinite") return Num::deReal(INFINITY);
        if (s == "nan") return Num::deReal(NAN);
        if (s == "epsilon") return Num::deReal(2.220446049250313e-16);
        r_.tipo("evaluable", indicadorDe(t));
    }

    // A float a function gives, checked as SWI-Prolog checks it under its default flags: a NaN
    // is undefined and an infinity an overflow, whatever the arguments were (inf + 1 too). The
    // functions that only pass a float on (-, abs, sign, min, max, the roundings) do not check.
    Num real(double x) { return Num::deReal(confereReal(x)); }
    double confereReal(double d) {
        if (std::isnan(d)) r_.avaliacao("undefined");
        if (std::isinf(d)) r_.avaliacao("float_overflow");
        return d;
    }

    // Where SWI-Prolog checks a function's float argument before it computes (exp, sin, atan2,
    // ** ...), as real() checks a result: even where the result would be a number (atan(inf),
    // exp(-inf)).
    double argumentoReal(const Num& n) { return confereReal(n.real()); }

    // An integer as a float, where a float operation takes it: one past the largest float is
    // an overflow in SWI-Prolog, not an infinity (1 / 10**400).
    double flutua(const Num& n) {
        const double d = n.real();
        // Only an integer that became an infinity is refused here. A float that is already
        // infinite passes, and is left to the caller's check of the result.
        if (n.inteiro() && std::isinf(d)) r_.avaliacao("float_overflow");
        return d;
    }

    // What SWI-Prolog raises for a number too large to build.
    [[noreturn]] void semMemoria() {
        r_.lanca(m_.estrutura(a_.functor(a_.atomo("resource_error"), 1),
                              {Monte::atomo(a_.atomo("stack"))}));
    }

    // Where an integer is wanted, a NaN is undefined and an infinity an overflow before it is
    // a float of the wrong type, as SWI-Prolog checks them.
    void exigeInteiro(const Num& n) {
        if (n.inteiro()) return;
        confereReal(n.vr);
        r_.tipo("integer", m_.real(n.vr));
    }

    // Turns a float that has been rounded into an integer. This is not Num::deReal, which keeps a
    // float a float.
    Num deReal(double d) {
        if (std::isnan(d)) r_.avaliacao("undefined");
        if (std::isinf(d)) r_.avaliacao("undefined");
        // The bound lies a little inside the int64_t range, where the cast is exact. Anything
        // beyond takes the detour through Inteiro: 1e20 gives 100000000000000000000, and a value
        // between the bound and the true limit comes back small through deInteiro.
        if (d >= -9.2e18 && d <= 9.2e18) return Num::deInt(static_cast<int64_t>(d));
        return Num::deInteiro(Inteiro(d));
    }

    // Tells the functions apart by name. Those that can keep an integer an integer come first and
    // look at the kind of x; what is left at the end works on a float whose argument and result
    // are both checked.
    Num unaria(const std::string& op, const Num& x, Termo) {
        if (op == "-") {
            if (x.k == Num::r) return Num::deReal(-x.vr);
            // The smallest int64_t has no positive counterpart in 64 bits, so it is negated as a
            // large integer and gives 9223372036854775808. abs makes the same exception.
            if (x.k == Num::i && x.vi != INT64_MIN) return Num::deInt(-x.vi);
            return Num::deInteiro(-x.grande());
        }
        if (op == "+") return x;
        if (op == "abs") {
            if (x.k == Num::r) return Num::deReal(std::fabs(x.vr));
            if (x.k == Num::i && x.vi != INT64_MIN) return Num::deInt(x.vi < 0 ? -x.vi : x.vi);
            return Num::deInteiro(boost::multiprecision::abs(x.grande()));
        }
        if (op == "sign") {
            if (x.k == Num::r) return Num::deReal(x.vr > 0 ? 1.0 : (x.vr < 0 ? -1.0 : 0.0));
            // The sign keeps the kind of its argument: sign(-7) is -1 and sign(-2.5) is -1.0.
            const int s = x.k == Num::i ? (x.vi > 0) - (x.vi < 0) : x.vg.sign();
            return Num::deInt(s);
        }
        if (op == "float") return real(x.real());
        // An infinity or a NaN rounded is itself, as SWI-Prolog 9 gives it.
        if (op == "integer") {
            if (x.inteiro() || !std::isfinite(x.vr)) return x;
            // std::round takes halves away from zero, so integer(2.5) is 3 and integer(-2.5) is
            // -3. round/1 below gives the same.
            return deReal(std::round(x.vr));
        }
        if (op == "truncate" || op == "round" || op == "ceiling" || op == "floor") {
            if (x.inteiro() || !std::isfinite(x.vr)) return x;
            const double d = op == "truncate"  ? std::trunc(x.vr)
                             : op == "round"   ? std::round(x.vr)
                             : op == "ceiling" ? std::ceil(x.vr)
                                               : std::floor(x.vr);
            return deReal(d);
        }
        // An integer's parts are integers: itself and 0.
        if (op == "float_integer_part") return x.inteiro() ? x : real(std::trunc(x.real()));
        if (op == "float_fractional_part") {
            if (x.inteiro()) return Num::deInt(0);
            // An infinity has no fraction.
            if (std::isinf(x.vr)) return Num::deReal(0.0);
            // The fraction keeps the sign of the number: 2.75 gives 0.75 and -2.75 gives -0.75, so
            // the two parts add up to the number again.
            return real(x.real() - std::trunc(x.real()));
        }
        if (op == "\\") {
            exigeInteiro(x);
            // The complement of an integer of unbounded width is -x - 1: \5 is -6.
            return Num::deInteiro(-x.grande() - 1);
        }
        if (op == "msb") {
            exigeInteiro(x);
            // Below 1 there is no bit to find (the library throws on it).
            if (x.grande() < 1) r_.dominio("not_less_than_one", paraTermo(m_, x));
            // The position of the highest set bit counts from 0: msb(1) is 0 and msb(8) is 3.
            return Num::deInt(static_cast<int64_t>(boost::multiprecision::msb(x.grande())));
        }
        if (op == "succ") {
            exigeInteiro(x);
            return Num::deInteiro(x.grande() + 1);
        }
        // From here on the functions work on a float. The argument is checked first, so the
        // branches below need not think of a NaN or an infinity.
        const double d = argumentoReal(x);
        double res;
        if (op == "sqrt") {
            if (d < 0) r_.avaliacao("undefined");
            res = std::sqrt(d);
        } else if (op == "sin") {
            res = std::sin(d);
        } else if (op == "cos") {
            res = std::cos(d);
        } else if (op == "tan") {
            res = std::tan(d);
        } else if (op == "asin") {
            if (d < -1 || d > 1) r_.avaliacao("undefined");
            res = std::asin(d);
        } else if (op == "acos") {
            if (d < -1 || d > 1) r_.avaliacao("undefined");
            res = std::acos(d);
        } else if (op == "atan") {
            res = std::atan(d);
        } else if (op == "exp") {
            res = std::exp(d);
        } else if (op == "log") {
            if (d < 0) r_.avaliacao("undefined");
            if (d == 0) r_.avaliacao("float_overflow");
            res = std::log(d);
        } else {
            r_.avaliacao("undefined");
        }
        // Catches a result that left the range of floats though its argument was fine: exp(1000.0)
        // computes an infinity and raises float_overflow.
        return real(res);
    }

    // Integer to an integer power, exact wherever the result is an integer. Bases 0, 1 and -1 are
    // handled apart, because their powers stay small whatever the exponent.
    Num potenciaInteira(const Num& x, const Num& y) {
        const Inteiro b = x.grande(), e = y.grande();
        // With a negative exponent only the bases 1 and -1 give an integer: (-1)^(-3) is -1. Base
        // 0 would divide by zero, and any other base goes to floats: 2^(-1) is 0.5.
        if (e < 0) {
            if (b == 1) return Num::deInt(1);
            if (b == -1) return Num::deInt(e % 2 == 0 ? 1 : -1);
            if (b == 0) r_.avaliacao("zero_divisor");
            // An exponent past a machine word is a power SWI-Prolog sets out to build.
            if (e < std::numeric_limits<int64_t>::min()) semMemoria();
            return real(std::pow(flutua(x), flutua(y)));
        }
        // The bound also keeps the exponent within what the cast to unsigned below can hold.
        // 2**10000001 raises a resource error instead of being built.
        if (e > 10'000'000) {
            // 0, 1 and -1 to any power are known; any other base's would not fit in memory.
            if (b == 0 || b == 1) return Num::deInteiro(b);
            if (b == -1) return Num::deInt(e % 2 == 0 ? 1 : -1);
            semMemoria();
        }
        return Num::deInteiro(boost::multiprecision::pow(b, static_cast<unsigned>(e)));
    }

    // Three levels for the plain operations: two small integers use machine arithmetic, two
    // integers of any size use exact arithmetic, and a float on either side makes the operation
    // one on floats.
    Num binaria(const std::string& op, const Num& x, const Num& y, Termo) {
        const bool inteiros = x.inteiro() && y.inteiro();
        const bool pequenos = x.k == Num::i && y.k == Num::i;
        if (op == "+" || op == "-" || op == "*") {
            if (pequenos) {
                int64_t res;
                // The builtins return true when the result does not fit, and then res is not used:
                // 9223372036854775807 + 1 is computed again as a large integer just below.
                const bool estoura = op == "+"   ? __builtin_add_overflow(x.vi, y.vi, &res)
                                     : op == "-" ? __builtin_sub_overflow(x.vi, y.vi, &res)
                                                 : __builtin_mul_overflow(x.vi, y.vi, &res);
                if (!estoura) return Num::deInt(res);
            }
            if (inteiros) {
                const Inteiro a = x.grande(), b = y.grande();
                // The library's operators may give unevaluated expressions of different types.
                // Wrapping each in Inteiro evaluates it and gives the branches of the conditional
                // one common type.
                return Num::deInteiro(op == "+"   ? Inteiro(a + b)
                                      : op == "-" ? Inteiro(a - b)
                                                  : Inteiro(a * b));
            }
            const double a = flutua(x), b = flutua(y);
            return real(op == "+" ? a + b : op == "-" ? a - b : a * b);
        }
        if (op == "/") {
            if (inteiros) {
                const Inteiro a = x.grande(), b = y.grande();
                if (b == 0) r_.avaliacao("zero_divisor");
                // An exact quotient stays an integer and any other becomes a float: 6/3 is 2 and
                // 7/2 is 3.5.
                if (a % b == 0) return Num::deInteiro(a / b);
                return real(flutua(x) / flutua(y));
            }
            // An integer over an infinity is the integer 0, as SWI-Prolog gives it.
            if (x.inteiro() && y.k == Num::r && std::isinf(y.vr)) return Num::deInt(0);
            // 0 / 0.0 has no value; any other number over zero is a division by it.
            const double a = flutua(x), b = flutua(y);
            if (b == 0.0) r_.avaliacao(a == 0.0 || std::isnan(a) ? "undefined" : "zero_divisor");
            return real(a / b);
        }
        if (op == "//" || op == "mod" || op == "rem" || op == "div" || op == "gcd" || op == ">>" ||
            op == "<<" || op == "/\\" || op == "\\/" || op == "xor") {
            exigeInteiro(x);
            exigeInteiro(y);
            const Inteiro a = x.grande(), b = y.grande();
            if (op == "//" || op == "mod" || op == "rem" || op == "div") {
                if (b == 0) r_.avaliacao("zero_divisor");
                if (op == "//") return Num::deInteiro(a / b);
                if (op == "rem") return Num::deInteiro(a % b);
                // % truncates toward zero, while mod takes the sign of the divisor, so the
                // remainder is moved by one divisor when the signs differ. For -7 and 2: a % b is
                // -1 and becomes 1, so mod is 1 and div is (-7 - 1) / 2 = -4, where // gives -3
                // and rem gives -1.
                Inteiro resto = a % b;
                if (resto != 0 && ((resto < 0) != (b < 0))) resto += b;
                if (op == "mod") return Num::deInteiro(resto);
                return Num::deInteiro((a - resto) / b);
            }
            if (op == "gcd") return Num::deInteiro(boost::multiprecision::gcd(a, b));
            if (op == ">>" || op == "<<") {
                // A negative count shifts the other way: 8 << -1 is a right shift by one and gives
                // 4, and 8 >> -1 gives 16.
                const bool esquerda = (op == "<<") == (b >= 0);
                if (b > 100'000'000 || b < -100'000'000) {
                    // Shifted right that far, every bit is gone: 0, or -1 for a negative
                    // number; left, the result would not fit in memory.
                    if (!esquerda || a == 0) return Num::deInt(a < 0 ? -1 : 0);
                    semMemoria();
                }
                // The bound above makes this conversion and the one to unsigned exact. The count
                // is used without its sign, as esquerda already holds the direction.
                const long long k = static_cast<long long>(b);
                const unsigned n = static_cast<unsigned>(k >= 0 ? k : -k);
                if (esquerda) return Num::deInteiro(Inteiro(a << n));
                // cpp_int shifts a negative number toward minus infinity, as SWI-Prolog does.
                return Num::deInteiro(Inteiro(a >> n));
            }
            if (op == "/\\") return Num::deInteiro(Inteiro(a & b));
            if (op == "\\/") return Num::deInteiro(Inteiro(a | b));
            return Num::deInteiro(Inteiro(a ^ b));
        }
        if (op == "min" || op == "max") {
            // Against a NaN the other number is taken, as SWI-Prolog takes it.
            if (x.k == Num::r && std::isnan(x.vr)) return y;
            if (y.k == Num::r && std::isnan(y.vr)) return x;
            const int c = comparaNum(x, y);
            if (op == "min") return c <= 0 && !(c == 0 && !x.inteiro()) ? x : (c == 0 ? x : y);
            return c < 0 ? y : (c > 0 ? x : y);
        }
        if (op == "**" || op == "^") {
            if (inteiros) return potenciaInteira(x, y);
            // y is checked before x, so when both are bad the error is that of y, in keeping with
            // avalia, which evaluates the last argument first.
            const double b = argumentoReal(y);
            const double a = argumentoReal(x);
            if (a == 0.0 && b < 0) r_.avaliacao("zero_divisor");
            // Any number to the power zero is the integer 1 (2.5 ** 0.0 too), as in SWI-Prolog.
            if (b == 0.0) return Num::deInt(1);
            return real(std::pow(a, b));
        }
        if (op == "atan2" || op == "atan") {
            // Taken into a variable first so that y is checked before x; as two arguments of one
            // call the order would be the compiler's choice.
            const double b = argumentoReal(y);
            return real(std::atan2(argumentoReal(x), b));
        }
        if (op == "copysign") {
            // An integer stays one, with the sign of y (-0.0's included).
            if (x.inteiro()) {
                const Inteiro v = x.grande();
                const Inteiro absoluto = v < 0 ? Inteiro(-v) : v;
                return Num::deInteiro(std::signbit(y.real()) ? Inteiro(-absoluto) : absoluto);
            }
            // A float result is passed on unchecked, so copysign(inf, -1) is a negative infinity
            // and no error.
            return Num::deReal(std::copysign(x.real(), y.real()));
        }
        if (op == "truncate") return x;
        r_.avaliacao("undefined");
    }

    Resolvedor& r_;
    Monte& m_;
    Atomos& a_;
};

// ---- helpers for the built-ins ----

Termo arg(Resolvedor& r, Termo meta, uint32_t k) {
    // k counts from 0. The result is dereferenced, which the callers need before they look at its
    // tag.
    return r.m.desreferencia(r.m.argumento(meta, k));
}

// This test and the three after it read the tag alone, so the term must be dereferenced already: a
// variable bound to a number still has the tag of a reference.
bool ehNumero(Termo t) {
    return t.etiqueta() == Etiqueta::inteiro || t.etiqueta() == Etiqueta::grande ||
           t.etiqueta() == Etiqueta::real;
}
bool ehInteiro(Termo t) {
    return t.etiqueta() == Etiqueta::inteiro || t.etiqueta() == Etiqueta::grande;
}
bool ehAtomico(Termo t) {
    return t.etiqueta() != Etiqueta::ref && t.etiqueta() != Etiqueta::estrutura;
}
bool ehAtomo(Termo t) {
    // [] has the tag of an atom but is not one for atom/1 and the type checks, so it is left out
    // here. ehAtomico accepts it.
    return t.etiqueta() == Etiqueta::atomo && t.carga() != aNil;
}

// The text of an atomic term, as atom_codes and its kin take it.
bool textoDe(Resolvedor& r, Termo t, std::string& saida) {
    switch (t.etiqueta()) {
        case Etiqueta::atomo:
            saida = r.m.atomos().nome(static_cast<Atomo>(t.carga()));
            return true;
        case Etiqueta::texto:
            saida = r.m.valorTexto(t);
            return true;
        case Etiqueta::inteiro:
            saida = std::to_string(Monte::valorPequeno(t));
            return true;
        case Etiqueta::grande:
            saida = r.m.valorGrande(t).str();
            return true;
        case Etiqueta::real:
            saida.clear();
            escreveReal(r.m.valorReal(t), saida);
            return true;
        default:
            // An unbound variable and a compound have no text. saida is untouched then, and the
            // callers turn the false into whichever error fits them.
            return false;
    }
}

// A number in Prolog's syntax, the whole text; nothing when it is none.
std::optional<Termo> numeroDe(Resolvedor& r, const std::string& texto) {
    // Reads the text with the ordinary reader but into an arena of its own and with a fresh
    // operator table, so a failed attempt leaves no cells in the solver's arena and the program's
    // operators play no part. The sign is taken off first and applied to the finished number at
    // the end.
    std::string_view s = texto;
    bool negativo = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negativo = s[0] == '-';
        s.remove_prefix(1);
    }
    // A digit has to come right after the sign, so "- 1", "--1" and "abc" are refused before any
    // reading.
    if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
    const char ultimo = s.back();
    // The reader would skip layout at the end, but "12 " as a whole is not a number.
    if (ultimo == ' ' || ultimo == '\t' || ultimo == '\n' || ultimo == '\r') return std::nullopt;
    Atomos& a = r.m.atomos();
    Monte temporario(a);
    Operadores ops(a);
    // The reader reads whole clauses, so the text needs a full stop. The space before it keeps the
    // stop from being taken as part of the number.
    const std::string fonte = std::string(s) + " .";
    Leitor leitor(fonte, temporario, ops);
    ClausulaLida c;
    ErroSintaxe e;
    if (leitor.le(c, e) != Leitor::Resultado::clausula) return std::nullopt;
    const Termo t = temporario.desreferencia(c.termo);
    // "1+2" is a well-formed clause too, but it reads as a compound and not as a number.
    if (!ehNumero(t)) return std::nullopt;
    // A second read must find the end. Otherwise "1 . 2" would pass as 1, its first clause.
    if (leitor.le(c, e) != Leitor::Resultado::fim) return std::nullopt;
    if (t.etiqueta() == Etiqueta::real)
        return r.m.real(negativo ? -temporario.valorReal(t) : temporario.valorReal(t));
    // Widened before the sign is applied, so that negating cannot overflow.
    const Inteiro v = t.etiqueta() == Etiqueta::inteiro ? Inteiro(Monte::valorPequeno(t))
                                                        : temporario.valorGrande(t);
    return r.m.inteiro(negativo ? Inteiro(-v) : v);
}

// The built-ins count and cut by these codes, so lengths and positions are in characters and not
// in bytes. The loop has no increment because decodifica moves j itself.
std::vector<uint32_t> codigos(std::string_view s) {
    std::vector<uint32_t> cs;
    for (size_t j = 0; j < s.size();) cs.push_back(decodifica(s, j));
    return cs;
}

// Takes the codes from de up to but not including ate; equal bounds give an empty text.
std::string deCodigos(const std::vector<uint32_t>& cs, size_t de, size_t ate) {
    std::string s;
    for (size_t k = de; k < ate; ++k) codifica(cs[k], s);
    return s;
}

Termo atomoDe(Resolvedor& r, std::string_view s) {
    return Monte::atomo(r.m.atomos().atomo(s));
}

// A proper list's elements; a partial list is an instantiation error, any other term a type
// error. A list that runs into itself is refused as every cyclic term is, where walking to its
// end never ended.
std::vector<Termo> listaPropria(Resolvedor& r, Termo l) {
    std::vector<Termo> es;
    if (!r.m.elementos(l, es)) {
        // Tested only after elementos has refused the list, so a proper list does not pay for it.
        // It must come before the walk below, which would go round a cyclic list without end.
        if (!r.m.ehAciclico(l)) throw ErroCiclico();
        Termo c = r.m.desreferencia(l);
        const Functor ponto = r.m.atomos().functor(aLista, 2);
        while (r.m.ehEstrutura(c, ponto)) c = r.m.desreferencia(r.m.argumento(c, 1));
        if (c.etiqueta() == Etiqueta::ref) r.instanciacao();
        r.tipo("list", l);
    }
    return es;
}

// A list of codes or of one-character atoms as text; throws as Prolog does. As in SWI-Prolog,
// either kind is taken, and the first element says which: an element of the other kind, or of
// neither, is a type error of the first's.
std::string textoDeLista(Resolvedor& r, Termo lista) {
    // Any text will do, as in SWI-Prolog: a string or an atom in place of the list.
    const Termo direto = r.m.desreferencia(lista);
    if (direto.etiqueta() == Etiqueta::texto) return std::string(r.m.valorTexto(direto));
    if (ehAtomo(direto)) return r.m.atomos().nome(static_cast<Atomo>(direto.carga()));
    const std::vector<Termo> elementos = listaPropria(r, lista);
    // Answers whether e is an atom of one character and leaves nome pointing at its name in the
    // atom table, so that the name can be appended without looking it up again.
    const auto umCaractere = [&](Termo e, const std::string*& nome) {
        if (e.etiqueta() != Etiqueta::atomo) return false;
        nome = &r.m.atomos().nome(static_cast<Atomo>(e.carga()));
        return unicoCaractere(*nome).has_value();
    };
    const std::string* nome = nullptr;
    // The first element decides for the whole list. An empty list has none, counts as codes and
    // gives an empty text.
    const bool chars = !elementos.empty() && umCaractere(r.m.desreferencia(elementos[0]), nome);
    std::string s;
    for (Termo e : elementos) {
        e = r.m.desreferencia(e);
        if (e.etiqueta() == Etiqueta::ref) r.instanciacao();
        if (!chars && e.etiqueta() == Etiqueta::inteiro) {
            const int64_t c = Monte::valorPequeno(e);
            if (c < 0 || c > 0x10FFFF) r.tipo("character_code", e);
            codifica(static_cast<uint32_t>(c), s);
            continue;
        }
        if (chars && umCaractere(e, nome)) {
            s += *nome;
            continue;
        }
        // An element that does not fit the kind of the first ends here: [a, 98] raises
        // type_error(character, 98) and [98, a] raises type_error(character_code, a).
        r.tipo(chars ? "character" : "character_code", e);
    }
    return s;
}

Termo listaDeCodigos(Resolvedor& r, std::string_view s, bool chars,
                     Termo cauda = Monte::atomo(aNil)) {
    std::vector<Termo> es;
    for (size_t j = 0; j < s.size();) {
        const size_t de = j;
        const uint32_t c = decodifica(s, j);
        // For characters the bytes of this one character are cut straight out of s, from where it
        // began up to where decodifica stopped.
        es.push_back(chars ? atomoDe(r, s.substr(de, j - de)) : Monte::pequeno(c));
    }
    // The tail need not be []: with a variable T as cauda, "ab" gives the open list [97, 98|T],
    // which codes(Cs, T) asks for.
    return r.m.lista(es, cauda);
}

// Offers each term of alternativas in turn as a solution for molde, with Prolog's search.
bool alternativas(Resolvedor& r, Termo molde, const std::vector<Termo>& alts) {
    // With no alternatives the built-in fails, and with one it unifies at once and leaves no
    // choice behind. With more, a goal '$alt'(Pattern, List) is handed to the search, and true
    // then means only that this goal was left. The pattern does the filtering: the alternatives
    // need not agree with the arguments that are already bound.
    if (alts.empty()) return false;
    if (alts.size() == 1) return r.m.unifica(molde, alts[0]);
    r.empurra(r.m.estrutura(r.functor("$alt", 2), {molde, r.m.lista(alts)}));
    return true;
}

int comparaPadrao(Resolvedor& r, Termo a, Termo b) {
    return comparaTermos(r.m, a, b);
}

// ---- the built-ins ----

bool bIgual(Resolvedor& r, Termo t) {
    return r.m.unifica(r.m.argumento(t, 0), r.m.argumento(t, 1));
}
bool bDiferente(Resolvedor& r, Termo t) {
    // The unification is only a trial. Whatever it bound, even when it failed halfway, is undone
    // from the trail before the answer is returned.
    const size_t trilha = r.m.tamanhoTrilha();
    const bool u = r.m.unifica(r.m.argumento(t, 0), r.m.argumento(t, 1));
    r.m.desliga(trilha);
    return !u;
}
bool bIdentico(Resolvedor& r, Termo t) {
    return comparaPadrao(r, r.m.argumento(t, 0), r.m.argumento(t, 1)) == 0;
}
bool bNaoIdentico(Resolvedor& r, Termo t) {
    return !bIdentico(r, t);
}
bool bMenorPadrao(Resolvedor& r, Termo t) {
    return comparaPadrao(r, r.m.argumento(t, 0), r.m.argumento(t, 1)) < 0;
}
bool bMaiorPadrao(Resolvedor& r, Termo t) {
    return comparaPadrao(r, r.m.argumento(t, 0), r.m.argumento(t, 1)) > 0;
}
bool bMenorIgualPadrao(Resolvedor& r, Termo t) {
    return comparaPadrao(r, r.m.argumento(t, 0), r.m.argumento(t, 1)) <= 0;
}
bool bMaiorIgualPadrao(Resolvedor& r, Termo t) {
    return comparaPadrao(r, r.m.argumento(t, 0), r.m.argumento(t, 1)) >= 0;
}
bool bCompare(Resolvedor& r, Termo t) {
    const Termo o = arg(r, t, 0);
    // A bound order is checked before the comparison, so compare(foo, 1, 2) is a domain error and
    // not a plain failure.
    if (o.etiqueta() != Etiqueta::ref) {
        if (o.etiqueta() != Etiqueta::atomo) r.tipo("atom", o);
        const std::string& n = r.m.atomos().nome(static_cast<Atomo>(o.carga()));
        if (n != "<" && n != ">" && n != "=") r.dominio("order", o);
    }
    const int c = comparaPadrao(r, r.m.argumento(t, 1), r.m.argumento(t, 2));
    return r.m.unifica(o, r.atomo(c < 0 ? "<" : c > 0 ? ">" : "="));
}
bool bDif(Resolvedor& r, Termo t) {
    // Tries the unification and undoes it, and the trail tells three cases apart. No unifier: the
    // terms can never become equal, so it holds for good. A unifier that bound nothing: they are
    // equal already, so it fails. Otherwise the answer depends on later bindings and the pair is
    // stored for confereDifs: dif(X, a) succeeds now, and X = a fails afterwards.
    const size_t trilha = r.m.tamanhoTrilha();
    const bool u = r.m.unifica(r.m.argumento(t, 0), r.m.argumento(t, 1));
    const bool nada = r.m.tamanhoTrilha() == trilha;
    r.m.desliga(trilha);
    if (!u) return true;
    if (nada) return false;
    r.adicionaDif(r.m.argumento(t, 0), r.m.argumento(t, 1));
    return true;
}

// Only the right side is evaluated; the left is unified as it stands. So 2 is 1+1 holds, while 1+1
// is 2 fails, as a compound does not unify with a number.
bool bIs(Resolvedor& r, Termo t) {
    Aritmetica a(r);
    const Num n = a.avalia(r.m.argumento(t, 1));
    return r.m.unifica(r.m.argumento(t, 0), paraTermo(r.m, n));
}
int comparaAritmetica(Resolvedor& r, Termo t) {
    Aritmetica a(r);
    const Num x = a.avalia(r.m.argumento(t, 0));
    const Num y = a.avalia(r.m.argumento(t, 1));
    // 2 stands for "not comparable". It equals none of -1, 0 and 1, so with a NaN every comparison
    // fails except =\=, which holds.
    if ((x.k == Num::r && std::isnan(x.vr)) || (y.k == Num::r && std::isnan(y.vr))) return 2;
    return comparaNum(x, y);
}
bool bIgualArit(Resolvedor& r, Termo t) {
    return comparaAritmetica(r, t) == 0;
}
bool bDiferenteArit(Resolvedor& r, Termo t) {
    return comparaAritmetica(r, t) != 0;
}
bool bMenor(Resolvedor& r, Termo t) {
    return comparaAritmetica(r, t) == -1;
}
bool bMaior(Resolvedor& r, Termo t) {
    return comparaAritmetica(r, t) == 1;
}
bool bMenorIgual(Resolvedor& r, Termo t) {
    // The two accepted outcomes are named one by one, because a NaN gives 2 and a test by sign
    // could let it through.
    const int c = comparaAritmetica(r, t);
    return c == -1 || c == 0;
}
bool bMaiorIgual(Resolvedor& r, Termo t) {
    const int c = comparaAritmetica(r, t);
    return c == 1 || c == 0;
}
bool bSucc(Resolvedor& r, Termo t) {
    // Works in whichever direction is bound, the first argument having precedence: succ(3, Y)
    // gives 4 and succ(X, 4) gives 3.
    const Termo x = arg(r, t, 0), y = arg(r, t, 1);
    if (ehInteiro(x)) {
        if (comparaTermos(r.m, x, Monte::pequeno(0)) < 0) r.tipo("not_less_than_zero", x);
        Aritmetica a(r);
        // The addition goes through the evaluator, so the successor of the largest small integer
        // becomes a large one instead of wrapping.
        return r.m.unifica(
            y, paraTermo(r.m, a.avalia(r.m.estrutura(r.functor("+", 2), {x, Monte::pequeno(1)}))));
    }
    if (x.etiqueta() != Etiqueta::ref) r.tipo("integer", x);
    if (y.etiqueta() == Etiqueta::ref) r.instanciacao();
    if (!ehInteiro(y)) r.tipo("integer", y);
    // succ(X, 0) fails, since 0 has no predecessor among the naturals, but a negative second
    // argument is an error.
    if (comparaTermos(r.m, y, Monte::pequeno(0)) <= 0) {
        if (comparaTermos(r.m, y, Monte::pequeno(0)) < 0) r.tipo("not_less_than_zero", y);
        return false;
    }
    Aritmetica a(r);
    return r.m.unifica(
        x, paraTermo(r.m, a.avalia(r.m.estrutura(r.functor("-", 2), {y, Monte::pequeno(1)}))));
}

// plus/3: any two of the three integers give the third.
bool bPlus(Resolvedor& r, Termo t) {
    const Termo x = arg(r, t, 0), y = arg(r, t, 1), z = arg(r, t, 2);
    for (Termo v : {x, y, z})
        if (v.etiqueta() != Etiqueta::ref && !ehInteiro(v)) r.tipo("integer", v);
    // Builds the term and evaluates it as is/2 would, so that large integers work here too.
    const auto conta = [&](const char* op, Termo a, Termo b) {
        Aritmetica aritmetica(r);
        return paraTermo(r.m, aritmetica.avalia(r.m.estrutura(r.functor(op, 2), {a, b})));
    };
    // With all three bound this line computes the sum and the unification checks it. plus(1, X, 5)
    // goes to the next line and gives 5 - 1 = 4. With fewer than two bound, all three tests fail
    // and the last line raises.
    if (ehInteiro(x) && ehInteiro(y)) return r.m.unifica(z, conta("+", x, y));
    if (ehInteiro(x) && ehInteiro(z)) return r.m.unifica(y, conta("-", z, x));
    if (ehInteiro(y) && ehInteiro(z)) return r.m.unifica(x, conta("-", z, y));
    r.instanciacao();
}

bool bVar(Resolvedor& r, Termo t) {
    return arg(r, t, 0).etiqueta() == Etiqueta::ref;
}
bool bNonvar(Resolvedor& r, Termo t) {
    return arg(r, t, 0).etiqueta() != Etiqueta::ref;
}
bool bAtom(Resolvedor& r, Termo t) {
    return ehAtomo(arg(r, t, 0));
}
bool bNumber(Resolvedor& r, Termo t) {
    return ehNumero(arg(r, t, 0));
}
bool bInteger(Resolvedor& r, Termo t) {
    return ehInteiro(arg(r, t, 0));
}
bool bFloat(Resolvedor& r, Termo t) {
    return arg(r, t, 0).etiqueta() == Etiqueta::real;
}
bool bAtomic(Resolvedor& r, Termo t) {
    return ehAtomico(arg(r, t, 0));
}
bool bCompound(Resolvedor& r, Termo t) {
    return arg(r, t, 0).etiqueta() == Etiqueta::estrutura;
}
bool bString(Resolvedor& r, Termo t) {
    return arg(r, t, 0).etiqueta() == Etiqueta::texto;
}
bool bCallable(Resolvedor& r, Termo t) {
    const Termo x = arg(r, t, 0);
    return ehAtomo(x) || x.etiqueta() == Etiqueta::estrutura;
}
bool bIsList(Resolvedor& r, Termo t) {
    std::vector<Termo> es;
    // A partial list such as [a|X] simply fails here; unlike in listaPropria, it is no error.
    return r.m.elementos(r.m.argumento(t, 0), es);
}
bool bGround(Resolvedor& r, Termo t) {
    return r.m.ehChao(r.m.argumento(t, 0));
}

bool bAcyclicTerm(Resolvedor& r, Termo t) {
    return r.m.ehAciclico(r.m.argumento(t, 0));
}
bool bCyclicTerm(Resolvedor& r, Termo t) {
    return !r.m.ehAciclico(r.m.argumento(t, 0));
}

bool bFunctor(Resolvedor& r, Termo t) {
    const Termo x = arg(r, t, 0);
    // A bound first argument is taken apart: foo(a, b) gives foo and 2, and any atomic term gives
    // itself and 0. Otherwise a term is built from the other two arguments.
    if (x.etiqueta() != Etiqueta::ref) {
        Termo nome = x, aridade = Monte::pequeno(0);
        if (x.etiqueta() == Etiqueta::estrutura) {
            const Functor f = r.m.functorDe(x);
            if (r.m.atomos().aridadeDe(f) == 0) r.dominio("compound_non_zero_arity", x);
            nome = Monte::atomo(r.m.atomos().nomeDe(f));
            aridade = Monte::pequeno(r.m.atomos().aridadeDe(f));
        }
        return r.m.unifica(r.m.argumento(t, 1), nome) && r.m.unifica(r.m.argumento(t, 2), aridade);
    }
    const Termo nome = arg(r, t, 1), aridade = arg(r, t, 2);
    if (nome.etiqueta() == Etiqueta::ref || aridade.etiqueta() == Etiqueta::ref) r.instanciacao();
    if (!ehInteiro(aridade)) r.tipo("integer", aridade);
    // A large positive arity cannot be represented, while a large negative one goes on to the
    // domain error below, like any other negative number.
    if (aridade.etiqueta() != Etiqueta::inteiro && r.m.valorGrande(aridade) > 0)
        r.lanca(r.m.estrutura(r.functor("representation_error", 1), {r.atomo("size_t")}));
    if (aridade.etiqueta() != Etiqueta::inteiro || Monte::valorPequeno(aridade) < 0)
        r.dominio("not_less_than_zero", aridade);
    const int64_t n = Monte::valorPequeno(aridade);
    // With arity 0 any atomic term is its own name, so functor(X, 3.5, 0) gives 3.5. With
    // arguments the name has to be an atom or [].
    if (n == 0) {
        if (!ehAtomico(nome)) r.tipo("atomic", nome);
        return r.m.unifica(x, nome);
    }
    if (nome.etiqueta() == Etiqueta::estrutura) r.tipo("atomic", nome);
    if (!ehAtomo(nome) && nome != Monte::atomo(aNil)) r.tipo("atom", nome);
    const Termo c = r.m.estrutura(
        r.m.atomos().functor(static_cast<Atomo>(nome.carga()), static_cast<uint32_t>(n)));
    // The new compound has its functor but no arguments yet, so each must be given a fresh
    // variable before the term is used.
    for (uint32_t k = 0; k < n; ++k) r.m.argumento(c, k) = r.m.novaVariavel();
    return r.m.unifica(x, c);
}

bool bArg(Resolvedor& r, Termo t) {
    const Termo n = arg(r, t, 0), x = arg(r, t, 1);
    if (x.etiqueta() == Etiqueta::ref) r.instanciacao();
    if (x.etiqueta() != Etiqueta::estrutura) r.tipo("compound", x);
    const uint32_t aridade = r.m.atomos().aridadeDe(r.m.functorDe(x));
    if (ehInteiro(n)) {
        if (n.etiqueta() != Etiqueta::inteiro) return false;
        const int64_t k = Monte::valorPequeno(n);
        if (k < 0) r.dominio("not_less_than_zero", n);
        // An index of 0 or past the last argument fails; only a negative one is an error.
        if (k < 1 || k > aridade) return false;
        return r.m.unifica(r.m.argumento(t, 2), r.m.argumento(x, static_cast<uint32_t>(k - 1)));
    }
    if (n.etiqueta() != Etiqueta::ref) r.tipo("integer", n);
    // An unbound index offers each argument with its number: arg(N, f(a, b), X) tries 1-a and then
    // 2-b against the pattern N-X. If X is already bound to b, only the second unifies.
    std::vector<Termo> alts;
    const Functor par = r.functor("-", 2);
    for (uint32_t k = 0; k < aridade; ++k)
        alts.push_back(r.m.estrutura(par, {Monte::pequeno(k + 1), r.m.argumento(x, k)}));
    return alternativas(r, r.m.estrutura(par, {n, r.m.argumento(t, 2)}), alts);
}

bool bUniv(Resolvedor& r, Termo t) {
    const Termo x = arg(r, t, 0);
    // A bound left side is taken apart: foo(a, b) gives [foo, a, b] and an atomic term gives a
    // list of itself. The rest of the function builds a term from the list.
    if (x.etiqueta() != Etiqueta::ref) {
        std::vector<Termo> es;
        if (x.etiqueta() == Etiqueta::estrutura) {
            const Functor f = r.m.functorDe(x);
            // f() has no list to be: f alone is the atom.
            if (r.m.atomos().aridadeDe(f) == 0) r.dominio("compound_non_zero_arity", x);
            es.push_back(Monte::atomo(r.m.atomos().nomeDe(f)));
            for (uint32_t k = 0; k < r.m.atomos().aridadeDe(f); ++k)
                es.push_back(r.m.argumento(x, k));
        } else {
            es.push_back(x);
        }
        return r.m.unifica(r.m.argumento(t, 1), r.m.lista(es));
    }
    std::vector<Termo> es;
    if (!r.m.elementos(r.m.argumento(t, 1), es)) {
        r.instanciacao();
    }
    if (es.empty()) r.dominio("non_empty_list", Monte::atomo(aNil));
    const Termo cabeca = r.m.desreferencia(es[0]);
    if (cabeca.etiqueta() == Etiqueta::ref) r.instanciacao();
    // A list of one element is that element, so X =.. [3] gives 3. A compound cannot stand there
    // alone.
    if (es.size() == 1) {
        if (cabeca.etiqueta() == Etiqueta::estrutura) r.tipo("atomic", cabeca);
        return r.m.unifica(x, cabeca);
    }
    // With arguments to follow, the name must be an atom; [] passes as one here though ehAtomo
    // leaves it out.
    if (!ehAtomo(cabeca) && cabeca != Monte::atomo(aNil)) r.tipo("atom", cabeca);
    const Termo c = r.m.estrutura(r.m.atomos().functor(static_cast<Atomo>(cabeca.carga()),
                                                       static_cast<uint32_t>(es.size() - 1)));
    // The element at 0 is the name, so element k becomes argument k - 1.
    for (uint32_t k = 1; k < es.size(); ++k) r.m.argumento(c, k - 1) = es[k];
    return r.m.unifica(x, c);
}

bool bCopyTerm(Resolvedor& r, Termo t) {
    return r.m.unifica(r.m.argumento(t, 1), r.m.copia(r.m.argumento(t, 0)));
}

bool bTermVariables(Resolvedor& r, Termo t) {
    std::vector<Termo> vars;
    r.m.variaveis(r.m.argumento(t, 0), vars);
    return r.m.unifica(r.m.argumento(t, 1), r.m.lista(vars));
}

bool bSkipList(Resolvedor& r, Termo t) {
    // Counts the cells of a list and returns what they end in: [a, b|T] gives 2 and T, a proper
    // list gives its length and [].
    Termo l = arg(r, t, 0);
    const Functor ponto = r.m.atomos().functor(aLista, 2);
    int64_t n = 0;
    const Termo inicio = l;
    while (r.m.ehEstrutura(l, ponto)) {
        // A cyclic list would keep the loop going for ever. The check costs a walk over the term,
        // so it is made once, when the count reaches a million, and shorter lists never pay for
        // it.
        if (++n == 1'000'000 && !r.m.ehAciclico(inicio)) r.tipo("list", inicio);
        l = r.m.desreferencia(r.m.argumento(l, 1));
    }
    if (l != Monte::atomo(aNil) && l.etiqueta() != Etiqueta::ref) r.tipo("list", inicio);
    return r.m.unifica(r.m.argumento(t, 1), Monte::pequeno(n)) &&
           r.m.unifica(r.m.argumento(t, 2), l);
}

// Each element with its key, stably in the standard order of the keys (descending when asked),
// without the elements whose key equals the one before's when semIguais: msort, sort/2,
// keysort and sort/4 are each one choice of key and order.
std::vector<Termo> ordenaPorChave(Resolvedor& r, std::vector<std::pair<Termo, Termo>> pares,
                                  bool descendente, bool semIguais) {
    // Descending order uses a reversed comparison and not a reversed result, so elements with
    // equal keys keep their order both ways: by first argument descending, [1-a, 2-b, 1-c] becomes
    // [2-b, 1-a, 1-c].
    std::stable_sort(pares.begin(), pares.end(), [&](const auto& a, const auto& b) {
        const int c = comparaTermos(r.m, a.first, b.first);
        return descendente ? c > 0 : c < 0;
    });
    // std::unique compares neighbours only, which is enough after the sort. The first of each
    // group of equal keys stays, so of 1-a and 1-c it is 1-a.
    if (semIguais)
        pares.erase(std::unique(pares.begin(), pares.end(),
                                [&](const auto& a, const auto& b) {
                                    return comparaTermos(r.m, a.first, b.first) == 0;
                                }),
                    pares.end());
    std::vector<Termo> ordenados;
    ordenados.reserve(pares.size());
    for (const auto& [chave, e] : pares) ordenados.push_back(e);
    return ordenados;
}

// The list's elements, each its own key.
std::vector<std::pair<Termo, Termo>> porSiMesmos(Resolvedor& r, Termo lista) {
    std::vector<std::pair<Termo, Termo>> pares;
    for (Termo e : listaPropria(r, lista)) pares.emplace_back(e, e);
    return pares;
}

bool bMsort(Resolvedor& r, Termo t) {
    return r.m.unifica(
        r.m.argumento(t, 1),
        r.m.lista(ordenaPorChave(r, porSiMesmos(r, r.m.argumento(t, 0)), false, false)));
}
bool bSort(Resolvedor& r, Termo t) {
    return r.m.unifica(
        r.m.argumento(t, 1),
        r.m.lista(ordenaPorChave(r, porSiMesmos(r, r.m.argumento(t, 0)), false, true)));
}
// sort/4: by the whole term (key 0) or by an argument, ascending or descending, with or without
// the elements whose keys are equal. Its errors come in SWI-Prolog's order: the key, the order,
// the list, then each element's key.
bool bSort4(Resolvedor& r, Termo t) {
    const Termo k = arg(r, t, 0);
    if (k.etiqueta() == Etiqueta::ref) r.instanciacao();
    // An atom as key would name a dict's key. It is accepted here and refused only when an element
    // is looked at, so an empty list still sorts to [].
    const bool porDicionario = ehAtomo(k);
    int64_t chave = 0;
    if (!porDicionario) {
        if (!ehInteiro(k)) r.tipo("sort_key", k);
        // SWI-Prolog fails on a key past a machine word rather than raise.
        if (k.etiqueta() != Etiqueta::inteiro) return false;
        chave = Monte::valorPequeno(k);
        if (chave < 0) r.dominio("not_less_than_one", k);
    }
    const Termo o = arg(r, t, 1);
    if (o.etiqueta() == Etiqueta::ref) r.instanciacao();
    if (!ehAtomo(o)) r.tipo("atom", o);
    const std::string& ordem = r.m.atomos().nome(static_cast<Atomo>(o.carga()));
    if (ordem != "@<" && ordem != "@>" && ordem != "@=<" && ordem != "@>=") r.dominio("order", o);
    // The second character gives the direction, > in @> and @>=, and the length says whether
    // duplicates go: the two-character orders @< and @> drop equal keys, while @=< and @>= keep
    // them.
    const bool descendente = ordem[1] == '>';
    const bool semIguais = ordem.size() == 2;
    const std::vector<Termo> es = listaPropria(r, r.m.argumento(t, 2));
    std::vector<std::pair<Termo, Termo>> pares;  // (key, element)
    pares.reserve(es.size());
    for (Termo e : es) {
        e = r.m.desreferencia(e);
        if (porDicionario || chave > 0) {
            if (e.etiqueta() == Etiqueta::ref) r.instanciacao();
            if (e.etiqueta() != Etiqueta::estrutura) r.tipo("compound", e);
            // No term here is a dict, so a key that names one finds none.
            if (porDicionario) r.tipo("dict", e);
            // The key counts arguments from 1, so an element with fewer arguments than that has no
            // key to sort by.
            if (static_cast<int64_t>(r.m.atomos().aridadeDe(r.m.functorDe(e))) < chave)
                r.lanca(
                    r.m.estrutura(r.functor("existence_error", 3), {r.atomo("argument"), k, e}));
            pares.emplace_back(r.m.argumento(e, static_cast<uint32_t>(chave - 1)), e);
        } else {
            pares.emplace_back(e, e);
        }
    }
    return r.m.unifica(r.m.argumento(t, 3),
                       r.m.lista(ordenaPorChave(r, std::move(pares), descendente, semIguais)));
}
bool bKeysort(Resolvedor& r, Termo t) {
    const Functor par = r.functor("-", 2);
    std::vector<std::pair<Termo, Termo>> pares;
    for (Termo e : listaPropria(r, r.m.argumento(t, 0))) {
        e = r.m.desreferencia(e);
        if (e.etiqueta() == Etiqueta::ref) r.instanciacao();
        if (!r.m.ehEstrutura(e, par)) r.tipo("pair", e);
        // The key is the first argument but the whole pair is carried along. Pairs with equal keys
        // are all kept, in the order of the list.
        pares.emplace_back(r.m.argumento(e, 0), e);
    }
    return r.m.unifica(r.m.argumento(t, 1),
                       r.m.lista(ordenaPorChave(r, std::move(pares), false, false)));
}

// atom_codes, atom_chars and their kin: from the first argument when it is bound, else from the
// list.
bool deTextoParaLista(Resolvedor& r, Termo t, bool chars, bool numero) {
    const Termo a = arg(r, t, 0);
    if (a.etiqueta() != Etiqueta::ref) {
        std::string s;
        // Any atomic term has text, so only a compound fails here. For number_codes an atom has
        // text too, and is refused on the next line.
        if (!textoDe(r, a, s)) r.tipo(numero ? "number" : "atomic", a);
        if (numero && !ehNumero(a)) r.tipo("number", a);
        return r.m.unifica(r.m.argumento(t, 1), listaDeCodigos(r, s, chars));
    }
    const std::string s = textoDeLista(r, r.m.argumento(t, 1));
    if (numero) {
        const std::optional<Termo> n = numeroDe(r, s);
        // Here a text that is no number is an error, where atom_number and number_string fail and
        // name falls back to an atom.
        if (!n) r.lanca(r.m.estrutura(r.functor("syntax_error", 1), {r.atomo("illegal_number")}));
        return r.m.unifica(a, *n);
    }
    // The result is an atom even if the text looks like a number: atom_codes(X, "12") gives the
    // atom '12', where name(X, "12") gives the integer 12.
    return r.m.unifica(a, atomoDe(r, s));
}
bool bAtomCodes(Resolvedor& r, Termo t) {
    return deTextoParaLista(r, t, false, false);
}
bool bAtomChars(Resolvedor& r, Termo t) {
    return deTextoParaLista(r, t, true, false);
}
bool bNumberCodes(Resolvedor& r, Termo t) {
    return deTextoParaLista(r, t, false, true);
}
bool bName(Resolvedor& r, Termo t) {
    const Termo a = arg(r, t, 0);
    if (a.etiqueta() != Etiqueta::ref) return deTextoParaLista(r, t, false, false);
    const std::string s = textoDeLista(r, r.m.argumento(t, 1));
    // A number is tried first and an atom made only if that fails.
    const std::optional<Termo> n = numeroDe(r, s);
    return r.m.unifica(a, n ? *n : atomoDe(r, s));
}
bool bCharCode(Resolvedor& r, Termo t) {
    const Termo c = arg(r, t, 0);
    if (c.etiqueta() == Etiqueta::atomo) {
        const std::vector<uint32_t> cs = codigos(r.m.atomos().nome(static_cast<Atomo>(c.carga())));
        if (cs.size() != 1) r.tipo("character", c);
        return r.m.unifica(r.m.argumento(t, 1), Monte::pequeno(cs[0]));
    }
    if (c.etiqueta() != Etiqueta::ref) r.tipo("character", c);
    const Termo n = arg(r, t, 1);
    if (n.etiqueta() == Etiqueta::ref) r.instanciacao();
    if (!ehInteiro(n)) r.tipo("integer", n);
    // As SWI-Prolog: a code past a C int cannot be read as one, and one that can but is no
    // character's is of the wrong type.
    const int64_t v = Monte::valorPequeno(n);
    if (n.etiqueta() != Etiqueta::inteiro || v < INT32_MIN || v > INT32_MAX)
        r.lanca(r.m.estrutura(r.functor("representation_error", 1), {r.atomo("int")}));
    if (v < 0 || v > 0x10FFFF) r.tipo("character_code", n);
    std::string s;
    codifica(static_cast<uint32_t>(v), s);
    return r.m.unifica(c, atomoDe(r, s));
}
bool bAtomLength(Resolvedor& r, Termo t) {
    const Termo a = arg(r, t, 0);
    if (a.etiqueta() == Etiqueta::ref) r.instanciacao();
    std::string s;
    if (!textoDe(r, a, s)) r.tipo("text", a);
    const Termo n = arg(r, t, 1);
    if (n.etiqueta() != Etiqueta::ref && !ehInteiro(n)) r.tipo("integer", n);
    if (n.etiqueta() == Etiqueta::inteiro && Monte::valorPequeno(n) < 0)
        r.dominio("not_less_than_zero", n);
    // Counts characters of the written text, so atom_length(123, N) gives 3.
    return r.m.unifica(n, Monte::pequeno(static_cast<int64_t>(codigos(s).size())));
}
bool bAtomConcat(Resolvedor& r, Termo t) {
    const Termo a = arg(r, t, 0), b = arg(r, t, 1);
    std::string sa, sb;
    if (a.etiqueta() != Etiqueta::ref && b.etiqueta() != Etiqueta::ref) {
        if (!textoDe(r, a, sa)) r.tipo("atomic", a);
        if (!textoDe(r, b, sb)) r.tipo("atomic", b);
        return r.m.unifica(r.m.argumento(t, 2), atomoDe(r, sa + sb));
    }
    const Termo c = arg(r, t, 2);
    if (c.etiqueta() == Etiqueta::ref) r.instanciacao();
    std::string sc;
    if (!textoDe(r, c, sc)) r.tipo("atomic", c);
    const std::vector<uint32_t> cs = codigos(sc);
    std::vector<Termo> alts;
    const Functor par = r.functor("-", 2);
    // Every way to cut the text in two, both empty ends included: ab gives ''-ab, a-b and ab-''.
    // The pattern A-B keeps the cuts that agree with a part that is already bound.
    for (size_t k = 0; k <= cs.size(); ++k)
        alts.push_back(r.m.estrutura(
            par, {atomoDe(r, deCodigos(cs, 0, k)), atomoDe(r, deCodigos(cs, k, cs.size()))}));
    return alternativas(r, r.m.estrutura(par, {a, b}), alts);
}
// A bound position or length of the text built-ins: an integer from 0 on that fits a size, as
// SWI-Prolog asks of one.
int64_t posicaoDe(Resolvedor& r, Termo x) {
    if (!ehInteiro(x)) r.tipo("integer", x);
    if (x.etiqueta() != Etiqueta::inteiro)
        r.lanca(r.m.estrutura(r.functor("representation_error", 1), {r.atomo("size_t")}));
    if (Monte::valorPequeno(x) < 0) r.dominio("not_less_than_zero", x);
    return Monte::valorPequeno(x);
}

// sub_atom/5, and sub_string/5 (comoTexto), whose parts are strings.
bool subTexto(Resolvedor& r, Termo t, bool comoTexto) {
    const char* esperado = comoTexto ? "string" : "atomic";
    const auto parte = [&](std::string_view s) { return comoTexto ? r.m.texto(s) : atomoDe(r, s); };
    const Termo a = arg(r, t, 0);
    if (a.etiqueta() == Etiqueta::ref) r.instanciacao();
    std::string s;
    if (!textoDe(r, a, s)) r.tipo(esperado, a);
    const std::vector<uint32_t> cs = codigos(s);
    const int64_t n = static_cast<int64_t>(cs.size());
    // -1 stands for an unbound argument. posicaoDe raises on a negative number, so no bound
    // argument can be mistaken for it.
    auto fixo = [&](uint32_t k) -> int64_t {
        const Termo x = arg(r, t, k);
        if (x.etiqueta() == Etiqueta::ref) return -1;
        return posicaoDe(r, x);
    };
    // The number of characters before the part, its length, and the number after it.
    const int64_t b = fixo(1), l = fixo(2), d = fixo(3);
    const Termo sub = arg(r, t, 4);
    std::vector<Termo> alts;
    const Functor quad = r.functor("s", 4);
    // A part given is kept as given (an atom for sub_string too), its text being the same.
    auto oferece = [&](int64_t ib, int64_t il) {
        alts.push_back(r.m.estrutura(
            quad,
            {Monte::pequeno(ib), Monte::pequeno(il), Monte::pequeno(n - ib - il),
             sub.etiqueta() != Etiqueta::ref
                 ? sub
                 : parte(deCodigos(cs, static_cast<size_t>(ib), static_cast<size_t>(ib + il)))}));
    };
    if (sub.etiqueta() != Etiqueta::ref) {
        std::string ss;
        if (!textoDe(r, sub, ss)) r.tipo(esperado, sub);
        const std::vector<uint32_t> sc = codigos(ss);
        const int64_t ls = static_cast<int64_t>(sc.size());
        // With the part known only its occurrences are looked for. The loop bound keeps the
        // comparison inside the text, and a part longer than the text gives no turn at all. For an
        // in banana the starts 1 and 3 match, with 3 and 1 characters left after them.
        for (int64_t ib = 0; ib + ls <= n; ++ib)
            if (std::equal(sc.begin(), sc.end(), cs.begin() + ib) && (b < 0 || b == ib) &&
                (l < 0 || l == ls) && (d < 0 || d == n - ib - ls))
                oferece(ib, ls);
    } else {
        // With the part unknown, each start is combined with each length, shortest first, and the
        // bound numbers strike out what does not fit. For ab with all free: '', a, ab, then '' and
        // b, then ''.
        for (int64_t ib = 0; ib <= n; ++ib) {
            if (b >= 0 && ib != b) continue;
            for (int64_t il = 0; ib + il <= n; ++il) {
                if (l >= 0 && il != l) continue;
                if (d >= 0 && n - ib - il != d) continue;
                oferece(ib, il);
            }
        }
    }
    // The alternatives have the same shape as this pattern, so one unification binds the three
    // numbers and the part together.
    return alternativas(
        r,
        r.m.estrutura(quad, {r.m.argumento(t, 1), r.m.argumento(t, 2), r.m.argumento(t, 3), sub}),
        alts);
}
bool bSubAtom(Resolvedor& r, Termo t) {
    return subTexto(r, t, false);
}
bool bSubString(Resolvedor& r, Termo t) {
    return subTexto(r, t, true);
}
bool bAtomNumber(Resolvedor& r, Termo t) {
    const Termo a = arg(r, t, 0);
    // With the first argument unbound the number is written out: atom_number(A, 12) gives the atom
    // '12'.
    if (a.etiqueta() == Etiqueta::ref) {
        const Termo n = arg(r, t, 1);
        if (n.etiqueta() == Etiqueta::ref) r.instanciacao();
        if (!ehNumero(n)) r.tipo("number", n);
        std::string s;
        textoDe(r, n, s);
        return r.m.unifica(a, atomoDe(r, s));
    }
    std::string s;
    if (!textoDe(r, a, s)) r.tipo("atom", a);
    if (ehNumero(a)) r.tipo("atom", a);
    const std::optional<Termo> n = numeroDe(r, s);
    // A text that is no number makes this fail without an error.
    return n && r.m.unifica(r.m.argumento(t, 1), *n);
}

// The text of a bound argument that any text will do for (an atom, a string, a number);
// esperado names what the type error says is wanted.
std::string textoDoArgumento(Resolvedor& r, Termo t, uint32_t k, const char* esperado = "text") {
    const Termo a = arg(r, t, k);
    if (a.etiqueta() == Etiqueta::ref) r.instanciacao();
    std::string s;
    if (!textoDe(r, a, s)) r.tipo(esperado, a);
    return s;
}

// Any text SWI-Prolog's string predicates take: an atom, a string, a list of codes or of
// characters, and a number where numeros says so.
std::string textoGeral(Resolvedor& r, Termo t, uint32_t k, const char* esperado, bool numeros) {
    const Termo a = arg(r, t, k);
    if (a.etiqueta() == Etiqueta::ref) r.instanciacao();
    // Lists are looked for before textoDe is asked, because [] has the tag of an atom and would
    // otherwise give its own name instead of an empty text.
    if (a == Monte::atomo(aNil) || r.m.ehEstrutura(a, r.m.atomos().functor(aLista, 2)))
        return textoDeLista(r, a);
    std::string s;
    if ((!numeros && ehNumero(a)) || !textoDe(r, a, s)) r.tipo(esperado, a);
    return s;
}

// upcase_atom and its kin: the text with each character's case changed, as an atom or a string.
bool mudaCaixa(Resolvedor& r, Termo t, uint32_t (*muda)(uint32_t), bool comoAtomo) {
    const std::string s = textoDoArgumento(r, t, 0, "atomic");
    std::string m;
    // Each character is mapped to exactly one other, so the result has as many characters as the
    // text.
    for (uint32_t c : codigos(s)) codifica(muda(c), m);
    return r.m.unifica(r.m.argumento(t, 1), comoAtomo ? atomoDe(r, m) : r.m.texto(m));
}
bool bUpcaseAtom(Resolvedor& r, Termo t) {
    return mudaCaixa(r, t, maiusculaDe, true);
}
bool bDowncaseAtom(Resolvedor& r, Termo t) {
    return mudaCaixa(r, t, minusculaDe, true);
}
bool bStringLower(Resolvedor& r, Termo t) {
    return mudaCaixa(r, t, minusculaDe, false);
}
bool bStringUpper(Resolvedor& r, Termo t) {
    return mudaCaixa(r, t, maiusculaDe, false);
}

// atom_string(A, S) and string_to_atom(S, A): from whichever is bound, the atom's side first.
bool atomoETexto(Resolvedor& r, Termo t, uint32_t atomo, uint32_t texto) {
    const Termo a = arg(r, t, atomo);
    std::string s;
    if (a.etiqueta() != Etiqueta::ref) {
        if (!textoDe(r, a, s)) r.tipo("atom", a);
        return r.m.unifica(r.m.argumento(t, texto), r.m.texto(s));
    }
    return r.m.unifica(a, atomoDe(r, textoGeral(r, t, texto, "string", true)));
}
bool bAtomString(Resolvedor& r, Termo t) {
    return atomoETexto(r, t, 0, 1);
}
bool bStringToAtom(Resolvedor& r, Termo t) {
    const Termo s = arg(r, t, 0);
    if (s.etiqueta() != Etiqueta::ref) {
        std::string texto;
        if (!textoDe(r, s, texto)) r.tipo("string", s);
        return r.m.unifica(r.m.argumento(t, 1), atomoDe(r, texto));
    }
    // The atom is the second argument here, so the positions are handed over the other way round
    // than for atom_string.
    return atomoETexto(r, t, 1, 0);
}

// string_chars and string_codes: from the text when it is bound, else a string from the list.
bool textoELista(Resolvedor& r, Termo t, bool chars) {
    const Termo a = arg(r, t, 0);
    if (a.etiqueta() != Etiqueta::ref) {
        std::string s;
        // Only a compound is refused: a number or an atom gives the characters of its text too.
        if (!textoDe(r, a, s)) r.tipo("string", a);
        return r.m.unifica(r.m.argumento(t, 1), listaDeCodigos(r, s, chars));
    }
    return r.m.unifica(a, r.m.texto(textoDeLista(r, r.m.argumento(t, 1))));
}
bool bStringChars(Resolvedor& r, Termo t) {
    return textoELista(r, t, true);
}
bool bStringCodes(Resolvedor& r, Termo t) {
    return textoELista(r, t, false);
}

bool bStringConcat(Resolvedor& r, Termo t) {
    const Termo a = arg(r, t, 0), b = arg(r, t, 1);
    std::string sa, sb;
    if (a.etiqueta() != Etiqueta::ref && b.etiqueta() != Etiqueta::ref) {
        if (!textoDe(r, a, sa)) r.tipo("atomic", a);
        if (!textoDe(r, b, sb)) r.tipo("atomic", b);
        return r.m.unifica(r.m.argumento(t, 2), r.m.texto(sa + sb));
    }
    // With a part missing, each cut of the whole is offered as in atom_concat, but with strings
    // for the parts.
    const std::vector<uint32_t> cs = codigos(textoDoArgumento(r, t, 2, "atomic"));
    std::vector<Termo> alts;
    const Functor par = r.functor("-", 2);
    for (size_t k = 0; k <= cs.size(); ++k)
        alts.push_back(r.m.estrutura(
            par, {r.m.texto(deCodigos(cs, 0, k)), r.m.texto(deCodigos(cs, k, cs.size()))}));
    return alternativas(r, r.m.estrutura(par, {a, b}), alts);
}

bool bStringLength(Resolvedor& r, Termo t) {
    const std::string s = textoGeral(r, t, 0, "text", true);
    const Termo n = arg(r, t, 1);
    if (n.etiqueta() != Etiqueta::ref && !ehInteiro(n)) r.tipo("integer", n);
    return r.m.unifica(n, Monte::pequeno(static_cast<int64_t>(codigos(s).size())));
}

bool bNumberString(Resolvedor& r, Termo t) {
    // The text has precedence when it is bound; the number is written out only when the text is a
    // variable.
    const Termo s = arg(r, t, 1);
    if (s.etiqueta() == Etiqueta::ref) {
        const Termo n = arg(r, t, 0);
        if (n.etiqueta() == Etiqueta::ref) r.instanciacao();
        if (!ehNumero(n)) r.tipo("number", n);
        std::string texto;
        textoDe(r, n, texto);
        return r.m.unifica(s, r.m.texto(texto));
    }
    // A string or a list of codes or characters, as SWI-Prolog takes it: an atom or a number is
    // refused; a text that is no number fails, where number_codes raises a syntax error.
    if (s.etiqueta() != Etiqueta::texto && s != Monte::atomo(aNil) &&
        !r.m.ehEstrutura(s, r.m.atomos().functor(aLista, 2)))
        r.tipo("list", s);
    const std::string texto = textoDeLista(r, s);
    const std::optional<Termo> n = numeroDe(r, texto);
    return n && r.m.unifica(r.m.argumento(t, 0), *n);
}

// split_string(Text, Separators, Pad, Fields): at every separator, each field without the pad
// characters at its ends; the pad skipped before a field may hold separators too, so that runs
// of them make one when both sets share them, as SWI-Prolog splits.
bool bSplitString(Resolvedor& r, Termo t) {
    const std::vector<uint32_t> cs = codigos(textoGeral(r, t, 0, "text", false));
    const std::vector<uint32_t> sep = codigos(textoGeral(r, t, 1, "text", false));
    const std::vector<uint32_t> pad = codigos(textoGeral(r, t, 2, "text", false));
    const auto em = [](const std::vector<uint32_t>& v, uint32_t c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // The end of the whole text is trimmed once, and the fields are then cut from de to fim. For "
    // a, b " with separator "," and pad " ", fim drops from 6 to 5, the first field runs from 1 to
    // 2 and gives "a", and the second starts at 3, skips the blank and gives "b".
    size_t de = 0, fim = cs.size();
    while (fim > de && em(pad, cs[fim - 1])) --fim;
    std::vector<Termo> campos;
    for (;;) {
        while (de < fim && em(pad, cs[de])) ++de;
        // ate stops at the separator and ultimo steps back from there over the pad. The next field
        // starts after ate, not after ultimo, so the trimmed characters are not read again.
        size_t ate = de;
        while (ate < fim && !em(sep, cs[ate])) ++ate;
        size_t ultimo = ate;
        while (ultimo > de && em(pad, cs[ultimo - 1])) --ultimo;
        campos.push_back(r.m.texto(deCodigos(cs, de, ultimo)));
        // The test comes after the push, so there is at least one field: an empty text gives [""],
        // and "a," split at "," gives "a" and an empty string.
        if (ate >= fim) break;
        de = ate + 1;
    }
    return r.m.unifica(r.m.argumento(t, 3), r.m.lista(campos));
}

bool bStringCode(Resolvedor& r, Termo t) {
    const Termo i = arg(r, t, 0);
    // -1 asks for every position in turn; a bound index is 0 or more, since posicaoDe raises on
    // the rest.
    const int64_t k = i.etiqueta() == Etiqueta::ref ? -1 : posicaoDe(r, i);
    const std::vector<uint32_t> cs = codigos(textoDoArgumento(r, t, 1));
    if (k >= 0) {
        // Positions count from 1, so 0 and anything past the end fail without an error.
        if (k < 1 || k > static_cast<int64_t>(cs.size())) return false;
        return r.m.unifica(r.m.argumento(t, 2), Monte::pequeno(cs[k - 1]));
    }
    std::vector<Termo> alts;
    const Functor par = r.functor("-", 2);
    for (size_t k = 0; k < cs.size(); ++k)
        alts.push_back(r.m.estrutura(
            par, {Monte::pequeno(static_cast<int64_t>(k + 1)), Monte::pequeno(cs[k])}));
    return alternativas(r, r.m.estrutura(par, {i, r.m.argumento(t, 2)}), alts);
}

bool bThrow(Resolvedor& r, Termo t) {
    const Termo bola = arg(r, t, 0);
    if (bola.etiqueta() == Etiqueta::ref) r.instanciacao();
    r.lancaBola(r.m.copia(bola));
}

bool bFindall(Resolvedor& r, Termo t) {
    std::vector<Termo> solucoes;
    // The goal runs in a solver of its own, so none of its bindings or choices reach this run; the
    // copies come back in the order they were found. A goal without solutions gives [].
    r.todas(r.m.argumento(t, 0), r.m.argumento(t, 1), solucoes);
    return r.m.unifica(r.m.argumento(t, 2), r.m.lista(solucoes));
}
bool bAggregateAll(Resolvedor& r, Termo t) {
    const Termo como = arg(r, t, 0);
    std::vector<Termo> solucoes;
    if (como == r.atomo("count")) {
        // Only the number of solutions matters here, so true is collected as the template and no
        // real term is copied for each.
        r.todas(Monte::atomo(aTrue), r.m.argumento(t, 1), solucoes);
        return r.m.unifica(r.m.argumento(t, 2),
                           Monte::pequeno(static_cast<int64_t>(solucoes.size())));
    }
    Atomo nome;
    uint32_t aridade;
    if (!r.m.indicador(como, nome, aridade) || aridade != 1) r.dominio("aggregate_spec", como);
    const std::string& n = r.m.atomos().nome(nome);
    r.todas(r.m.argumento(como, 0), r.m.argumento(t, 1), solucoes);
    if (n == "bag") return r.m.unifica(r.m.argumento(t, 2), r.m.lista(solucoes));
    if (n == "set") {
        // The solutions are sorted in the standard order and neighbours that are equal merged, as
        // sort/2 does.
        std::stable_sort(solucoes.begin(), solucoes.end(),
                         [&](Termo a, Termo b) { return comparaTermos(r.m, a, b) < 0; });
        solucoes.erase(std::unique(solucoes.begin(), solucoes.end(),
                                   [&](Termo a, Termo b) { return comparaTermos(r.m, a, b) == 0; }),
                       solucoes.end());
        return r.m.unifica(r.m.argumento(t, 2), r.m.lista(solucoes));
    }
    if (n == "sum" || n == "max" || n == "min") {
        Aritmetica a(r);
        // Without solutions the sum is 0, but there is no largest or smallest, so max and min
        // fail.
        if (solucoes.empty()) {
            if (n != "sum") return false;
            return r.m.unifica(r.m.argumento(t, 2), Monte::pequeno(0));
        }
        // Each solution is evaluated as an expression, so sum(X) also works where X is bound to
        // 2*3.
        Num acc = a.avalia(solucoes[0]);
        for (size_t k = 1; k < solucoes.size(); ++k) {
            const Num x = a.avalia(solucoes[k]);
            if (n == "sum") {
                Aritmetica soma(r);
                // The sum is built as a term and evaluated like any other, so it grows into large
                // integers or turns to a float just as is/2 would have it.
                acc = soma.avalia(
                    r.m.estrutura(r.functor("+", 2), {paraTermo(r.m, acc), paraTermo(r.m, x)}));
            } else if ((n == "max" && comparaNum(x, acc) > 0) ||
                       (n == "min" && comparaNum(x, acc) < 0)) {
                // The comparisons are strict, so among equal values the first found stays.
                acc = x;
            }
        }
        return r.m.unifica(r.m.argumento(t, 2), paraTermo(r.m, acc));
    }
    r.dominio("aggregate_spec", como);
}

// ---- output ----

Termo formal2(Resolvedor& r, const char* nome, Termo a, Termo b) {
    return r.m.estrutura(r.functor(nome, 2), {a, b});
}

// The terminal, for a stream argument: user_output and user_error, which with_output_to/2 does
// not gather. naoFluxo names the type error of a term that is no stream's name: write/2 and its
// kin raise a domain error there, format/3 and with_output_to/2 a type error.
std::string& fluxoDeSaida(Resolvedor& r, Termo s, bool erroDeTipo) {
    s = r.m.desreferencia(s);
    if (s.etiqueta() == Etiqueta::ref) r.instanciacao();
    if (!ehAtomo(s)) {
        if (erroDeTipo) r.tipo("output", s);
        r.dominio("stream_or_alias", s);
    }
    const std::string& n = r.m.atomos().nome(static_cast<Atomo>(s.carga()));
    // Both names lead to the same text, so what is written to either comes out in one sequence.
    if (n == "user_output" || n == "user_error") return r.terminal();
    // user_input exists but cannot be written to, which is a permission error. Any other atom
    // names no stream at all and raises existence_error.
    if (n == "user_input")
        r.lanca(r.m.estrutura(r.functor("permission_error", 3),
                              {r.atomo("output"), r.atomo("stream"), s}));
    r.lanca(formal2(r, "existence_error", r.atomo("stream"), s));
}

// What format/3 and with_output_to/2 may write to: atom(A), string(S), codes(Cs), codes(Cs, T),
// chars(Cs), chars(Cs, T), or a stream; nullptr for one of the terms, the terminal for a stream.
std::string* destinoDeSaida(Resolvedor& r, Termo s) {
    s = r.m.desreferencia(s);
    if (s.etiqueta() == Etiqueta::estrutura) {
        Atomo nome;
        uint32_t aridade;
        r.m.indicador(s, nome, aridade);
        const std::string& n = r.m.atomos().nome(nome);
        // The shape alone is tested here, not whether the arguments are free; entregaSaida unifies
        // them once the text is there.
        if ((aridade == 1 && (n == "atom" || n == "string" || n == "codes" || n == "chars")) ||
            (aridade == 2 && (n == "codes" || n == "chars")))
            return nullptr;
    }
    return &fluxoDeSaida(r, s, true);
}

// Hands what was written over to a term destination (destinoDeSaida gave nullptr).
bool entregaSaida(Resolvedor& r, Termo destino, const std::string& texto) {
    // Relies on destinoDeSaida having accepted the term: it looks at the name and the arity only
    // to choose the form, and takes whatever is neither atom nor string as one of the two list
    // forms.
    destino = r.m.desreferencia(destino);
    Atomo nome;
    uint32_t aridade;
    r.m.indicador(destino, nome, aridade);
    const std::string& n = r.m.atomos().nome(nome);
    const Termo a = r.m.argumento(destino, 0);
    if (n == "atom") return r.m.unifica(a, atomoDe(r, texto));
    if (n == "string") return r.m.unifica(a, r.m.texto(texto));
    // With two arguments the list ends in the second and not in []: codes(Cs, T) with "ab" gives
    // Cs = [97, 98|T].
    const Termo cauda = aridade == 1 ? Monte::atomo(aNil) : r.m.argumento(destino, 1);
    return r.m.unifica(a, listaDeCodigos(r, texto, n == "chars", cauda));
}

void escreveEm(Resolvedor& r, std::string& destino, Termo t, OpcoesEscrita o) {
    NomesVariaveis nomes;
    escreveTermo(r.m, r.programa.operadores, t, destino, nomes, o);
}
void escreve(Resolvedor& r, Termo t, OpcoesEscrita o) {
    escreveEm(r, r.saidaAtual(), t, o);
}

constexpr OpcoesEscrita comoWrite{.aspas = false};
// The defaults of OpcoesEscrita. print and the ~p and ~q directives write with these too.
constexpr OpcoesEscrita comoWriteq{};
constexpr OpcoesEscrita comoCanonico{.aspas = true, .operadores = false, .numeraVar = false};

// write/1,2 and their kin: to the current output, or to the stream the first of two names.
bool escritaEmFluxo(Resolvedor& r, Termo t, OpcoesEscrita o) {
    // One function is registered under two arities, and the goal's own functor says which one was
    // called.
    if (r.m.atomos().aridadeDe(r.m.functorDe(t)) == 1) {
        escreve(r, r.m.argumento(t, 0), o);
        return true;
    }
    escreveEm(r, fluxoDeSaida(r, r.m.argumento(t, 0), false), r.m.argumento(t, 1), o);
    return true;
}
bool bWrite(Resolvedor& r, Termo t) {
    return escritaEmFluxo(r, t, comoWrite);
}
bool bWriteq(Resolvedor& r, Termo t) {
    return escritaEmFluxo(r, t, comoWriteq);
}
bool bWriteCanonical(Resolvedor& r, Termo t) {
    return escritaEmFluxo(r, t, comoCanonico);
}
bool bNl(Resolvedor& r, Termo t) {
    // nl/0 is called as a plain atom, which has no functor cell to read an arity from, so the tag
    // is tested here instead.
    const bool comFluxo = t.etiqueta() == Etiqueta::estrutura;
    (comFluxo ? fluxoDeSaida(r, r.m.argumento(t, 0), false) : r.saidaAtual()) += '\n';
    return true;
}
bool bTab(Resolvedor& r, Termo t) {
    const bool comFluxo = r.m.atomos().aridadeDe(r.m.functorDe(t)) == 2;
    std::string& destino = comFluxo ? fluxoDeSaida(r, r.m.argumento(t, 0), false) : r.saidaAtual();
    Aritmetica a(r);
    // The count is an expression: tab(2+3) writes five spaces. Zero and negative counts write
    // nothing.
    const Num n = a.avalia(r.m.argumento(t, comFluxo ? 1 : 0));
    if (!n.inteiro()) r.tipo("integer", r.m.real(n.vr));
    if (n.k == Num::i && n.vi > 0) destino.append(static_cast<size_t>(n.vi), ' ');
    return true;
}

// The column the text ends at, as SWI-Prolog's format/2 counts it: from its last newline, a tab
// to the next column of the form 8k + 7.
size_t colunaFinal(std::string_view s) {
    const size_t linha = s.rfind('\n');
    size_t i = linha == std::string_view::npos ? 0 : linha + 1, coluna = 0;
    while (i < s.size()) {
        const uint32_t c = decodifica(s, i);
        // Setting the low three bits after a step moves to the next stop: from column 0 a tab
        // leads to 7, and from 7 it leads to 15.
        coluna = c == '\t' ? (coluna + 1) | 7 : coluna + 1;
    }
    return coluna;
}

// format/1,2,3 onto a text, as SWI-Prolog's format/2 writes: the directives its grammars use,
// with column stops (~N|, ~N+) that pad at the fill points (~t) of the text since the last
// stop, and its errors.
class Formato {
    static constexpr int64_t maiorArgumento = int64_t{1} << 24;

public:
    // Appends to saida in place, which may hold earlier output. Column stops therefore count from
    // the last newline in it, even one written by another goal, and what was written before an
    // error remains.
    Formato(Resolvedor& r, std::string& saida) : r_(r), s_(saida) {}

    void formata(Termo formato, Termo argumentos) {
        const std::string f = textoDoFormato(formato);
        const Termo a = r_.m.desreferencia(argumentos);
        // An argument that is no proper list counts as a single one, so format("~w", foo) works.
        // The assignment also drops anything that elementos may have collected before it gave up.
        if (!r_.m.elementos(a, args_)) args_ = {a};
        for (size_t i = 0; i < f.size();) {
            if (f[i] != '~') {
                // Literal text up to the next tilde is copied in one piece. Without another tilde
                // find gives npos, and the minimum brings that down to the end of the text.
                const size_t ate = std::min(f.find('~', i), f.size());
                s_.append(f, i, ate - i);
                i = ate;
                continue;
            }
            ++i;
            std::optional<int64_t> n;
            // A directive's number can come from three places: the next argument after *, the code
            // of the character after a backquote, or decimal digits. With none of them n stays
            // empty and the directive takes its own default.
            if (i < f.size() && f[i] == '*') {
                const Termo x = r_.m.desreferencia(proximo());
                if (x.etiqueta() != Etiqueta::inteiro || Monte::valorPequeno(x) < 0)
                    erroFormato("no or negative integer for `*' argument");
                n = Monte::valorPequeno(x);
                ++i;
            } else if (i < f.size() && f[i] == '`') {
                ++i;
                // The character itself becomes the number: in "~`-t~30|" n is the code of -, which
                // ~t then fills with, so at the start of a line thirty dashes come out.
                if (i < f.size()) n = decodifica(f, i);
            } else {
                while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
                    // Cut off at a billion on each digit, so a long run of digits cannot overflow.
                    // What is cut off is still above maiorArgumento and raises the error below.
                    n = std::min<int64_t>(n.value_or(0) * 10 + (f[i] - '0'), 1'000'000'000);
                    ++i;
                }
            }
            // The colon asks for the locale's digit groups; the default locale has none, so
            // "~:d" writes what "~d" writes.
            if (i < f.size() && f[i] == ':') ++i;
            // A count, a column or a number of digits this large would write that many
            // characters in one step, past the bounds of a goal's run (SWI-Prolog itself runs
            // until its memory is gone): the error Prolog gives once its memory is full.
            if (n && *n > maiorArgumento)
                r_.lanca(r_.m.estrutura(r_.functor("resource_error", 1), {r_.atomo("memory")}));
            // A format that ends after the tilde gives the directive 0, which none of the cases
            // accepts, so it raises an error like any unknown letter.
            const uint32_t d = i < f.size() ? decodifica(f, i) : 0;
            diretiva(d, n);
        }
        // Arguments left over are an error, just as missing ones are in proximo.
        if (proximo_ < args_.size()) erroFormato("too many arguments");
    }

private:
    [[noreturn]] void erroFormato(const char* mensagem) {
        r_.lanca(r_.m.estrutura(r_.functor("format", 1), {r_.atomo(mensagem)}));
    }
    [[noreturn]] void erroArgumento(uint32_t d, Termo x) {
        std::string nome;
        codifica(d, nome);
        r_.lanca(formal2(r_, "format_argument_type", atomoDe(r_, nome), x));
    }

    std::string textoDoFormato(Termo t) {
        t = r_.m.desreferencia(t);
        if (t.etiqueta() == Etiqueta::ref) r_.instanciacao();
        if (ehAtomo(t)) return r_.m.atomos().nome(static_cast<Atomo>(t.carga()));
        if (t.etiqueta() == Etiqueta::texto) return std::string(r_.m.valorTexto(t));
        std::vector<Termo> es;
        // Only a proper list can be a format. A partial one, or one that ends in something else,
        // goes to the type error on the whole term.
        if ((t == Monte::atomo(aNil) || r_.m.ehEstrutura(t, r_.m.atomos().functor(aLista, 2))) &&
            r_.m.elementos(t, es))
            return textoDeLista(r_, t);
        r_.tipo("text", t);
    }

    Termo proximo() {
        if (proximo_ >= args_.size()) erroFormato("not enough arguments");
        return args_[proximo_++];
    }

    Num numero(Termo x) {
        Aritmetica a(r_);
        return a.avalia(x);
    }

    // A code list, a character list, a string or an atom, as ~s takes it.
    std::string textoDeS(Termo x) {
        x = r_.m.desreferencia(x);
        if (x.etiqueta() == Etiqueta::texto) return std::string(r_.m.valorTexto(x));
        if (ehAtomo(x)) return r_.m.atomos().nome(static_cast<Atomo>(x.carga()));
        std::vector<Termo> es;
        if (x.etiqueta() == Etiqueta::ref || !r_.m.elementos(x, es)) erroArgumento('s', x);
        // Each element is judged on its own, so codes and characters may be mixed here, unlike in
        // textoDeLista. Any other element raises an error that quotes the whole argument.
        std::string s;
        for (Termo e : es) {
            e = r_.m.desreferencia(e);
            if (e.etiqueta() == Etiqueta::inteiro && Monte::valorPequeno(e) >= 0 &&
                Monte::valorPequeno(e) <= 0x10FFFF) {
                codifica(static_cast<uint32_t>(Monte::valorPequeno(e)), s);
                continue;
            }
            if (e.etiqueta() == Etiqueta::atomo) {
                const std::string& nome = r_.m.atomos().nome(static_cast<Atomo>(e.carga()));
                if (unicoCaractere(nome)) {
                    s += nome;
                    continue;
                }
            }
            erroArgumento('s', x);
        }
        return s;
    }

    void inteiro(uint32_t d, std::optional<int64_t> n) {
        const Termo x = proximo();
        const Num v = numero(x);
        if (!v.inteiro()) erroArgumento(d == 'D' ? 'D' : 'd', x);
        std::string digitos = v.grande().str();
        // The sign is taken off before the digits are padded and grouped, and put back in front at
        // the end, so it never counts as a digit.
        const bool negativo = digitos[0] == '-';
        if (negativo) digitos.erase(0, 1);
        const size_t casas = static_cast<size_t>(n.value_or(0));
        // Pads with zeros until at least one digit stands before the point. With n = 2, 1234 gives
        // 12.34, and 5 becomes 005 and gives 0.05.
        if (casas > 0 && digitos.size() <= casas)
            digitos.insert(0, casas + 1 - digitos.size(), '0');
        std::string inteira = digitos.substr(0, digitos.size() - casas);
        if (d == 'D')
            for (size_t k = inteira.size(); k > 3; k -= 3) inteira.insert(k - 3, ",");
        if (negativo) s_ += '-';
        s_ += inteira;
        if (casas > 0) s_ += "." + digitos.substr(digitos.size() - casas);
    }

    void real(uint32_t d, std::optional<int64_t> n) {
        const Num v = numero(proximo());
        const int casas = static_cast<int>(n.value_or(6));
        if (d == 'f' && v.inteiro()) {
            // An integer is written exactly, however long.
            s_ += v.grande().str();
            if (casas > 0) s_ += "." + std::string(static_cast<size_t>(casas), '0');
            return;
        }
        // Builds the pattern for the C library, such as %.*f, from the directive's own letter;
        // diretiva lets only e, f and g come here.
        const char modelo[] = {'%', '.', '*', static_cast<char>(d), '\0'};
        const double x = v.real();
        // The first call writes nothing and returns the length. The second fills a buffer with one
        // place more for the terminating zero, which is then dropped.
        const int tamanho = std::snprintf(nullptr, 0, modelo, casas, x);
        std::string texto(static_cast<size_t>(tamanho) + 1, '\0');
        std::snprintf(texto.data(), texto.size(), modelo, casas, x);
        texto.pop_back();
        s_ += texto;
    }

    void base(uint32_t d, std::optional<int64_t> n) {
        const Termo x = proximo();
        const Num v = numero(x);
        if (!v.inteiro()) erroArgumento(d, x);
        // Without a number the base is 8, and bases up to 36 have digits in the table below.
        const int64_t b = n.value_or(8);
        if (b < 2 || b > 36) r_.dominio("radix", Monte::pequeno(b));
        Inteiro resto = v.grande();
        const bool negativo = resto < 0;
        if (negativo) resto = -resto;
        std::string digitos;
        const char* const simbolos = d == 'R' ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              : "0123456789abcdefghijklmnopqrstuvwxyz";
        // Runs at least once, so that 0 gives the digit 0. The digits come out lowest first and
        // are appended in reverse: 10 in base 2 yields 0, 1, 0, 1 and is written 1010. The minus
        // sign is added last and so comes first.
        do {
            digitos += simbolos[static_cast<int>(resto % b)];
            resto /= b;
        } while (resto != 0);
        if (negativo) digitos += '-';
        s_.append(digitos.rbegin(), digitos.rend());
    }

    // A column stop at column alvo: the text since the last stop padded to it, at its fill
    // points or else at its end. The padding goes evenly to the points, and what is left over
    // as SWI-Prolog spreads it: one each to the middle point, the one after it, the second
    // before it, the third after it, ..., those that fall outside the points lost.
    void parada(size_t alvo) {
        // Measured on the text as it stands, before any fill is put in: ~t only remembers a place.
        const size_t coluna = colunaFinal(s_);
        if (coluna < alvo) {
            const size_t falta = alvo - coluna;
            if (pontos_.empty()) {
                s_.append(falta, ' ');
            } else {
                const size_t n = pontos_.size();
                // Each fill point gets an equal share first. With 5 columns to fill and 3 points,
                // each gets 1; of the 2 left over, j = 0 goes to point 1 and j = 1 to point 2,
                // which makes 1, 2 and 2.
                std::vector<size_t> quanto(n, falta / n);
                for (size_t j = 0; j < falta % n; ++j) {
                    const int64_t k =
                        static_cast<int64_t>(n / 2) +
                        (j % 2 == 1 ? static_cast<int64_t>(j) : -static_cast<int64_t>(j));
                    if (k >= 0 && k < static_cast<int64_t>(n)) ++quanto[static_cast<size_t>(k)];
                }
                // From the last point to the first, because each insertion shifts what follows it,
                // while the positions before it stay right.
                for (size_t k = n; k-- > 0;) {
                    std::string enchimento;
                    for (size_t j = 0; j < quanto[k]; ++j) codifica(pontos_[k].second, enchimento);
                    s_.insert(pontos_[k].first, enchimento);
                }
            }
        }
        // If the text has already passed the column, the stop lies where the text ends, so the
        // next ~N+ counts from there.
        ultimaParada_ = std::max(alvo, coluna);
        pontos_.clear();
    }

    // d is the directive's letter and n its number, empty when none was written. Each directive
    // has its own default: 6 digits for the floats, one copy for ~c and ~n, a blank for ~t, 8
    // columns for ~+.
    void diretiva(uint32_t d, std::optional<int64_t> n) {
        switch (d) {
            case 'w':
                escreveEm(r_, s_, proximo(), comoWrite);
                return;
            case 'p':
            case 'q':
                escreveEm(r_, s_, proximo(), comoWriteq);
                return;
            case 'k':
                escreveEm(r_, s_, proximo(), comoCanonico);
                return;
            case 'a': {
                const Termo x = r_.m.desreferencia(proximo());
                std::string s;
                if (!(ehAtomo(x) || x.etiqueta() == Etiqueta::texto || ehNumero(x)) ||
                    !textoDe(r_, x, s))
                    erroArgumento('a', x);
                s_ += s;
                return;
            }
            case 'd':
            case 'D':
                inteiro(d, n);
                return;
            case 'e':
            case 'f':
            case 'g':
                real(d, n);
                return;
            case 'r':
            case 'R':
                base(d, n);
                return;
            case 's':
                s_ += textoDeS(proximo());
                return;
            case 'c': {
                const Termo x = r_.m.desreferencia(proximo());
                // A code past a C int is the argument's type error in SWI-Prolog; below it,
                // past the last character, a representation error.
                const bool codigo = x.etiqueta() == Etiqueta::inteiro &&
                                    Monte::valorPequeno(x) >= 0 &&
                                    Monte::valorPequeno(x) <= INT32_MAX;
                if (!codigo) erroArgumento('c', x);
                if (Monte::valorPequeno(x) > 0x10FFFF)
                    r_.lanca(r_.m.estrutura(r_.functor("representation_error", 1),
                                            {r_.atomo("code_point")}));
                for (int64_t k = 0; k < n.value_or(1); ++k)
                    codifica(static_cast<uint32_t>(Monte::valorPequeno(x)), s_);
                return;
            }
            case 'n':
                s_.append(static_cast<size_t>(n.value_or(1)), '\n');
                return;
            case 'i':
                proximo();
                return;
            case '~':
                s_ += '~';
                return;
            case 't':
                // Writes nothing yet. The place and the character are kept until the next column
                // stop; without one the fill point has no effect.
                pontos_.emplace_back(s_.size(), static_cast<uint32_t>(n.value_or(' ')));
                return;
            case '|':
                // Without a number the stop is set at the current column. Nothing is padded, but
                // the fill points are dropped and later ~+ stops count from here.
                parada(n ? static_cast<size_t>(*n) : colunaFinal(s_));
                return;
            case '+':
                // Counts from the last stop and not from the end of the text, which is what lines
                // up the columns of a table whatever the width of each entry.
                parada(ultimaParada_ + static_cast<size_t>(n.value_or(8)));
                return;
            default: {
                std::string nome;
                codifica(d, nome);
                r_.lanca(formal2(r_, "existence_error", r_.atomo("format_character"),
                                 atomoDe(r_, nome)));
            }
        }
    }

    Resolvedor& r_;
    std::string& s_;
    std::vector<Termo> args_;
    size_t proximo_ = 0;
    std::vector<std::pair<size_t, uint32_t>> pontos_;  // where in s_, and the fill character
    size_t ultimaParada_ = 0;
};

bool bFormat(Resolvedor& r, Termo t) {
    const bool comArgumentos = r.m.atomos().aridadeDe(r.m.functorDe(t)) == 2;
    Formato(r, r.saidaAtual())
        .formata(r.m.argumento(t, 0), comArgumentos ? r.m.argumento(t, 1) : Monte::atomo(aNil));
    return true;
}
bool bFormat3(Resolvedor& r, Termo t) {
    // A stream is written to directly. For a term such as atom(A) the text is gathered first and
    // unified afterwards, so an error in the format leaves A unbound.
    std::string* fluxo = destinoDeSaida(r, r.m.argumento(t, 0));
    if (fluxo != nullptr) {
        Formato(r, *fluxo).formata(r.m.argumento(t, 1), r.m.argumento(t, 2));
        return true;
    }
    std::string texto;
    Formato(r, texto).formata(r.m.argumento(t, 1), r.m.argumento(t, 2));
    return entregaSaida(r, r.m.argumento(t, 0), texto);
}

// with_output_to/2 is a clause of the library around these: the destination checked, the
// output gathered while its goal runs, and handed over.
bool bDestinoSaida(Resolvedor& r, Termo t) {
    destinoDeSaida(r, r.m.argumento(t, 0));
    return true;
}
bool bAbreSaida(Resolvedor& r, Termo t) {
    // The mark of the new capture goes through the Prolog goals as an integer, and '$fecha_saida'
    // hands it back to say which capture to close.
    return r.m.unifica(r.m.argumento(t, 0), Monte::pequeno(static_cast<int64_t>(r.abreCaptura())));
}
bool bFechaSaida(Resolvedor& r, Termo t) {
    const std::string texto =
        r.fechaCaptura(static_cast<size_t>(Monte::valorPequeno(arg(r, t, 0))));
    return r.m.unifica(r.m.argumento(t, 1), r.m.texto(texto));
}
bool bEntregaSaida(Resolvedor& r, Termo t) {
    const std::string texto(r.m.valorTexto(arg(r, t, 1)));
    std::string* fluxo = destinoDeSaida(r, r.m.argumento(t, 0));
    if (fluxo != nullptr) {
        *fluxo += texto;
        return true;
    }
    return entregaSaida(r, r.m.argumento(t, 0), texto);
}

// ---- terms as text ----

// The term text reads as, with the program's operators and its flag for double quotes, as
// term_to_atom/2 reads: the first clause, or end_of_file for none. A syntax error raises
// syntax_error with the reader's own description, where SWI-Prolog names its kind
// (operator_expected, ...).
Termo termoDoTexto(Resolvedor& r, const std::string& texto,
                   std::vector<std::pair<Atomo, Termo>>* nomes = nullptr) {
    // Reads with a copy, so that whatever happens to this table during the read does not reach the
    // program's own.
    Operadores operadores = r.programa.operadores;
    ClausulaLida c;
    ErroSintaxe e;
    {
        // Only layout and comments: end_of_file, before the full stop put after the text.
        Leitor soTexto(texto, r.m, operadores);
        if (soTexto.le(c, e) == Leitor::Resultado::fim) return Monte::atomo(aFimArquivo);
    }
    // The blank before the full stop keeps it apart from a text that ends in a symbol character,
    // which would otherwise join with it into one token.
    const std::string fonte = texto + " . ";
    Leitor leitor(fonte, r.m, operadores);
    leitor.aspasDuplas = r.programa.aspasDuplas;
    switch (leitor.le(c, e)) {
        case Leitor::Resultado::clausula:
            if (nomes != nullptr)
                for (uint32_t k = c.nomesInicio; k < c.nomesFim; ++k)
                    nomes->emplace_back(leitor.nomes[k].nome, leitor.nomes[k].variavel);
            return c.termo;
        case Leitor::Resultado::fim:
            return Monte::atomo(aFimArquivo);
        case Leitor::Resultado::erro:
            break;
    }
    std::string mensagem = e.mensagem;
    // The reader's message begins with a prefix of six characters that the final error text brings
    // along anyway; it is taken off only when it really stands at the start.
    if (mensagem.rfind("erro: ", 0) == 0) mensagem.erase(0, 6);
    r.lanca(r.m.estrutura(r.functor("syntax_error", 1), {atomoDe(r, mensagem)}));
}

// The text of a term to read: an atom, a string, a number, or a list of codes or characters.
std::string textoParaLer(Resolvedor& r, Termo texto) {
    std::string s;
    std::vector<Termo> es;
    if (texto == Monte::atomo(aNil) ||
        (r.m.ehEstrutura(texto, r.m.atomos().functor(aLista, 2)) && r.m.elementos(texto, es)))
        return textoDeLista(r, texto);
    if (!textoDe(r, texto, s)) r.tipo("text", texto);
    return s;
}

// term_to_atom/2 and term_string/2: the text read when it is bound, else the term written as
// SWI-Prolog writes it there: quoted, '$VAR'(N) as itself, and in quotes every character as it
// is but the quote, doubled, and the backslash.
bool termoETexto(Resolvedor& r, Termo t, bool comoAtomo) {
    // A bound text decides the direction, even if the term is bound too: the text is read and
    // unified with the term, so differences in spacing do not matter.
    const Termo texto = arg(r, t, 1);
    if (texto.etiqueta() != Etiqueta::ref)
        return r.m.unifica(r.m.argumento(t, 0), termoDoTexto(r, textoParaLer(r, texto)));
    std::string s;
    escreveEm(r, s, r.m.argumento(t, 0), {.aspas = true, .numeraVar = false, .escapes = false});
    return r.m.unifica(texto, comoAtomo ? atomoDe(r, s) : r.m.texto(s));
}
bool bTermToAtom(Resolvedor& r, Termo t) {
    return termoETexto(r, t, true);
}
bool bTermString(Resolvedor& r, Termo t) {
    return termoETexto(r, t, false);
}
// atom_to_term(Text, T, Bindings): T read from the text, and 'Name' = Var for each named
// variable in order of first appearance.
bool bAtomToTerm(Resolvedor& r, Termo t) {
    const Termo texto = arg(r, t, 0);
    if (texto.etiqueta() == Etiqueta::ref) r.instanciacao();
    std::vector<std::pair<Atomo, Termo>> nomes;
    // The names are gathered by the same read that builds the term, so the variables in the
    // bindings are the term's own.
    const Termo lido = termoDoTexto(r, textoParaLer(r, texto), &nomes);
    std::vector<Termo> ligacoes;
    for (const auto& [nome, variavel] : nomes)
        ligacoes.push_back(
            r.m.estrutura(r.m.atomos().functor(aIgual, 2), {Monte::atomo(nome), variavel}));
    return r.m.unifica(r.m.argumento(t, 1), lido) &&
           r.m.unifica(r.m.argumento(t, 2), r.m.lista(ligacoes));
}

// numbervars(T, Start, End): T's variables bound to '$VAR'(Start), '$VAR'(Start + 1), ...
bool bNumbervars(Resolvedor& r, Termo t) {
    Termo inicio = arg(r, t, 1);
    if (inicio.etiqueta() == Etiqueta::ref) r.instanciacao();
    // A float with a whole value is taken as that integer, so 3.0 counts from 3. The bound keeps
    // the cast within an int64_t.
    if (inicio.etiqueta() == Etiqueta::real &&
        std::trunc(r.m.valorReal(inicio)) == r.m.valorReal(inicio) &&
        std::fabs(r.m.valorReal(inicio)) < 1e18)
        inicio = Monte::pequeno(static_cast<int64_t>(r.m.valorReal(inicio)));
    if (inicio.etiqueta() == Etiqueta::grande)
        r.lanca(r.m.estrutura(r.functor("representation_error", 1), {r.atomo("long")}));
    if (inicio.etiqueta() != Etiqueta::inteiro) r.tipo("integer", inicio);
    std::vector<Termo> vars;
    // The variables are collected before the first is bound, so the terms put in their place are
    // not searched in turn.
    r.m.variaveis(r.m.argumento(t, 0), vars);
    int64_t n = Monte::valorPequeno(inicio);
    const Functor var = r.m.atomos().functor(aVar, 1);
    // Binding goes through unification, so backtracking frees the variables again. For f(X, Y) and
    // start 0, X becomes '$VAR'(0), Y becomes '$VAR'(1), and the end is 2.
    for (Termo v : vars) r.m.unifica(v, r.m.estrutura(var, {Monte::pequeno(n++)}));
    return r.m.unifica(r.m.argumento(t, 2), Monte::pequeno(n));
}

// ---- global variables ----

Atomo chaveGlobal(Resolvedor& r, Termo t) {
    const Termo k = arg(r, t, 0);
    if (k.etiqueta() == Etiqueta::ref) r.instanciacao();
    if (!ehAtomo(k)) r.tipo("atom", k);
    return static_cast<Atomo>(k.carga());
}
bool bNbSetval(Resolvedor& r, Termo t) {
    // The flag says whether backtracking takes the value back: false for nb_setval and true for
    // b_setval. Reading does not differ, and b_getval is registered with the same function as
    // nb_getval.
    r.poeGlobal(chaveGlobal(r, t), r.m.argumento(t, 1), false);
    return true;
}
bool bBSetval(Resolvedor& r, Termo t) {
    r.poeGlobal(chaveGlobal(r, t), r.m.argumento(t, 1), true);
    return true;
}
bool bNbGetval(Resolvedor& r, Termo t) {
    const Atomo k = chaveGlobal(r, t);
    const std::optional<Termo> v = r.global(k);
    // Reading a key without a value is an error here, while nb_current fails.
    if (!v) r.lanca(formal2(r, "existence_error", r.atomo("variable"), Monte::atomo(k)));
    return r.m.unifica(r.m.argumento(t, 1), *v);
}
bool bNbCurrent(Resolvedor& r, Termo t) {
    const Termo k = arg(r, t, 0);
    if (k.etiqueta() != Etiqueta::ref) {
        if (!ehAtomo(k)) r.tipo("atom", k);
        const std::optional<Termo> v = r.global(static_cast<Atomo>(k.carga()));
        return v && r.m.unifica(r.m.argumento(t, 1), *v);
    }
    std::vector<Termo> alts;
    const Functor par = r.functor("-", 2);
    // The alternatives are fixed now, so values set while the goal goes through its solutions do
    // not change the ones still to come.
    for (const auto& [chave, valor] : r.globais())
        alts.push_back(r.m.estrutura(par, {Monte::atomo(chave), valor}));
    return alternativas(r, r.m.estrutura(par, {k, r.m.argumento(t, 1)}), alts);
}

// ---- character classes ----

// Unicode's classes and case mappings as the C library has them under a UTF-8 locale, whatever
// the process's own: SWI-Prolog's char_type/2 asks the same library, under the locale it runs
// in, and this is the one a judge of it runs in.
locale_t localeUtf8() {
    // Made once, at the first use, and kept for the life of the process, since every class test
    // asks for it.
    static const locale_t l = [] {
        const locale_t u = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return u != nullptr ? u : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return l;
}
bool eh(int (*classe)(wint_t, locale_t), int32_t c) {
    // c is a character's code here and not the -1 of an end of file: daClasse answers for that
    // before any of these functions is called.
    return classe(static_cast<wint_t>(c), localeUtf8()) != 0;
}
int32_t paraMaiuscula(int32_t c) {
    return static_cast<int32_t>(towupper_l(static_cast<wint_t>(c), localeUtf8()));
}
int32_t paraMinuscula(int32_t c) {
    return static_cast<int32_t>(towlower_l(static_cast<wint_t>(c), localeUtf8()));
}
int32_t sim(bool b) {
    // 0 means yes and -1 means no, because a class with an argument can give the value 0, as digit
    // does for the character 0. The callers therefore test for a negative value.
    return b ? 0 : -1;
}

// The symbol characters of Latin-1 as SWI-Prolog's syntax sorts them: the soft hyphen, the
// superscripts and the fractions are not among them.
bool ehSimboloLatin1(int32_t c) {
    if (c < 0x80)
        return c > 0 && std::string_view("#$&*+-./:<=>?@\\^~").find(static_cast<char>(c)) !=
                            std::string_view::npos;
    if (c >= 0xA1 && c <= 0xA9) return true;
    for (const int32_t s :
         {0xAB, 0xAC, 0xAE, 0xAF, 0xB0, 0xB1, 0xB4, 0xB6, 0xB7, 0xB8, 0xBB, 0xBF, 0xD7, 0xF7})
        if (c == s) return true;
    return false;
}

// period and quote as SWI-Prolog 9 has them: by the character's low byte, so that every
// multiple of 256 but 0 is of both.
bool baixoEm(int32_t c, std::string_view quais) {
    // U+012E has the low byte 0x2E, a full stop, so it counts as a period. U+0100 has the low byte
    // 0 and belongs to both classes, while the character 0 belongs to neither.
    const int32_t baixo = c & 0xFF;
    return (baixo == 0 && c != 0) ||
           (baixo != 0 && quais.find(static_cast<char>(baixo)) != std::string_view::npos);
}

enum class ValorClasse : uint8_t { nenhum, caractere, peso };
// A row of the table of classes. A name may occur twice, once plain and once with an argument, so
// the name and the presence of an argument together identify it. A search by name stops at the
// first match; a row repeated whole is met again only when the classes of a character are listed.
struct ClasseCaractere {
    const char* nome;
    ValorClasse valor;  // nenhum: of arity 0; else the kind of its argument
    // Of Prolog's own syntax (the start of a variable, a symbol, ...), whose classes SWI-Prolog
    // takes from its own Unicode tables: known here up to U+00FF, where the C library agrees
    // with them, and refused past it rather than answered otherwise.
    bool sintaxe;
    // Whether c is of the class (0) or not (-1); for a class with an argument, the argument's
    // value for c, or -1.
    int32_t (*ida)(int32_t c);
    // The character for a bound argument, or -1; nullptr: the characters are enumerated, the
    // argument unified with each one's.
    int32_t (*volta)(int32_t v);
};

// In SWI-Prolog's order, the order char_type(C, T) gives the classes of C in: csymf twice, as
// there.
const ClasseCaractere classes[] = {
    {"alnum", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswalnum_l, c)); },
     nullptr},
    {"alpha", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswalpha_l, c)); },
     nullptr},
    {"csym", ValorClasse::nenhum, false,
     [](int32_t c) { return sim(eh(iswalnum_l, c) || c == '_'); }, nullptr},
    {"csymf", ValorClasse::nenhum, false,
     [](int32_t c) { return sim(eh(iswalpha_l, c) || c == '_'); }, nullptr},
    {"prolog_var_start", ValorClasse::nenhum, true,
     [](int32_t c) { return sim(eh(iswupper_l, c) || c == '_'); }, nullptr},
    {"prolog_atom_start", ValorClasse::nenhum, true,
     [](int32_t c) { return sim(eh(iswalpha_l, c) && !eh(iswupper_l, c)); }, nullptr},
    {"prolog_identifier_continue", ValorClasse::nenhum, true,
     [](int32_t c) { return sim(eh(iswalnum_l, c) || c == '_'); }, nullptr},
    {"prolog_symbol", ValorClasse::nenhum, true, [](int32_t c) { return sim(ehSimboloLatin1(c)); },
     nullptr},
    {"decimal", ValorClasse::nenhum, true, [](int32_t c) { return sim(c >= '0' && c <= '9'); },
     nullptr},
    {"decimal", ValorClasse::peso, true,
     [](int32_t c) { return c >= '0' && c <= '9' ? c - '0' : -1; }, nullptr},
    {"csymf", ValorClasse::nenhum, false,
     [](int32_t c) { return sim(eh(iswalpha_l, c) || c == '_'); }, nullptr},
    {"ascii", ValorClasse::nenhum, false, [](int32_t c) { return sim(c < 128); }, nullptr},
    {"white", ValorClasse::nenhum, false, [](int32_t c) { return sim(c == ' ' || c == '\t'); },
     nullptr},
    {"cntrl", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswcntrl_l, c)); },
     nullptr},
    {"digit", ValorClasse::nenhum, false, [](int32_t c) { return sim(c >= '0' && c <= '9'); },
     nullptr},
    {"print", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswprint_l, c)); },
     nullptr},
    {"graph", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswgraph_l, c)); },
     nullptr},
    {"lower", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswlower_l, c)); },
     nullptr},
    {"upper", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswupper_l, c)); },
     nullptr},
    {"punct", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswpunct_l, c)); },
     nullptr},
    {"space", ValorClasse::nenhum, false, [](int32_t c) { return sim(eh(iswspace_l, c)); },
     nullptr},
    {"end_of_line", ValorClasse::nenhum, false, [](int32_t c) { return sim(c >= 10 && c <= 13); },
     nullptr},
    {"newline", ValorClasse::nenhum, false, [](int32_t c) { return sim(c == 10); }, nullptr},
    {"period", ValorClasse::nenhum, false, [](int32_t c) { return sim(baixoEm(c, "!.?")); },
     nullptr},
    {"quote", ValorClasse::nenhum, false, [](int32_t c) { return sim(baixoEm(c, "\"'`")); },
     nullptr},
    // lower(U): c is a lowercase letter whose uppercase is U; upper(L) the other way round.
    {"lower", ValorClasse::caractere, false,
     [](int32_t c) { return eh(iswlower_l, c) ? paraMaiuscula(c) : -1; },
     [](int32_t u) { return eh(iswupper_l, u) ? paraMinuscula(u) : -1; }},
    {"upper", ValorClasse::caractere, false,
     [](int32_t c) { return eh(iswupper_l, c) ? paraMinuscula(c) : -1; },
     [](int32_t l) { return eh(iswlower_l, l) ? paraMaiuscula(l) : -1; }},
    // As SWI-Prolog has them: to_lower(U) gives c's uppercase, to_upper(L) its lowercase.
    {"to_lower", ValorClasse::caractere, false, paraMaiuscula, paraMinuscula},
    {"to_upper", ValorClasse::caractere, false, paraMinuscula, paraMaiuscula},
    {"digit", ValorClasse::peso, false,
     [](int32_t c) { return c >= '0' && c <= '9' ? c - '0' : -1; },
     [](int32_t w) { return w >= 0 && w <= 9 ? '0' + w : -1; }},
    {"paren", ValorClasse::caractere, false,
     [](int32_t c) {
         // Gives the closing partner of an opening bracket, and the function after it goes the
         // other way; any other character gives -1.
         return c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : -1;
     },
     [](int32_t f) {
         return f == ')' ? '(' : f == ']' ? '[' : f == '}' ? '{' : -1;
     }},
    {"xdigit", ValorClasse::peso, false,
     [](int32_t c) {
         // Both cases have a weight: F gives 70 - 65 + 10 = 15. Going back there is only one
         // answer for a weight, the lowercase letter.
         return c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
     },
     [](int32_t w) { return w >= 0 && w <= 9     ? '0' + w
                            : w >= 10 && w <= 15 ? 'a' + w - 10
                                                 : -1; }},
    // -1, the end of a file: of no other class.
    {"end_of_file", ValorClasse::nenhum, false, [](int32_t c) { return sim(c == -1); }, nullptr},
};
// The class of the end of a file must stay the last row, as its position is what sets it apart in
// daClasse and tipoDeCaractere.
constexpr size_t classeFimArquivo = std::size(classes) - 1;

// A character as char_type/2 and code_type/2 take one: a one-character atom or string, or a
// code; -1 and end_of_file too where it stands for the end of a file.
int32_t leCaractere(Resolvedor& r, Termo t, bool fimDeArquivo) {
    if (t.etiqueta() == Etiqueta::inteiro) {
        const int64_t v = Monte::valorPequeno(t);
        if (v == -1 && fimDeArquivo) return -1;
        // A number past the last character is a domain error, while a negative one falls through
        // to the type error below, -1 included when no end of file is allowed.
        if (v > 0x10FFFF) r.dominio("character", t);
        if (v >= 0) return static_cast<int32_t>(v);
    } else if (t.etiqueta() == Etiqueta::atomo || t.etiqueta() == Etiqueta::texto) {
        if (fimDeArquivo && t == Monte::atomo(aFimArquivo)) return -1;
        std::string s;
        if (t != Monte::atomo(aNil) && textoDe(r, t, s))
            if (const auto c = unicoCaractere(s)) return static_cast<int32_t>(*c);
    }
    r.tipo("character", t);
}

Termo caractereComoTermo(Resolvedor& r, int32_t c, bool codigo) {
    if (codigo) return Monte::pequeno(c);
    if (c < 0) return Monte::atomo(aFimArquivo);
    std::string s;
    codifica(static_cast<uint32_t>(c), s);
    return atomoDe(r, s);
}

Termo valorComoTermo(Resolvedor& r, const ClasseCaractere& cl, int32_t v, bool codigo) {
    // A weight is a number in both modes. A character is given as a code or as an atom, depending
    // on which predicate asks.
    return cl.valor == ValorClasse::peso ? Monte::pequeno(v) : caractereComoTermo(r, v, codigo);
}

// Whether c is of class k, as far as this can tell: -1 not, else the value ida gives; a class
// of Prolog's syntax past U+00FF is refused.
int32_t daClasse(Resolvedor& r, size_t k, int32_t c) {
    const ClasseCaractere& cl = classes[k];
    // Settles the end of a file before any class function is called: it belongs to the last class
    // and no other, and no real character belongs to that one.
    if (c < 0 || k == classeFimArquivo) return sim(c < 0 && k == classeFimArquivo);
    if (cl.sintaxe && c > 0xFF)
        r.lanca(r.m.estrutura(r.functor("representation_error", 1),
                              {r.atomo("classe_de_sintaxe_alem_do_latin1")}));
    return cl.ida(c);
}

// char_type/2 (codigo false) and code_type/2. With both bound, an argument that is not c's
// value is still accepted when it maps back to c (char_type('Μ', upper(µ)) holds, the micro
// sign's uppercase being the capital mu), as in SWI-Prolog.
bool tipoDeCaractere(Resolvedor& r, Termo t, bool codigo) {
    const Termo ct = arg(r, t, 0), tt = arg(r, t, 1);
    const bool livre = ct.etiqueta() == Etiqueta::ref;
    const int32_t c = livre ? 0 : leCaractere(r, ct, true);
    const Termo modo = Monte::pequeno(codigo ? 1 : 0);
    if (tt.etiqueta() == Etiqueta::ref) {
        if (livre) r.instanciacao();
        // With the class unbound the search goes through the table from row 0. It needs a known
        // character, so both arguments unbound is an error.
        r.empurra(r.m.estrutura(r.functor("$classes_de", 4),
                                {modo, Monte::pequeno(c), tt, Monte::pequeno(0)}));
        return true;
    }
    Atomo nome = 0;
    // Starts as an arity that no row has, so a number or a string as the class finds nothing and
    // ends in the type error.
    uint32_t aridade = 2;
    if (tt.etiqueta() == Etiqueta::atomo || tt.etiqueta() == Etiqueta::estrutura)
        r.m.indicador(tt, nome, aridade);
    size_t k = 0;
    // Looks for the first row with this name whose need for an argument agrees with the arity, so
    // digit and digit(W) find different rows.
    while (k < std::size(classes) &&
           (aridade != (classes[k].valor == ValorClasse::nenhum ? 0u : 1u) ||
            r.m.atomos().nome(nome) != classes[k].nome))
        ++k;
    if (k == std::size(classes)) r.tipo("char_type", tt);
    const ClasseCaractere& cl = classes[k];
    const Termo argumento = aridade == 1 ? r.m.argumento(tt, 0) : Termo{};
    if (!livre) {
        const int32_t v = daClasse(r, k, c);
        if (v < 0) return false;
        if (aridade == 0) return true;
        if (r.m.unifica(argumento, valorComoTermo(r, cl, v, codigo))) return true;
        const int32_t u = leCaractere(r, r.m.desreferencia(argumento), false);
        // The argument did not unify with the value of c, so it is bound. It is still accepted if
        // the class's mapping leads from it back to c.
        return cl.volta != nullptr && cl.volta(u) == c;
    }
    if (k == classeFimArquivo) return r.m.unifica(ct, caractereComoTermo(r, -1, codigo));
    const Termo a = aridade == 1 ? r.m.desreferencia(argumento) : Termo{};
    // With the argument known and a mapping back, the one character is computed and no search is
    // needed: char_type(X, digit(5)) gives the character 5.
    if (aridade == 1 && a.etiqueta() != Etiqueta::ref && cl.volta != nullptr) {
        const int32_t v = cl.volta(leCaractere(r, a, false));
        return v >= 0 && r.m.unifica(ct, caractereComoTermo(r, v, codigo));
    }
    // Otherwise the characters are enumerated by a goal that carries the row number and the next
    // code to try, beginning at 0.
    r.empurra(r.m.estrutura(r.functor("$caracteres_da", 5),
                            {modo, Monte::pequeno(static_cast<int64_t>(k)), ct,
                             aridade == 1 ? argumento : Monte::atomo(aNil), Monte::pequeno(0)}));
    return true;
}
bool bCharType(Resolvedor& r, Termo t) {
    return tipoDeCaractere(r, t, false);
}
bool bCodeType(Resolvedor& r, Termo t) {
    return tipoDeCaractere(r, t, true);
}

// Offers solucao, and on backtracking goes on with depois.
void ofereceEDepois(Resolvedor& r, Termo solucao, Termo depois) {
    // The rest of the enumeration is the second branch of a disjunction and is run only on
    // backtracking. Its position lives in the goal itself, so nothing has to be kept or cleared in
    // C++ when the search stops early.
    r.empurra(r.m.estrutura(r.functor(";", 2), {solucao, depois}));
}

// '$caracteres_da'(Modo, K, C, Arg, Desde): the characters of class K from Desde on, in order
// of code, one at a time.
bool bCaracteresDaClasse(Resolvedor& r, Termo t) {
    const bool codigo = Monte::valorPequeno(arg(r, t, 0)) == 1;
    const size_t k = static_cast<size_t>(Monte::valorPequeno(arg(r, t, 1)));
    const ClasseCaractere& cl = classes[k];
    // Looks for the next member from the given code on and stops at the first, so a single call
    // may pass over many characters. Going through a class of Prolog's syntax raises the error of
    // daClasse when it reaches U+0100.
    for (int32_t c = static_cast<int32_t>(Monte::valorPequeno(arg(r, t, 4))); c <= 0x10FFFF; ++c) {
        const int32_t v = daClasse(r, k, c);
        if (v < 0) continue;
        const Functor igual = r.m.atomos().functor(aIgual, 2);
        Termo solucao =
            r.m.estrutura(igual, {r.m.argumento(t, 2), caractereComoTermo(r, c, codigo)});
        // A class with an argument binds two things, so the solution becomes the conjunction C =
        // Character, Arg = Value. If Arg is already bound to something else, the second part fails
        // and the search moves on.
        if (cl.valor != ValorClasse::nenhum)
            solucao = r.m.estrutura(
                r.m.atomos().functor(aVirgula, 2),
                {solucao,
                 r.m.estrutura(igual, {r.m.argumento(t, 3), valorComoTermo(r, cl, v, codigo)})});
        const Termo depois =
            r.m.estrutura(r.functor("$caracteres_da", 5),
                          {r.m.argumento(t, 0), r.m.argumento(t, 1), r.m.argumento(t, 2),
                           r.m.argumento(t, 3), Monte::pequeno(c + 1)});
        ofereceEDepois(r, solucao, depois);
        return true;
    }
    return false;
}

// '$classes_de'(Modo, C, T, Desde): the classes of C from the Desde-th on, in SWI-Prolog's order.
bool bClassesDoCaractere(Resolvedor& r, Termo t) {
    const bool codigo = Monte::valorPequeno(arg(r, t, 0)) == 1;
    const int32_t c = static_cast<int32_t>(Monte::valorPequeno(arg(r, t, 1)));
    // Every row is tried in the order of the table, and the goal for the next answer begins one
    // row further on.
    for (size_t k = static_cast<size_t>(Monte::valorPequeno(arg(r, t, 3))); k < std::size(classes);
         ++k) {
        const int32_t v = daClasse(r, k, c);
        if (v < 0) continue;
        const ClasseCaractere& cl = classes[k];
        Termo classe = r.atomo(cl.nome);
        if (cl.valor != ValorClasse::nenhum)
            classe = r.m.estrutura(r.functor(cl.nome, 1), {valorComoTermo(r, cl, v, codigo)});
        const Termo solucao =
            r.m.estrutura(r.m.atomos().functor(aIgual, 2), {r.m.argumento(t, 2), classe});
        const Termo depois =
            r.m.estrutura(r.functor("$classes_de", 4),
                          {r.m.argumento(t, 0), r.m.argumento(t, 1), r.m.argumento(t, 2),
                           Monte::pequeno(static_cast<int64_t>(k + 1))});
        ofereceEDepois(r, solucao, depois);
        return true;
    }
    return false;
}

struct Registro {
    const char* nome;
    uint32_t aridade;
    Resolvedor::Embutido funcao;
};

// Each row makes a predicate known both to the solver and to ehPredicadoDoSistema. A function that
// stands under several arities reads the goal's functor to tell them apart. The names with a
// dollar sign are the inner steps that other predicates are built from.
const Registro registros[] = {
    {"=", 2, bIgual},
    {"\\=", 2, bDiferente},
    {"==", 2, bIdentico},
    {"\\==", 2, bNaoIdentico},
    {"@<", 2, bMenorPadrao},
    {"@>", 2, bMaiorPadrao},
    {"@=<", 2, bMenorIgualPadrao},
    {"@>=", 2, bMaiorIgualPadrao},
    {"compare", 3, bCompare},
    {"dif", 2, bDif},
    {"is", 2, bIs},
    {"=:=", 2, bIgualArit},
    {"=\\=", 2, bDiferenteArit},
    {"<", 2, bMenor},
    {">", 2, bMaior},
    {"=<", 2, bMenorIgual},
    {">=", 2, bMaiorIgual},
    {"succ", 2, bSucc},
    {"plus", 3, bPlus},
    {"var", 1, bVar},
    {"nonvar", 1, bNonvar},
    {"atom", 1, bAtom},
    {"number", 1, bNumber},
    {"integer", 1, bInteger},
    {"float", 1, bFloat},
    {"atomic", 1, bAtomic},
    {"compound", 1, bCompound},
    {"callable", 1, bCallable},
    {"is_list", 1, bIsList},
    {"string", 1, bString},
    {"ground", 1, bGround},
    {"acyclic_term", 1, bAcyclicTerm},
    {"cyclic_term", 1, bCyclicTerm},
    {"functor", 3, bFunctor},
    {"arg", 3, bArg},
    {"=..", 2, bUniv},
    {"copy_term", 2, bCopyTerm},
    {"term_variables", 2, bTermVariables},
    {"$skip_list", 3, bSkipList},
    {"msort", 2, bMsort},
    {"sort", 2, bSort},
    {"sort", 4, bSort4},
    {"keysort", 2, bKeysort},
    {"atom_codes", 2, bAtomCodes},
    {"atom_chars", 2, bAtomChars},
    {"number_codes", 2, bNumberCodes},
    {"name", 2, bName},
    {"char_code", 2, bCharCode},
    {"atom_length", 2, bAtomLength},
    {"atom_concat", 3, bAtomConcat},
    {"sub_atom", 5, bSubAtom},
    {"atom_number", 2, bAtomNumber},
    {"upcase_atom", 2, bUpcaseAtom},
    {"downcase_atom", 2, bDowncaseAtom},
    {"string_lower", 2, bStringLower},
    {"string_upper", 2, bStringUpper},
    {"atom_string", 2, bAtomString},
    {"string_to_atom", 2, bStringToAtom},
    {"string_chars", 2, bStringChars},
    {"string_codes", 2, bStringCodes},
    {"string_concat", 3, bStringConcat},
    {"string_length", 2, bStringLength},
    {"number_string", 2, bNumberString},
    {"split_string", 4, bSplitString},
    {"string_code", 3, bStringCode},
    {"sub_string", 5, bSubString},
    {"throw", 1, bThrow},
    {"findall", 3, bFindall},
    {"aggregate_all", 3, bAggregateAll},
    {"write", 1, bWrite},
    {"print", 1, bWriteq},
    {"writeq", 1, bWriteq},
    {"write_canonical", 1, bWriteCanonical},
    {"nl", 0, bNl},
    {"tab", 1, bTab},
    {"format", 1, bFormat},
    {"format", 2, bFormat},
    {"write", 2, bWrite},
    {"print", 2, bWriteq},
    {"writeq", 2, bWriteq},
    {"write_canonical", 2, bWriteCanonical},
    {"nl", 1, bNl},
    {"tab", 2, bTab},
    {"format", 3, bFormat3},
    {"$destino_saida", 1, bDestinoSaida},
    {"$abre_saida", 1, bAbreSaida},
    {"$fecha_saida", 2, bFechaSaida},
    {"$entrega_saida", 2, bEntregaSaida},
    {"term_to_atom", 2, bTermToAtom},
    {"term_string", 2, bTermString},
    {"atom_to_term", 3, bAtomToTerm},
    {"numbervars", 3, bNumbervars},
    {"char_type", 2, bCharType},
    {"code_type", 2, bCodeType},
    {"$caracteres_da", 5, bCaracteresDaClasse},
    {"$classes_de", 4, bClassesDoCaractere},
    {"nb_setval", 2, bNbSetval},
    {"b_setval", 2, bBSetval},
    {"nb_getval", 2, bNbGetval},
    {"b_getval", 2, bNbGetval},
    {"nb_current", 2, bNbCurrent},
};

// The control constructs the solver runs in its own loop.
const Registro controle[] = {
    {",", 2, nullptr},      {";", 2, nullptr},     {"->", 2, nullptr},   {"*->", 2, nullptr},
    {"\\+", 1, nullptr},    {"not", 1, nullptr},   {"!", 0, nullptr},    {"true", 0, nullptr},
    {"fail", 0, nullptr},   {"false", 0, nullptr}, {"|", 2, nullptr},    {"call", 1, nullptr},
    {"call", 2, nullptr},   {"call", 3, nullptr},  {"call", 4, nullptr}, {"call", 5, nullptr},
    {"call", 6, nullptr},   {"call", 7, nullptr},  {"call", 8, nullptr}, {"phrase", 2, nullptr},
    {"phrase", 3, nullptr},
};

// The built-in named nome with aridade arguments, or null. One table for the process, by name: a
// solver is made for each sentence, and one of its own, by functor, meant interning every
// built-in's name each time (a tenth of a parse whose goals look words up in facts).
Resolvedor::Embutido embutidoChamado(std::string_view nome, uint32_t aridade) {
    // The names in the table are string literals, so a view into them stays good. A view also lets
    // a lookup go without a copy of the name.
    struct Chave {
        std::string_view nome;
        uint32_t aridade;
        bool operator==(const Chave&) const = default;
    };
    struct Hash {
        size_t operator()(const Chave& k) const {
            return std::hash<std::string_view>()(k.nome) ^ (static_cast<size_t>(k.aridade) << 1);
        }
    };
    // Filled at the first call and never deleted, so it stays usable until the process ends.
    static const auto* const tabela = [] {
        auto* t = new std::unordered_map<Chave, Resolvedor::Embutido, Hash>;
        for (const Registro& r : registros) t->emplace(Chave{r.nome, r.aridade}, r.funcao);
        return t;
    }();
    const auto it = tabela->find(Chave{nome, aridade});
    return it == tabela->end() ? nullptr : it->second;
}

}  // namespace

bool ehPredicadoDoSistema(const Atomos& atomos, Atomo nome, uint32_t aridade) {
    // Goals are found by name and arity together, so a file may define sort/3 though sort/2 and
    // sort/4 are built in.
    const std::string& n = atomos.nome(nome);
    if (embutidoChamado(n, aridade) != nullptr) return true;
    for (const Registro& r : controle)
        if (r.aridade == aridade && n == r.nome) return true;
    return false;
}

// Values that must survive backtracking. They live in an arena of their own, because the solver's
// arena is cut back to an earlier mark at each retreat. ordem remembers the keys as they were
// first set, which the hash table does not.
struct Resolvedor::Globais {
    explicit Globais(Atomos& atomos) : monte(atomos) {}
    Monte monte;
    std::unordered_map<Atomo, Termo> valores;  // in monte
    std::vector<Atomo> ordem;
};

// Defined here, where Globais is a complete type, as the unique_ptr that holds it needs that to
// delete it.
Resolvedor::~Resolvedor() = default;

// Climbs to the outermost solver, so a goal inside findall sees and sets the same variables as the
// goal around it. The store is made when it is first needed.
Resolvedor::Globais& Resolvedor::globaisDaRodada() {
    Resolvedor* raiz = this;
    while (raiz->pai_ != nullptr) raiz = raiz->pai_;
    if (!raiz->globais_) raiz->globais_ = std::make_unique<Globais>(m.atomos());
    return *raiz->globais_;
}

// Finds the newest chain cell of a key and returns the cell, not the value, since its functor
// matters to the caller. The chain is a term '$b'(Key, Value, Rest) or '$nb'(Key, Value, Rest)
// with an open end.
std::optional<Termo> Resolvedor::valorB(Atomo chave) const {
    const Functor b = m.atomos().functor(m.atomos().atomo("$b"), 3);
    const Functor nb = m.atomos().functor(m.atomos().atomo("$nb"), 3);
    // The innermost run is asked first: a value set inside a findall hides the one set outside it.
    for (const Resolvedor* r = this; r != nullptr; r = r->pai_) {
        std::optional<Termo> achado;
        // Goes on after a match, because new values are added at the end: after b_setval(k, 1) and
        // b_setval(k, 2) both cells are in the chain and the last one counts.
        for (Termo c = m.desreferencia(r->cadeiaB_); m.ehEstrutura(c, b) || m.ehEstrutura(c, nb);
             c = m.desreferencia(m.argumento(c, 2)))
            if (m.desreferencia(m.argumento(c, 0)) == Monte::atomo(chave)) achado = c;
        if (achado) return achado;
    }
    return std::nullopt;
}

// A value that backtracking must take back is appended to the chain by binding its open end, and
// undoing the trail removes it. A lasting value is copied to the store instead. If the key also
// has a chain cell, a '$nb' cell goes after it so that the lasting value counts from now on; once
// that cell is undone, the older cell counts again.
void Resolvedor::poeGlobal(Atomo chave, Termo valor, bool desfazAoVoltar) {
    // Asked before anything is changed, as the answer decides whether a lasting value needs a cell
    // in the chain too.
    const bool naCadeia = valorB(chave).has_value();
    if (!desfazAoVoltar) {
        Globais& g = globaisDaRodada();
        const auto [onde, nova] = g.valores.try_emplace(chave);
        if (nova) g.ordem.push_back(chave);
        onde->second = m.copiaPara(valor, g.monte);
        // A b_setval value of the key is in the chain: this one is put after it.
        if (!naCadeia) return;
    }
    Termo fim = m.desreferencia(cadeiaB_);
    while (fim.etiqueta() == Etiqueta::estrutura) fim = m.desreferencia(m.argumento(fim, 2));
    m.unifica(fim, m.estrutura(functor(desfazAoVoltar ? "$b" : "$nb", 3),
                               {Monte::atomo(chave), valor, m.novaVariavel()}));
}

std::optional<Termo> Resolvedor::global(Atomo chave) {
    const std::optional<Termo> b = valorB(chave);
    // A '$b' cell holds the live term, and its variables are shared with whoever set it. A '$nb'
    // cell only sends the search on to the store, from which each read gets a new copy.
    if (b && m.functorDe(*b) == functor("$b", 3)) return m.argumento(*b, 1);
    Globais& g = globaisDaRodada();
    const auto achado = g.valores.find(chave);
    if (achado == g.valores.end()) return std::nullopt;
    return g.monte.copiaPara(achado->second, m);
}

std::vector<std::pair<Atomo, Termo>> Resolvedor::globais() {
    // The keys of the store come first, in the order they were set, and then those found only in
    // the chains, from the outermost run to the innermost, each key once.
    std::vector<Atomo> chaves = globaisDaRodada().ordem;
    std::vector<const Resolvedor*> rodadas;
    for (const Resolvedor* r = this; r != nullptr; r = r->pai_) rodadas.push_back(r);
    for (size_t k = rodadas.size(); k-- > 0;)
        for (Termo c = m.desreferencia(rodadas[k]->cadeiaB_); c.etiqueta() == Etiqueta::estrutura;
             c = m.desreferencia(m.argumento(c, 2))) {
            const Atomo chave = static_cast<Atomo>(m.desreferencia(m.argumento(c, 0)).carga());
            if (std::find(chaves.begin(), chaves.end(), chave) == chaves.end())
                chaves.push_back(chave);
        }
    std::vector<std::pair<Atomo, Termo>> pares;
    // Each key collected has a value at this moment: it stands in the store or has a '$b' cell in
    // a chain. That is why the optional is taken without a test.
    for (Atomo chave : chaves) pares.emplace_back(chave, *global(chave));
    return pares;
}

std::string Resolvedor::fechaCaptura(size_t marca) {
    // A mark that is no longer open gives an empty text. Otherwise the captures opened after this
    // one are dropped with it, so a goal that left its own unclosed does not disturb the outer
    // one.
    if (marca >= capturas_.size()) return {};
    std::string texto = std::move(capturas_[marca]);
    capturas_.resize(marca);
    return texto;
}

Resolvedor::Resolvedor(const Programa& p, Monte& monte) : m(monte), programa(p) {
    // The working arena may intern atoms of its own (a sentence's words) past the program's, in a
    // copy of its table that keeps every number the program uses.
    assert(m.atomos().quantos() >= p.atomos.quantos());
    // Interned once, so that passo recognises a control construct by comparing numbers and not
    // names.
    fVirgula_ = m.atomos().functor(aVirgula, 2);
    fOu_ = m.atomos().functor(aPontoVirgula, 2);
    fBarra_ = m.atomos().functor(aBarra, 2);
    fSe_ = m.atomos().functor(aSe, 2);
    fSeSuave_ = m.atomos().functor(aSeSuave, 2);
    fNao_ = m.atomos().functor(aNao, 1);
    // Goals that passo itself puts among the nodes. Each carries a height of the choice stack as
    // its only argument; they mark the point where a condition or a caught goal has succeeded.
    fCorte_ = functor("$cut", 1);
    fSuave_ = functor("$softcut", 1);
    fCall1_ = m.atomos().functor(aCall, 1);
    aPhrase_ = m.atomos().atomo("phrase");
    fCaptura_ = functor("catch", 3);
    fSaiCaptura_ = functor("$catch_exit", 1);
}

// A node is a goal, the index of what follows it and the choice height that a cut in it returns
// to. A node points to its successor, so several branches can share the same rest of the run. The
// clause list runs parallel to the nodes and must grow and shrink with them.
uint32_t Resolvedor::novoNo(Termo meta, uint32_t proximo, uint32_t corte) {
    nos_.push_back({meta, proximo, corte});
    if (rastreiaClausulas) clausulasDosNos_.push_back(clausulaAtual_);
    return static_cast<uint32_t>(nos_.size() - 1);
}

void Resolvedor::cortaNos(size_t quantos) {
    nos_.resize(quantos);
    if (rastreiaClausulas) clausulasDosNos_.resize(quantos);
}

// Records all that retrocede has to restore: the arena mark, the number of nodes and of dif pairs,
// the continuation and the active catch. It has to be pushed before the nodes and bindings of the
// branch it guards, which are thrown away with it. The last three-valued part, predicate, next
// clause and previous catch, is filled in by those who need it.
void Resolvedor::empilhaEscolha(TipoEscolha tipo, Termo meta, uint32_t corte) {
    escolhas_.push_back({tipo, m.marca(), nos_.size(), difs_.size(), continuacao_, corte, meta,
                         nullptr, 0, capturaAtual_, -1});
}

void Resolvedor::lanca(Termo formal) {
    // The second argument of error/2 is left as a fresh variable, so a catcher written error(E, _)
    // or error(E, Context) matches.
    lancaBola(m.estrutura(m.atomos().functor(aError, 2), {formal, m.novaVariavel()}));
}

// Puts both texts together before throwing, because the bindings they quote are undone on the way
// out: the formal term as written, and a message naming the goal that was running. The ball itself
// travels along for catch/3. A ball that is no error(_, _) term is described whole.
void Resolvedor::lancaBola(Termo bola) {
    bola = m.desreferencia(bola);
    const Termo formal =
        m.ehEstrutura(bola, m.atomos().functor(aError, 2)) ? m.argumento(bola, 0) : bola;
    std::string f = escreveTermo(m, programa.operadores, formal);
    const Termo d = m.desreferencia(formal);
    // A ball that is a number or a string has no name; the values set here then stay and lead to
    // the last branch.
    Atomo nome = aNil;
    uint32_t aridade = 0;
    m.indicador(d, nome, aridade);
    const std::string& n = m.atomos().nome(nome);
    auto parte = [&](uint32_t k) {
        // Parts of the message are cut to a fixed length, while the formal text above is written
        // in full.
        return escreveTermo(m, programa.operadores, m.argumento(d, k), {.maximo = maximoCitado});
    };
    std::string texto;
    if (n == "instantiation_error" && aridade == 0) {
        texto = "argumentos insuficientemente instanciados";
    } else if (n == "type_error" && aridade == 2) {
        texto = "erro de tipo: esperava " + parte(0) + ", encontrou " + parte(1);
    } else if (n == "domain_error" && aridade == 2) {
        texto = "erro de domínio: esperava " + parte(0) + ", encontrou " + parte(1);
    } else if (n == "existence_error" && aridade == 2 &&
               m.desreferencia(m.argumento(d, 0)) == atomo("procedure")) {
        texto = "procedimento desconhecido " + parte(1);
    } else if (n == "evaluation_error" && aridade == 1) {
        texto = parte(0) == "zero_divisor" ? std::string("divisão por zero")
                                           : "erro de avaliação: " + parte(0);
    } else if (n == "representation_error" && aridade == 1) {
        texto = "erro de representação: " + parte(0);
    } else if (n == "resource_error" && aridade == 1) {
        texto = "recurso esgotado: " + parte(0) +
                " (as soluções guardadas passaram de 16 milhões de células)";
    } else if (n == "existence_error" && aridade == 2 &&
               m.desreferencia(m.argumento(d, 0)) == atomo("variable")) {
        texto = "variável global sem valor " + parte(1);
    } else if ((n == "syntax_error" || n == "format") && aridade == 1) {
        // The description is an atom, and its name is used as it is, without the quotes that
        // writing it as a term would add.
        const Termo x = m.desreferencia(m.argumento(d, 0));
        texto = std::string(n == "format" ? "erro de formato: " : "erro de sintaxe: ") +
                (x.etiqueta() == Etiqueta::atomo ? m.atomos().nome(static_cast<Atomo>(x.carga()))
                                                 : parte(0));
    } else if (n == "format_argument_type" && aridade == 2) {
        texto = "erro de formato: ~" + parte(0) + " não aceita " + parte(1);
    } else {
        texto = "exceção não tratada: " +
                escreveTermo(m, programa.operadores, formal, {.maximo = maximoCitado});
    }
    throw Excecao{{std::move(f),
                   "erro: " + texto + " na meta " +
                       escreveTermo(m, programa.operadores, metaAtual_, {.maximo = maximoCitado})},
                  bola};
}

void Resolvedor::instanciacao() {
    lanca(atomo("instantiation_error"));
}
void Resolvedor::tipo(const char* esperado, Termo encontrado) {
    lanca(m.estrutura(functor("type_error", 2), {atomo(esperado), encontrado}));
}
void Resolvedor::dominio(const char* esperado, Termo encontrado) {
    lanca(m.estrutura(functor("domain_error", 2), {atomo(esperado), encontrado}));
}
void Resolvedor::avaliacao(const char* qual) {
    lanca(m.estrutura(functor("evaluation_error", 1), {atomo(qual)}));
}

// Collects a copy of the template for each solution of the goal. The nested solver works on the
// same arena but has its own nodes and choices. Its run is undone when it ends, so the copies are
// kept in a separate arena and brought over afterwards.
void Resolvedor::todas(Termo molde, Termo meta, std::vector<Termo>& saida) {
    Resolvedor aninhado(programa, m);
    aninhado.limitePassos = limitePassos - passos_;
    aninhado.limiteMemoria = limiteMemoria;
    // What the outer runs hold counts toward the nested one's memory limit, so nesting does not
    // multiply what may be used.
    aninhado.memoriaAntes_ = memoriaUsada();
    aninhado.pai_ = this;
    aninhado.terminal_ = terminal_;
    Monte guardadas(m.atomos());
    std::vector<Termo> copias;
    // Solutions without end that grow (member(X, L) with L unbound) would fill memory: past
    // this many cells kept the goal stops with the error Prolog gives once its stacks are full.
    constexpr size_t maisCelulas = 16'000'000;
    bool cheio = false;
    // Called once for each solution. Returning false stops the nested search, which is how too
    // many kept cells end it.
    const Desfecho d = aninhado.resolve(meta, [&] {
        copias.push_back(m.copiaPara(molde, guardadas));
        cheio = guardadas.tamanho() > maisCelulas;
        return !cheio;
    });
    // The steps and the output of the nested run are added here before any error is passed on, so
    // both count even if the goal failed or raised.
    passos_ += aninhado.passos_;
    saidaAtual() += aninhado.saida;
    if (cheio) lanca(m.estrutura(functor("resource_error", 1), {atomo("stack")}));
    // The ball lives in an arena owned by the nested solver, which is gone once this function is
    // left, so it is copied into the shared arena as it is thrown again.
    if (d == Desfecho::erro && aninhado.bolaGuardada_)
        throw Excecao{aninhado.erro_, aninhado.bolaGuardada_->copiaPara(aninhado.bola_, m)};
    // No ball was kept, as after a limit or a cyclic term. The empty one makes captura refuse it,
    // so no catch/3 in the outer run can hold it back.
    if (d == Desfecho::erro || d == Desfecho::limite) throw Excecao{aninhado.erro_, {}};
    for (Termo c : copias) saida.push_back(guardadas.copiaPara(c, m));
}

// Looks for the catch that takes the ball, from the innermost outward, and returns false if there
// is none. For catch(catch(throw(b), a, true), b, R) the inner one is undone, a does not unify
// with b, and the outer one then runs R.
bool Resolvedor::captura(const Excecao& e) {
    if (e.bola.v == 0) return false;
    // The ball outlives the undoing: it is kept apart while each catch's state comes back.
    Monte guarda(m.atomos());
    const Termo bola = m.copiaPara(e.bola, guarda);
    for (int32_t k = capturaAtual_; k >= 0;) {
        // A copy and not a reference, as the stack is cut off at this very entry a few lines
        // below.
        const Escolha c = escolhas_[static_cast<size_t>(k)];
        m.desfaz(c.marca);
        cortaNos(c.nos);
        difs_.resize(c.difs);
        escolhas_.resize(static_cast<size_t>(k));
        // The catch is no longer active from here, so an error raised by its recovery goal goes to
        // the one around it.
        capturaAtual_ = c.capturaAnterior;
        const Termo copia = guarda.copiaPara(bola, m);
        const size_t trilha = m.tamanhoTrilha();
        if (m.unifica(m.argumento(c.meta, 1), copia)) {
            // The recovery goal takes the place of the whole catch and goes on with what followed
            // it. The current height as its cut makes a cut inside it local.
            continuacao_ = novoNo(m.argumento(c.meta, 2), c.continuacao,
                                  static_cast<uint32_t>(escolhas_.size()));
            return true;
        }
        // The catcher did not unify: whatever the trial bound is undone before the next catch
        // outward is tried.
        m.desliga(trilha);
        k = c.capturaAnterior;
    }
    return false;
}

// A pair is violated when its two sides unify without binding anything, because then they are
// equal. Each trial is undone before the next, so that one pair's bindings cannot influence
// another's.
bool Resolvedor::confereDifs() {
    for (const auto& [a, b] : difs_) {
        const size_t trilha = m.tamanhoTrilha();
        const bool u = m.unifica(a, b);
        const bool nada = m.tamanhoTrilha() == trilha;
        m.desliga(trilha);
        if (u && nada) return false;
    }
    return true;
}

// Tries the clauses of pred from position desde on and enters the first that can match. altura is
// the height of the choice stack without this call's own choice: if it equals the size, this is a
// first call, and if it is smaller, the call's choice is on top and is being resumed. The same
// height goes to the body, so a cut there removes this choice and everything above it.
bool Resolvedor::chama(Termo meta, const Predicado& pred, uint32_t desde, uint32_t altura) {
    // A goal n() calls n, whose heads are kept as the atom.
    if (meta.etiqueta() == Etiqueta::estrutura && m.atomos().aridadeDe(m.functorDe(meta)) == 0)
        meta = Monte::atomo(m.atomos().nomeDe(m.functorDe(meta)));
    const Termo chave = chaveDoPrimeiroArgumento(m, meta);
    const std::vector<uint32_t>& cs = pred.clausulas;
    // A keyed goal on an indexed predicate: the clauses of its key and those of none, the
    // first of either at or after k.
    using Par = std::pair<uint64_t, uint32_t>;
    const Par* deChave = nullptr;
    const Par* ateChave = nullptr;
    const bool indexada = pred.indexado && chave.v != 0;
    if (indexada) {
        // Compares the keys alone, so the whole run of pairs with this key is found whatever their
        // positions. Within the run the pairs are sorted by position, which the search below
        // needs.
        const auto faixa =
            std::equal_range(pred.porChave.begin(), pred.porChave.end(), Par{chave.v, 0},
                             [](const Par& a, const Par& b) { return a.first < b.first; });
        deChave = pred.porChave.data() + (faixa.first - pred.porChave.begin());
        ateChave = pred.porChave.data() + (faixa.second - pred.porChave.begin());
    }
    // Merges two sorted lists so that clauses are still tried in the file's order. With keyed
    // clauses at 2 and 5 and an unkeyed one at 3, the answers are 2 from 0, 3 from 3, 5 from 4,
    // and none from 6.
    auto compativelDesde = [&](uint32_t k) {
        if (indexada) {
            const Par* p = std::lower_bound(deChave, ateChave, k,
                                            [](const Par& a, uint32_t b) { return a.second < b; });
            const auto q = std::lower_bound(pred.semChave.begin(), pred.semChave.end(), k);
            uint32_t achada = semMais;
            if (p != ateChave) achada = p->second;
            if (q != pred.semChave.end()) achada = std::min(achada, *q);
            return achada;
        }
        while (k < cs.size() && !compativel(programa.clausulas[cs[k]].chave, chave)) ++k;
        return k < cs.size() ? k : semMais;
    };
    const uint32_t i = desde == semMais ? semMais : compativelDesde(desde);
    if (i == semMais) {
        // Nothing matches any more. A resumed call still has its choice on the stack and must drop
        // it; a first call has pushed none.
        if (altura < escolhas_.size()) escolhas_.pop_back();
        return false;
    }
    // Looks ahead for the next candidate before entering this one. If there is none, no choice is
    // left behind, so a call that only one clause can match costs nothing on backtracking and the
    // stacks stay low in long recursions.
    const uint32_t j = compativelDesde(i + 1);
    if (altura == escolhas_.size()) {
        if (j != semMais) {
            // Pushed before the clause is copied and unified, so that its mark comes before all of
            // that and a retreat removes it.
            empilhaEscolha(TipoEscolha::clausulas, meta, altura);
            escolhas_.back().predicado = &pred;
            escolhas_.back().proxima = j;
        }
    } else if (j == semMais) {
        escolhas_.pop_back();
    } else {
        // Only the next position changes. The rest of the entry still describes the state before
        // the call, which retrocede has just restored.
        escolhas_.back().proxima = j;
    }
    const Clausula& c = programa.clausulas[cs[i]];
    // Copies the clause's cells as one block and shifts the head and body by the distance between
    // the two blocks, which gives each call its own variables without walking the term.
    const uint64_t base = programa.monte.copiaBloco(c.celulasInicio, c.celulasFim, m);
    const Termo cabeca = relocado(c.cabeca, c.celulasInicio, base);
    // On a failed head the choice set above, if there is one, already points to the next clause,
    // so returning false is enough to have it tried.
    if (!m.unifica(cabeca, meta)) return false;
    if (!difs_.empty() && !confereDifs()) return false;
    const Termo corpo = relocado(c.corpo, c.celulasInicio, base);
    // A fact has nothing more to run, so no node is made for its body.
    if (corpo != Monte::atomo(aTrue)) {
        // The body's goals are the clause's, the goals they call in turn theirs.
        const uint32_t chamadora = clausulaAtual_;
        // novoNo notes the current clause with each node, so the body's own clause is set just for
        // that call and the caller's put back.
        clausulaAtual_ = cs[i];
        continuacao_ = novoNo(corpo, continuacao_, altura);
        clausulaAtual_ = chamadora;
    }
    return true;
}

// Returns to the newest choice that still has something to offer and sets up its next branch.
// False means either that no choice is left or that the step limit was passed; the caller tells
// the two apart by the step count.
bool Resolvedor::retrocede() {
    while (!escolhas_.empty()) {
        Escolha& e = escolhas_.back();
        m.desfaz(e.marca);
        cortaNos(e.nos);
        difs_.resize(e.difs);
        continuacao_ = e.continuacao;
        capturaAtual_ = e.capturaSalva;
        switch (e.tipo) {
            // These two offer no branch of their own: one was switched off by a soft cut, the
            // other only marks a catch. They are dropped, and the search goes further back.
            case TipoEscolha::nula:
            case TipoEscolha::captura:
                escolhas_.pop_back();
                continue;
            case TipoEscolha::alternativa: {
                // Taken out of the entry before it is popped. The choice goes first because the
                // second branch is the last one.
                const Termo meta = e.meta;
                const uint32_t corte = e.corte;
                escolhas_.pop_back();
                continuacao_ = novoNo(meta, continuacao_, corte);
                return true;
            }
            case TipoEscolha::clausulas: {
                // Each resumed clause counts as a step too, so a search that does nothing but
                // retry clauses also runs into the limit.
                if (++passos_ > limitePassos) return false;
                const uint32_t altura = static_cast<uint32_t>(escolhas_.size() - 1);
                metaAtual_ = e.meta;
                // chama may pop or change the entry that e refers to, so e is not used after this
                // call. When it fails, the entry is either gone or has moved to a later clause,
                // and the loop therefore comes to an end.
                if (chama(e.meta, *e.predicado, e.proxima, altura)) return true;
                continue;
            }
        }
    }
    return false;
}

// Runs one goal. True means that it succeeded or was replaced by new nodes in front of the
// continuation, false that the search must go back. corte is the height of the choice stack that a
// cut standing directly in this goal returns to. The nodes built here are chained from the last
// goal to the first, as each needs the index of its successor.
bool Resolvedor::passo(Termo meta, uint32_t corte) {
    meta = m.desreferencia(meta);
    metaAtual_ = meta;
    corteAtual_ = corte;
    Functor f;
    Atomo nome;
    uint32_t aridade;
    switch (meta.etiqueta()) {
        case Etiqueta::ref:
            instanciacao();
        case Etiqueta::atomo:
            switch (meta.carga()) {
                case aTrue:
                    return true;
                case aFail:
                case aFalse:
                    return false;
                case aCorte:
                    // Drops the choices made since the clause was entered. The minimum matters
                    // because resize would otherwise add empty entries when the stack is already
                    // lower than that.
                    escolhas_.resize(std::min<size_t>(corte, escolhas_.size()));
                    return true;
                default:
                    break;
            }
            nome = static_cast<Atomo>(meta.carga());
            aridade = 0;
            f = m.atomos().functor(nome, 0);
            break;
        case Etiqueta::estrutura:
            f = m.functorDe(meta);
            nome = m.atomos().nomeDe(f);
            aridade = m.atomos().aridadeDe(f);
            break;
        default:
            tipo("callable", meta);
    }
    if (f == fVirgula_) {
        // The second goal is put in front of the continuation, then the first in front of that.
        // Both get the clause's own cut height, so a cut in either acts on the whole clause.
        continuacao_ =
            novoNo(m.argumento(meta, 0), novoNo(m.argumento(meta, 1), continuacao_, corte), corte);
        return true;
    }
    if (f == fOu_ || f == fBarra_) {
        const Termo esquerda = m.desreferencia(m.argumento(meta, 0));
        // Taken before the choice below is pushed, so that altura is the index of that choice.
        const uint32_t altura = static_cast<uint32_t>(escolhas_.size());
        empilhaEscolha(TipoEscolha::alternativa, m.argumento(meta, 1), corte);
        // If-then-else. With altura = 4 the else branch is choice 4 and the condition runs with
        // cut height 5, so a cut in it stays inside. When it succeeds, '$cut'(4) removes the else
        // branch and the condition's own choices, and the then branch follows with the clause's
        // cut height. When it fails, retreating reaches choice 4 and runs the else branch. For *->
        // the marker is '$softcut', which leaves the condition's choices in place.
        if (m.ehEstrutura(esquerda, fSe_) || m.ehEstrutura(esquerda, fSeSuave_)) {
            const Functor marca = m.ehEstrutura(esquerda, fSe_) ? fCorte_ : fSuave_;
            const uint32_t entao = novoNo(m.argumento(esquerda, 1), continuacao_, corte);
            const uint32_t corta =
                novoNo(m.estrutura(marca, {Monte::pequeno(altura)}), entao, corte);
            continuacao_ = novoNo(m.argumento(esquerda, 0), corta, altura + 1);
            return true;
        }
        continuacao_ = novoNo(esquerda, continuacao_, corte);
        return true;
    }
    if (f == fSe_) {
        // Without an else branch no choice is needed: a failing condition fails the whole
        // construct, and the cut back to altura keeps only its first solution.
        const uint32_t altura = static_cast<uint32_t>(escolhas_.size());
        const uint32_t entao = novoNo(m.argumento(meta, 1), continuacao_, corte);
        const uint32_t corta = novoNo(m.estrutura(fCorte_, {Monte::pequeno(altura)}), entao, corte);
        continuacao_ = novoNo(m.argumento(meta, 0), corta, altura);
        return true;
    }
    if (f == fSeSuave_) {
        // Like a conjunction, since all solutions of the condition are kept, except that a cut
        // inside the condition is local to it.
        const uint32_t altura = static_cast<uint32_t>(escolhas_.size());
        const uint32_t entao = novoNo(m.argumento(meta, 1), continuacao_, corte);
        continuacao_ = novoNo(m.argumento(meta, 0), entao, altura);
        return true;
    }
    if (f == fNao_ || (aridade == 1 && m.atomos().nome(nome) == "not")) {
        // Negation as a choice whose branch is true, followed by the goal, a cut and fail. If the
        // goal succeeds, the cut removes the branch and fail makes the negation fail. If it fails,
        // the retreat undoes its bindings and goes on with true.
        const uint32_t altura = static_cast<uint32_t>(escolhas_.size());
        empilhaEscolha(TipoEscolha::alternativa, Monte::atomo(aTrue), corte);
        const uint32_t falha = novoNo(Monte::atomo(aFail), continuacao_, corte);
        const uint32_t corta = novoNo(m.estrutura(fCorte_, {Monte::pequeno(altura)}), falha, corte);
        continuacao_ = novoNo(m.argumento(meta, 0), corta, altura + 1);
        return true;
    }
    if (f == fCaptura_) {
        // catch(G, C, R): G runs opaque to cut above a mark that an error raised inside it
        // comes back to.
        const uint32_t altura = static_cast<uint32_t>(escolhas_.size());
        empilhaEscolha(TipoEscolha::captura, meta, corte);
        // The catches form a chain through the choice stack: each remembers the one that was
        // active before it, and capturaAtual_ is the index of the innermost.
        escolhas_.back().capturaAnterior = capturaAtual_;
        capturaAtual_ = static_cast<int32_t>(altura);
        const uint32_t saida =
            novoNo(m.estrutura(fSaiCaptura_, {Monte::pequeno(altura)}), continuacao_, corte);
        continuacao_ = novoNo(m.argumento(meta, 0), saida, altura + 1);
        return true;
    }
    if (f == fSaiCaptura_) {
        // Out of G: errors from here on are not this catch's; with no choice left in G, its
        // mark goes.
        const size_t k = static_cast<size_t>(Monte::valorPequeno(m.argumento(meta, 0)));
        // The mark may be gone already, removed by a cut, and another choice may stand at its
        // index; both are tested before it is used.
        if (k < escolhas_.size() && escolhas_[k].tipo == TipoEscolha::captura) {
            // If the goal left choices, the mark stays below them. Each of those choices saved the
            // active catch when it was pushed, so backtracking into the goal makes this catch
            // active again.
            capturaAtual_ = escolhas_[k].capturaAnterior;
            if (k + 1 == escolhas_.size()) escolhas_.pop_back();
        }
        return true;
    }
    if (f == fCorte_) {
        escolhas_.resize(static_cast<size_t>(Monte::valorPequeno(m.argumento(meta, 0))));
        return true;
    }
    if (f == fSuave_) {
        // The entry is switched off where it stands. Removing it would shift the choices above it,
        // whose indices other nodes may hold.
        escolhas_[static_cast<size_t>(Monte::valorPequeno(m.argumento(meta, 0)))].tipo =
            TipoEscolha::nula;
        return true;
    }
    if ((aridade == 2 || aridade == 3) && nome == aPhrase_) {
        // phrase(G, L, R): G's body translated between L and R and called, its cut local.
        const Termo g = m.desreferencia(m.argumento(meta, 0));
        if (g.etiqueta() == Etiqueta::ref) instanciacao();
        const Termo lista = m.argumento(meta, 1);
        const Termo resto = aridade == 3 ? m.argumento(meta, 2) : Monte::atomo(aNil);
        // Each a list as far as it is bound at its top: [a|b] is taken, and fails.
        for (const Termo l : {lista, resto}) {
            const Termo t = m.desreferencia(l);
            if (t.etiqueta() != Etiqueta::ref && t != Monte::atomo(aNil) &&
                !m.ehEstrutura(t, m.atomos().functor(aLista, 2)))
                tipo("list", t);
        }
        Termo corpo;
        if (!traduzCorpo(m, g, lista, resto, corpo)) tipo("callable", g);
        // The current height as the cut height makes a cut in the grammar body end at phrase
        // itself.
        continuacao_ = novoNo(corpo, continuacao_, static_cast<uint32_t>(escolhas_.size()));
        return true;
    }
    if (nome == aCall && aridade >= 1) {
        Termo alvo = m.desreferencia(m.argumento(meta, 0));
        if (aridade > 1) {
            Atomo n;
            uint32_t a;
            if (alvo.etiqueta() == Etiqueta::ref) instanciacao();
            if (!m.indicador(alvo, n, a)) tipo("callable", alvo);
            // Appends the extra arguments to those the goal has: call(foo(a), b) builds foo/2 from
            // a = 1 and aridade = 2, with a at position 0 and b at position 1 + 1 - 1 = 1.
            const Termo nova = m.estrutura(m.atomos().functor(n, a + aridade - 1));
            for (uint32_t k = 0; k < a; ++k) m.argumento(nova, k) = m.argumento(alvo, k);
            for (uint32_t k = 1; k < aridade; ++k)
                m.argumento(nova, a + k - 1) = m.argumento(meta, k);
            alvo = nova;
        }
        if (alvo.etiqueta() == Etiqueta::ref) instanciacao();
        // As SWI-Prolog compiles the goal first, a body with a number in it fails whole.
        std::vector<Termo> partes{alvo};
        while (!partes.empty()) {
            const Termo p = m.desreferencia(partes.back());
            partes.pop_back();
            if (m.ehEstrutura(p, fVirgula_) || m.ehEstrutura(p, fOu_) || m.ehEstrutura(p, fSe_) ||
                m.ehEstrutura(p, fSeSuave_) || m.ehEstrutura(p, fBarra_)) {
                partes.push_back(m.argumento(p, 0));
                partes.push_back(m.argumento(p, 1));
            } else if (p.etiqueta() != Etiqueta::ref && p.etiqueta() != Etiqueta::atomo &&
                       p.etiqueta() != Etiqueta::estrutura) {
                tipo("callable", alvo);
            }
        }
        // The called goal gets the current height, so a cut inside it does not reach the clause
        // that contains the call.
        continuacao_ = novoNo(alvo, continuacao_, static_cast<uint32_t>(escolhas_.size()));
        return true;
    }
    const Destino& d = destino(f);
    if (d.embutido != nullptr) return d.embutido(*this, meta);
    // Neither built in nor in the program: the error names the predicate as Name/Arity.
    if (d.predicado == nullptr) {
        const Termo indicador = m.estrutura(m.atomos().functor(aBarraDiv, 2),
                                            {Monte::atomo(nome), Monte::pequeno(aridade)});
        lanca(m.estrutura(functor("existence_error", 2), {atomo("procedure"), indicador}));
    }
    return chama(meta, *d.predicado, 0, static_cast<uint32_t>(escolhas_.size()));
}

// Remembers for each functor number what it leads to, so a name is looked up once for each solver.
// conhecido separates "looked up and not found" from "not yet asked". The returned reference lasts
// only until a call with a larger functor makes the vector grow.
const Resolvedor::Destino& Resolvedor::destino(Functor f) {
    if (f >= destinos_.size()) destinos_.resize(f + 1);
    Destino& d = destinos_[f];
    if (!d.conhecido) {
        d.conhecido = true;
        const Atomos& a = m.atomos();
        // Built-ins are asked for first, so one of them wins over a clause of the same name and
        // arity.
        if (Embutido e = embutidoChamado(a.nome(a.nomeDe(f)), a.aridadeDe(f))) {
            d.embutido = e;
        } else {
            auto pred = programa.predicados.find(f);
            if (pred != programa.predicados.end()) d.predicado = &pred->second;
        }
    }
    return d;
}

size_t Resolvedor::memoriaUsada() const {
    // An estimate of what the run has added: the cells and trail since its start, its nodes and
    // choices, and what the outer runs already held. The trail can be shorter than at the start,
    // and the minimum keeps that difference from wrapping around.
    return memoriaAntes_ + (m.tamanho() - inicio_.celulas) * sizeof(Termo) +
           (m.tamanhoTrilha() - std::min(m.tamanhoTrilha(), inicio_.trilha)) * sizeof(uint32_t) +
           nos_.size() * sizeof(No) + clausulasDosNos_.size() * sizeof(uint32_t) +
           escolhas_.size() * sizeof(Escolha);
}

// Runs the goal and calls porSolucao at each solution, going on as long as it returns true.
// Whatever the outcome, the arena is set back to where it was, so the callback must copy what it
// wants to keep while it runs. The result tells whether the search was exhausted, stopped by the
// callback, ended by an error, or hit a limit.
Desfecho Resolvedor::resolve(Termo meta, const std::function<bool()>& porSolucao) {
    const Monte::Marca inicio = m.marca();
    inicio_ = inicio;
    // Before any choice of the run, so that backtracking never drops it.
    cadeiaB_ = m.novaVariavel();
    // Only the outermost run begins with an empty store of global variables; a nested run must
    // find those of the run around it.
    if (pai_ == nullptr) globais_.reset();
    capturas_.clear();
    // Node 0 is a placeholder, so that index 0 can stand for the empty continuation, where nothing
    // is left to run.
    nos_.assign(1, No{});
    clausulaAtual_ = semClausula;
    clausulaDoErro_ = semClausula;
    clausulasDosNos_.assign(rastreiaClausulas ? 1 : 0, semClausula);
    escolhas_.clear();
    difs_.clear();
    capturaAtual_ = -1;
    continuacao_ = novoNo(meta, 0, 0);
    metaAtual_ = meta;
    Desfecho desfecho = Desfecho::acabou;
    try {
        for (;;) {
            // Tested at the head of the loop for every way of using steps. That is why the places
            // below where retrocede gave up over the limit simply continue and let this build the
            // error.
            if (passos_ > limitePassos) {
                erro_ = {"limite",
                         "erro: a meta passou do limite de " + std::to_string(limitePassos) +
                             " passos: " +
                             escreveTermo(m, programa.operadores, meta, {.maximo = maximoCitado})};
                desfecho = Desfecho::limite;
                break;
            }
            // Looked at only when the step count is a multiple of 4096, which keeps the sum out of
            // the ordinary step.
            if ((passos_ & 0xFFF) == 0 && memoriaUsada() > limiteMemoria) {
                erro_ = {"limite",
                         "erro: a meta passou do limite de " + std::to_string(limiteMemoria >> 20) +
                             " MiB de memória: " +
                             escreveTermo(m, programa.operadores, meta, {.maximo = maximoCitado})};
                desfecho = Desfecho::limite;
                break;
            }
            // Nothing left to run means that a solution is found. For the next one the search goes
            // back as if this one had failed.
            if (continuacao_ == 0) {
                if (!porSolucao()) {
                    desfecho = Desfecho::parou;
                    break;
                }
                if (!retrocede()) {
                    if (passos_ > limitePassos) continue;
                    break;
                }
                continue;
            }
            // A copy, because passo adds nodes and the vector may move while the goal is being
            // run.
            const No n = nos_[continuacao_];
            if (rastreiaClausulas) clausulaAtual_ = clausulasDosNos_[continuacao_];
            // Moved on before the goal runs, so whatever passo puts in is placed in front of the
            // goals that follow.
            continuacao_ = n.proximo;
            ++passos_;
            // Noted to see whether the step bound anything: the dif pairs can only be violated by
            // a new binding, so they are checked again only when the trail has changed.
            const size_t trilha = m.tamanhoTrilha();
            bool certo;
            try {
                certo = passo(n.meta, n.corte);
            } catch (const Excecao& e) {
                // Without a matching catch the error goes on to the handler around the loop and
                // ends the run. A cyclic-term error is not of this type and goes there directly,
                // so no catch/3 sees it.
                if (!captura(e)) throw;
                continue;
            }
            if (certo && !difs_.empty() && m.tamanhoTrilha() != trilha) certo = confereDifs();
            if (!certo && !retrocede()) {
                if (passos_ > limitePassos) continue;
                break;
            }
        }
    } catch (const Excecao& e) {
        erro_ = e.erro;
        clausulaDoErro_ = clausulaAtual_;
        // A limit reached inside a nested run comes through as an exception with this formal text,
        // and is reported as a limit and not as an error of the program.
        desfecho = e.erro.formal == "limite" ? Desfecho::limite : Desfecho::erro;
        if (e.bola.v != 0) {
            // The ball is moved to an arena of its own, since the undoing below would take its
            // cells away. todas copies it from there when it passes the error on.
            bolaGuardada_ = std::make_unique<Monte>(m.atomos());
            bola_ = m.copiaPara(e.bola, *bolaGuardada_);
        }
    } catch (const ErroCiclico& e) {
        erro_ = {"cyclic_term", std::string("erro: ") + e.what()};
        clausulaDoErro_ = clausulaAtual_;
        desfecho = Desfecho::erro;
    }
    // Undoes all bindings and cells of the run in every outcome, errors included.
    m.desfaz(inicio);
    nos_.clear();
    clausulasDosNos_.clear();
    escolhas_.clear();
    difs_.clear();
    capturas_.clear();
    // The global variables end with the outermost run, so none of them carries over to the next
    // goal.
    if (pai_ == nullptr) globais_.reset();
    return desfecho;
}

}  // namespace prolog
