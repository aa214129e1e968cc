// The sentence side checked against SWI-Prolog's phrase/2 on random grammars of the whole DCG
// language it reads: compound terms, lists and operators (one declared by the file) in arguments,
// quoted atoms, a parse-tree argument, words anywhere in a body, [] and a variable as a word,
// nested alternatives, {} goals calling the file's facts and rules, =, \=, member/2 and
// arithmetic. For each sentence where Prolog's search ends, the count, the start goal's
// instances and their order must be Prolog's. Grammars with left recursion, where Prolog loops,
// are checked against Prolog run with a bound on the depth of its calls that no derivation of
// the sentence can reach. A sentence refused for a cyclic term must be one where Prolog's search
// makes one; where only Prolog raises (at a goal on a path the chart never runs), ours must be
// Prolog's with that goal failing. Skipped where swipl is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/prolog.h"
#include "apoio/roteiro.h"
#include "parse/analise.h"

namespace {

// The file's own predicates, which the goals call, and the operator it declares.
const std::string operador = ":- op(700, xfx, ===>).\n";
const std::string predicados =
    "lex(u, a).\nlex(v, b).\nlex(u, f(c)).\nlex(w, [a]).\n"
    "liga(X, Y) :- lex(_, X), Y = X.\nliga(a, 'Foo bar').\n"
    "dobra(X, X-X).\n";

struct Elemento {
    enum Tipo { categoria, palavras, meta, alternativa } tipo = meta;
    int32_t cat = 0;
    std::vector<std::string> argumentos;  // a category's, without the tree and the depth
    int arvore = -1;                      // the variable Tk of a category's tree
    std::string texto;                    // the words' list or the goal
    std::vector<std::vector<Elemento>> ramos;
    char separador = ';';
};

struct Regra {
    int32_t cat;
    std::vector<std::string> argumentos;
    std::vector<Elemento> corpo;
    std::string arvoreLexica;  // a lexical rule's tree: its words
};

struct Gerada {
    std::vector<std::string> nomes;
    std::vector<int> aridade;
    std::vector<Regra> regras;
    bool arvore = false;     // every category's first argument builds its parse tree
    bool recursiva = false;  // left recursion allowed: checked with a bound on depth
};

class Gerador {
public:
    explicit Gerador(std::mt19937& sorteio) : sorteio_(sorteio) {}

    int ate(int n) { return static_cast<int>(sorteio_() % static_cast<unsigned>(n)); }

    std::string termo(int profundidade) {
        static const std::vector<std::string> atomos = {
            "a", "b", "'Foo bar'", "'it''s'", "[]", "0", "1", "(a, b)", "(a :- W)", "(X ; b)"};
        static const std::vector<std::string> variaveis = {"X", "Y", "Z", "W", "_"};
        const int escolha = profundidade >= 2 ? ate(2) : ate(8);
        // An operator's operand in parentheses when it is itself an operator term.
        auto operando = [&]() {
            std::string t = termo(profundidade + 1);
            return operador_ ? "(" + t + ")" : t;
        };
        std::string t;
        switch (escolha) {
            case 0:
                t = atomos[ate(static_cast<int>(atomos.size()))];
                break;
            case 1:
                t = variaveis[ate(static_cast<int>(variaveis.size()))];
                break;
            case 2:
                t = "f(" + termo(profundidade + 1) + ")";
                break;
            case 3:
                t = "g(" + termo(profundidade + 1) + ", " + termo(profundidade + 1) + ")";
                break;
            case 4:
                t = "[" + termo(profundidade + 1);
                if (ate(2) == 1) t += ", " + termo(profundidade + 1);
                t += ate(2) == 0 ? "]" : " | " + variaveis[ate(4)] + "]";
                break;
            case 5: {
                static const std::vector<std::string> ops = {"-", "+", "=", "===>"};
                const std::string op = ops[ate(4)];
                const std::string a = operando();
                t = a + " " + op + " " + operando();
                break;
            }
            case 6:
                t = "s(s(" + variaveis[ate(4)] + "))";
                break;
            default:
                t = variaveis[ate(4)];
        }
        operador_ = escolha == 5;
        return t;
    }

    std::vector<std::string> argumentos(int aridade) {
        std::vector<std::string> a;
        for (int k = 0; k < aridade; ++k) a.push_back(termo(0));
        return a;
    }

    std::string meta() {
        static const std::vector<std::string> metas = {
            "X = f(Y)",      "X \\= a",         "member(X, [a, f(Y), 'Foo bar'])",
            "lex(W, X)",     "liga(X, Y)",      "dobra(X, Y)",
            "true",          "(X = a ; X = b)", "Y = [X|Z]",
            "member(Y, [])", "X = Y",           "member(X-Y, [a-b, b-W])",
            "Z is X + 1"};  // an error where X is unbound or not a number
        return metas[ate(static_cast<int>(metas.size()))];
    }

    Gerada g;
    int nfrase = 4, nlex = 3;
    int num = 0;  // the category counting in arithmetic
    std::vector<char> anulavel;
    int arvores = 0;  // tree variables of the rule being made

    // A daughter; borda: nothing consumed for sure before it, so in a grammar without left
    // recursion it must not call a phrase category up to c. consome: it consumes for sure.
    Elemento elemento(int32_t c, bool borda, int nivel, bool& consome) {
        Elemento e;
        const int escolha = ate(nivel == 0 ? 10 : 8);
        consome = false;
        if (escolha < 4) {
            e.tipo = Elemento::categoria;
            int32_t d;
            if (escolha == 3) {
                d = num;
            } else if (borda && !g.recursiva) {
                const int escolhas = (nfrase - c - 1) + nlex;
                d = ate(escolhas);
                d = d < nfrase - c - 1 ? c + 1 + d : nfrase + (d - (nfrase - c - 1));
            } else {
                d = ate(nfrase + nlex);
            }
            e.cat = d;
            e.argumentos = argumentos(g.aridade[d]);
            if (g.arvore) e.arvore = ++arvores;
            consome = d >= nfrase && !anulavel[d];
            if (d == num) {
                // Arithmetic on the count it binds, always bound there.
                static const std::vector<std::string> testes = {"N < 2", "N >= 1", "N =:= 1",
                                                                "K is N * 2 + 1", "N =\\= 0"};
                e.argumentos = {"N"};
                Elemento seq;
                seq.tipo = Elemento::alternativa;  // one branch: the call and its test
                Elemento teste;
                teste.tipo = Elemento::meta;
                teste.texto = testes[ate(static_cast<int>(testes.size()))];
                seq.ramos = {{e, teste}};
                return seq;
            }
            return e;
        }
        if (escolha < 6) {
            e.tipo = Elemento::palavras;
            static const std::vector<std::string> listas = {"[u]", "[v]",    "[w]", "[u, v]",
                                                            "[W]", "[v, W]", "[]",  "[w, u, v]"};
            e.texto = listas[ate(g.recursiva ? 6 : 8)];
            if (g.recursiva && e.texto == "[]") e.texto = "[u]";
            consome = e.texto != "[]";
            return e;
        }
        if (escolha < 8 || nivel >= 2) {
            e.tipo = Elemento::meta;
            e.texto = meta();
            return e;
        }
        e.tipo = Elemento::alternativa;
        e.separador = ate(2) == 0 ? ';' : '|';
        consome = true;
        for (int r = 0, ramos = 2 + ate(2); r < ramos; ++r) {
            std::vector<Elemento> ramo;
            bool b = borda, consomeRamo = false;
            for (int k = 0, n = 1 + ate(2); k < n || (g.recursiva && !consomeRamo); ++k) {
                bool c1;
                ramo.push_back(elemento(c, b, nivel + 1, c1));
                if (c1) b = false, consomeRamo = true;
            }
            consome = consome && consomeRamo;
            e.ramos.push_back(ramo);
        }
        return e;
    }

    Gerada gera(bool recursiva) {
        g = {};
        g.recursiva = recursiva;
        g.arvore = ate(2) == 0;
        num = nfrase + nlex;
        for (int c = 0; c < nfrase; ++c) g.nomes.push_back("p" + std::to_string(c));
        for (int l = 0; l < nlex; ++l) g.nomes.push_back("l" + std::to_string(l));
        g.nomes.push_back("num");
        for (int c = 0; c < nfrase + nlex; ++c) g.aridade.push_back(ate(3));
        g.aridade.push_back(1);
        anulavel.assign(g.nomes.size(), 0);
        if (!recursiva) anulavel[nfrase + nlex - 1] = ate(2) == 0;
        for (int32_t c = 0; c < nfrase; ++c) {
            for (int r = 0, regras = 1 + ate(3); r < regras; ++r) {
                Regra regra{c, argumentos(g.aridade[c]), {}, {}};
                arvores = 0;
                bool borda = true;
                int consumidas = 0;
                // With left recursion, every rule consumes two things for sure or is a word, so
                // that no derivation of n words is deeper than n + 2.
                const int filhas = recursiva ? 2 + ate(2) : 1 + ate(3);
                if (recursiva && r == 0 && ate(2) == 0) {
                    Elemento e;
                    e.tipo = Elemento::categoria;
                    e.cat = c;
                    e.argumentos = argumentos(g.aridade[c]);
                    if (g.arvore) e.arvore = ++arvores;
                    regra.corpo.push_back(e);
                }
                for (int f = 0; f < filhas || (recursiva && consumidas < 2); ++f) {
                    bool consome;
                    Elemento e = elemento(c, borda, 0, consome);
                    if (recursiva && e.tipo == Elemento::categoria && e.cat < nfrase)
                        consome = true;
                    if (consome) borda = false, ++consumidas;
                    regra.corpo.push_back(e);
                    if (recursiva && f >= 8) break;
                }
                if (recursiva && consumidas < 2) {
                    Elemento e;
                    e.tipo = Elemento::palavras;
                    e.texto = "[v, w]";
                    regra.corpo.push_back(e);
                }
                g.regras.push_back(regra);
                if (ate(6) == 0) g.regras.push_back(regra);  // written twice: two parses
            }
        }
        static const std::vector<std::string> palavras = {"u", "v", "w"};
        for (int l = 0; l < nlex; ++l) {
            const int32_t c = nfrase + l;
            for (const std::string& w : palavras)
                if (ate(2) == 0) {
                    Regra regra{c, argumentos(g.aridade[c]), {}, w};
                    Elemento e;
                    e.tipo = Elemento::palavras;
                    e.texto = "[" + w + "]";
                    regra.corpo.push_back(e);
                    g.regras.push_back(regra);
                }
            if (ate(3) == 0) {  // the lexicon looked up in the file's facts
                Regra regra{c, {}, {}, "W"};
                for (int k = 0; k < g.aridade[c]; ++k)
                    regra.argumentos.push_back(k == 0 ? "X" : "_");
                Elemento w, busca;
                w.tipo = Elemento::palavras;
                w.texto = "[W]";
                busca.tipo = Elemento::meta;
                busca.texto = g.aridade[c] > 0 ? "lex(W, X)" : "lex(W, _)";
                regra.corpo = {w, busca};
                g.regras.push_back(regra);
            }
            if (anulavel[c]) {
                Regra regra{c, argumentos(g.aridade[c]), {}, "[]"};
                Elemento e;
                e.tipo = Elemento::palavras;
                e.texto = "[]";
                regra.corpo.push_back(e);
                g.regras.push_back(regra);
            }
        }
        {
            Regra zero{num, {"0"}, {}, "u"};
            Elemento u;
            u.tipo = Elemento::palavras;
            u.texto = "[u]";
            zero.corpo = {u};
            g.regras.push_back(zero);
            Regra mais{num, {"N"}, {}, {}};
            Elemento v, m, soma;
            v.tipo = Elemento::palavras;
            v.texto = "[v]";
            m.tipo = Elemento::categoria;
            m.cat = num;
            m.argumentos = {"M"};
            if (g.arvore) m.arvore = 1;
            soma.tipo = Elemento::meta;
            soma.texto = "N is M + 1";
            mais.corpo = {v, m, soma};
            g.regras.push_back(mais);
        }
        return g;
    }

private:
    std::mt19937& sorteio_;
    bool operador_ = false;  // the last term made is an operator term
};

// The grammar as text; with limitada, every category has a last argument bounding the depth of
// the calls under it. For swipl, the goal that may raise an error calls soma/2, which can be
// told to fail instead.
std::string texto(const Gerada& g, bool limitada, bool paraProlog) {
    auto chamada = [&](int32_t c, int arvore, const std::string& arvoreTexto,
                       const std::vector<std::string>& args, const std::string& profundidade) {
        std::vector<std::string> todos;
        if (g.arvore) todos.push_back(arvore >= 0 ? "T" + std::to_string(arvore) : arvoreTexto);
        todos.insert(todos.end(), args.begin(), args.end());
        if (limitada) todos.push_back(profundidade);
        std::string t = g.nomes[static_cast<size_t>(c)];
        if (todos.empty()) return t;
        t += "(";
        for (size_t k = 0; k < todos.size(); ++k) t += (k > 0 ? ", " : "") + todos[k];
        return t + ")";
    };
    std::function<std::string(const std::vector<Elemento>&)> corpo;
    auto elemento = [&](const Elemento& e) -> std::string {
        switch (e.tipo) {
            case Elemento::categoria:
                return chamada(e.cat, e.arvore, "", e.argumentos, "D1");
            case Elemento::palavras:
                return e.texto;
            case Elemento::meta:
                return paraProlog && e.texto == "Z is X + 1" ? "{soma(Z, X)}" : "{" + e.texto + "}";
            case Elemento::alternativa: {
                std::string t = "(";
                for (size_t r = 0; r < e.ramos.size(); ++r)
                    t += (r > 0 ? std::string(" ") + e.separador + " " : "") + corpo(e.ramos[r]);
                return t + ")";
            }
        }
        return "";
    };
    corpo = [&](const std::vector<Elemento>& elementos) {
        std::string t;
        for (size_t k = 0; k < elementos.size(); ++k)
            t += (k > 0 ? ", " : "") + elemento(elementos[k]);
        return t;
    };
    // The tree variables of a body, in order, alternatives' included.
    std::function<void(const std::vector<Elemento>&, std::vector<int>&)> arvores;
    arvores = [&](const std::vector<Elemento>& elementos, std::vector<int>& saida) {
        for (const Elemento& e : elementos) {
            if (e.tipo == Elemento::categoria && e.arvore >= 0) saida.push_back(e.arvore);
            for (const std::vector<Elemento>& ramo : e.ramos) arvores(ramo, saida);
        }
    };
    std::string saida = operador;
    for (const Regra& r : g.regras) {
        std::string arvore = g.nomes[static_cast<size_t>(r.cat)];
        if (!r.arvoreLexica.empty()) {
            arvore += "(" + r.arvoreLexica + ")";
        } else {
            std::vector<int> filhas;
            arvores(r.corpo, filhas);
            for (size_t k = 0; k < filhas.size(); ++k)
                arvore += (k > 0 ? ", T" : "(T") + std::to_string(filhas[k]);
            if (!filhas.empty()) arvore += ")";
        }
        saida += chamada(r.cat, -1, arvore, r.argumentos, "D") + " --> ";
        if (limitada) saida += "{D > 0, D1 is D - 1}, ";
        saida += corpo(r.corpo) + ".\n";
    }
    return saida + predicados;
}

// What swipl says of each sentence: "limite" where its search did not end within the bound of
// inferences, "erro" for an error, else the count and the start goal's instances as
// lines "S\t" + each argument written by writeq (unbound variables _1, _2, ... by first
// appearance), in the order phrase/2 finds them (at most 60).
struct DitoProlog {
    std::vector<std::string> frase;
    std::string estado;
    std::vector<std::string> instancias;
    bool ciclica = false;         // its search makes a cyclic term
    bool ciclicaIncerta = false;  // the check did not end
    std::string seguro;           // after an error, the count where the goals that raise fail
};

// gramatica: the text swipl consults; the start is p0 with aridade arguments (and the depth's
// last one when limitada).
std::vector<DitoProlog> perguntaProlog(const std::string& gramatica, int aridade, bool limitada,
                                       const std::vector<std::vector<std::string>>& frases,
                                       const PastaTemporaria& pasta) {
    std::string programa = ":- style_check(-singleton).\n:- style_check(-discontiguous).\n";
    programa += gramatica;
    programa +=
        "nomeia([], _, []).\n"
        "nomeia([V|Vs], I, [N=V|Ns]) :- atom_concat('_', I, N), I1 is I + 1, nomeia(Vs, I1, Ns).\n"
        "escreve(As) :- term_variables(As, Vs), nomeia(Vs, 1, Ns), write('S'),\n"
        "    forall(member(A, As), (write('\\t'),\n"
        "        write_term(A, [quoted(true), variable_names(Ns), priority(999)]))), nl.\n"
        "objetivo(W, As, G) :- length(As, " +
        std::to_string(aridade) + "), G0 =.. [p0|As], " +
        (limitada ? "length(W, L), D0 is L + 2, G0 =.. L0, append(L0, [D0], L1), G =.. L1"
                  : "G = G0") +
        ".\n"
        "conta(G, W, As, R, N, Todas) :- catch(call_with_inference_limit((aggregate_all(count,\n"
        "    phrase(G, W), N), findall(As, limit(60, phrase(G, W)), Todas)), 400000, R), _,\n"
        "    R = erro).\n"
        ":- nb_setval(seguro, false).\n"
        "soma(Z, X) :- nb_getval(seguro, true) -> catch(Z is X + 1, _, fail) ; Z is X + 1.\n"
        // After an error, the count again with soma/2 failing where it raised: "E" + the count.
        "frase(W) :- atomic_list_concat(W, ' ', T), write('W'), write(T), nl, objetivo(W, As, G),\n"
        "    conta(G, W, As, R, N, Todas),\n"
        "    (R == erro -> writeln(erro), nb_setval(seguro, true), conta(G, W, As, R2, N2, T2),\n"
        "        nb_setval(seguro, false),\n"
        "        (memberchk(R2, [erro, inference_limit_exceeded]) -> true\n"
        "        ; write('E'), writeln(N2), forall(member(As, T2), escreve(As)))\n"
        "    ; R == inference_limit_exceeded -> writeln(limite)\n"
        "    ; writeln(N), forall(member(As, Todas), escreve(As)), ciclica(G, W)), writeln('F').\n"
        // Whether the search makes a cyclic term, which the occurs check turns into an error:
        // "C", or "?" where the check, whose cost can double with each level of a term's sharing,
        // did not end in time.
        "ciclica(G, W) :- set_prolog_flag(occurs_check, error),\n"
        "    catch(call_with_time_limit(0.5, call_with_inference_limit(\n"
        "        aggregate_all(count, phrase(G, W), _), 400000, R)), E, true),\n"
        "    set_prolog_flag(occurs_check, false),\n"
        "    (nonvar(E), E = error(occurs_check(_, _), _) -> writeln('C')\n"
        "    ; (nonvar(E) ; R == inference_limit_exceeded) -> writeln('?') ; true).\n"
        // Besides the random sentences, some the grammar derives, up to 5 words.
        "palavra(u).\npalavra(v).\npalavra(w).\n"
        "gerada(W) :- between(1, 5, L), length(W, L), objetivo(W, _, G), phrase(G, W),\n"
        "    maplist(palavra, W).\n"
        // The bound is on the whole search, keeping what it found before: one on each solution
        // would let a grammar with many take long.
        "geradas(Es) :- nb_setval(seguro, true), nb_setval(achadas, []),\n"
        "    catch(call_with_inference_limit(forall(limit(300, gerada(W)),\n"
        "        (nb_getval(achadas, L), nb_setval(achadas, [W|L]))), 2000000, _), _, true),\n"
        "    nb_getval(achadas, Ws0),\n"
        "    nb_setval(seguro, false), include(ground, Ws0, Ws1), sort(Ws1, Ws), length(Ws, N),\n"
        "    (N =< 8 -> Es = Ws ; findall(E, (between(0, 7, I), K is I * N // 8, nth0(K, Ws, E)), "
        "Es)).\n"
        "main :- geradas(Gs), append([";
    for (size_t k = 0; k < frases.size(); ++k) {
        programa += k > 0 ? ",[" : "[";
        for (size_t w = 0; w < frases[k].size(); ++w) programa += (w > 0 ? "," : "") + frases[k][w];
        programa += "]";
    }
    programa += "], Gs, Todas), forall(member(W, Todas), frase(W)).\n";
    // swipl 9.0 can deadlock in its halt cleanup once call_with_time_limit has run (the main
    // thread waits in PL_cleanup on a mutex of the alarm library), and halt(abort) still runs that
    // cleanup: once all is written and flushed, the process kills itself, which runs none. The
    // marker tells a finished run from one that stalled past the bound.
    programa +=
        ":- use_module(library(process)).\n"
        "corre :- (catch(main, E, print_message(error, E)) -> true ; true),\n"
        "    writeln('#pronto'), flush_output, current_prolog_flag(pid, P), process_kill(P, "
        "kill).\n";
    escreveArquivo(pasta / "g.pl", programa);
    std::optional<std::string> lida =
        saidaDe("ulimit -c 0; timeout -k 5 300 swipl -q -g corre " + pasta / "g.pl" + " 2>&1");
    if (lida) {
        const size_t fim = lida->rfind("#pronto\n");
        if (fim == std::string::npos)
            ADD_FAILURE() << "swipl did not finish\n" << programa;
        else
            lida->erase(fim);
    }
    std::vector<DitoProlog> ditos;
    if (!lida) return ditos;
    std::istringstream linhas(*lida);
    std::string linha;
    DitoProlog atual;
    bool dentro = false;
    while (std::getline(linhas, linha)) {
        if (linha == "C") {
            atual.ciclica = true;
        } else if (linha == "?") {
            atual.ciclicaIncerta = true;
        } else if (!dentro && linha.rfind("W", 0) == 0) {
            atual = DitoProlog{};
            atual.frase = separaPalavras(linha.substr(1));
        } else if (!dentro) {
            atual.estado = linha;
            dentro = true;
        } else if (linha == "F") {
            ditos.push_back(atual);
            dentro = false;
        } else if (linha.rfind("E", 0) == 0) {
            atual.seguro = linha.substr(1);
        } else if (linha.rfind("S", 0) == 0) {
            atual.instancias.push_back(linha.substr(1));
        } else {
            ADD_FAILURE() << "swipl: " << linha << "\n" << programa;
        }
    }
    EXPECT_GE(ditos.size(), frases.size()) << *lida << "\n" << programa;
    return ditos;
}

// Ours, in the same form: the root's arguments of each tree, each after a tab.
std::vector<std::string> instancias(const Analise& analise, size_t maximo) {
    std::vector<std::string> saida;
    CursorArvores cursor = analise.arvores();
    Arvore arvore;
    while (saida.size() < maximo && cursor.proxima(arvore)) {
        std::string s;
        for (const std::string& a : arvore.nos[0].argumentos) s += "\t" + a;
        saida.push_back(s);
    }
    return saida;
}

struct Resumo {
    int comparadas = 0, comAnalise = 0, ambiguas = 0, puladas = 0, ciclicas = 0;
    int erros = 0, errosSoProlog = 0;
};

// Ours against what swipl said, sentence by sentence; with emQualquerOrdem, the instances as a
// multiset.
void comparaFrases(const std::string& nosso, int aridade, const std::vector<DitoProlog>& ditos,
                   bool emQualquerOrdem, Resumo& resumo) {
    SCOPED_TRACE(nosso);
    DialogosRoteiro d;
    std::optional<GramaticaFrases> carregada = carregaGramaticaDeBytes(nosso, "g.pl", d);
    ASSERT_TRUE(carregada.has_value()) << ::testing::PrintToString(d.textosFalhas());
    // Asked for by name, as --start does: a grammar whose first rule has words alone starts at
    // its first phrase rule.
    const int32_t inicial = categoriaPedida(*carregada, "p0/" + std::to_string(aridade));
    ASSERT_GE(inicial, 0);
    Analisador analisador(*carregada, inicial);
    for (const DitoProlog& dito : ditos) {
        SCOPED_TRACE("frase: " + juntaPalavras(dito.frase));
        if (dito.estado == "limite") {
            ++resumo.puladas;
            continue;
        }
        Analise analise(analisador, dito.frase);
        ++resumo.comparadas;
        std::string esperado = dito.estado;
        if (dito.estado == "erro") {
            if (!analise.erro().empty()) {
                ++resumo.erros;
                continue;
            }
            // Prolog raises at any goal its search reaches, on a path that fails later too, and
            // so must ours where Prolog's search ends (errosSoProlog is 0 there). Under a bound
            // on depth, where Prolog's own search would loop before the goal, ours may not get
            // there either: then ours must be Prolog's with the goals that raised failing.
            ++resumo.errosSoProlog;
            if (dito.seguro.empty()) continue;
            esperado = dito.seguro;
        }
        // A binding that makes a cyclic term may be refused, where Prolog goes on with it.
        if (analise.erro().find("termo c\xED"
                                "clico") != std::string::npos) {
            EXPECT_TRUE(dito.ciclica || dito.ciclicaIncerta) << analise.erro();
            ++resumo.ciclicas;
            continue;
        }
        EXPECT_EQ(analise.erro(), "");
        EXPECT_EQ(escreveContagem(analise.contagem()), esperado);
        std::vector<std::string> nossas = instancias(analise, 60);
        std::vector<std::string> deles = dito.instancias;
        if (emQualquerOrdem) {
            if (deles.size() == 60) continue;
            std::sort(nossas.begin(), nossas.end());
            std::sort(deles.begin(), deles.end());
        }
        EXPECT_EQ(nossas, deles);
        if (esperado != "0") ++resumo.comAnalise;
        if (esperado.size() > 1 || esperado > "1") ++resumo.ambiguas;
    }
}

void comparaGramaticas(uint32_t semente, int gramaticas, bool recursiva, Resumo& resumo) {
    std::mt19937 sorteio(semente);
    Gerador gerador(sorteio);
    PastaTemporaria pasta;
    for (int n = 0; n < gramaticas; ++n) {
        const Gerada g = gerador.gera(recursiva);
        std::vector<std::vector<std::string>> frases = {{}};
        static const std::vector<std::string> palavras = {"u", "v", "w"};
        for (int tamanho = 1; tamanho <= 5; ++tamanho)
            for (int k = 0; k < 3; ++k) {
                std::vector<std::string> f;
                for (int w = 0; w < tamanho; ++w) f.push_back(palavras[sorteio() % 3]);
                frases.push_back(f);
            }
        // Every category declared, so that one with no rule fails, where Prolog would raise an
        // existence error; ours after the rules, which keep their numbers.
        std::string consultado, nosso;
        for (size_t c = 0; c < g.nomes.size(); ++c) {
            const int propria = g.aridade[c] + (g.arvore ? 1 : 0);
            consultado += ":- dynamic " + g.nomes[c] + "/" +
                          std::to_string(propria + (recursiva ? 1 : 0) + 2) + ".\n";
            nosso += ":- dynamic " + g.nomes[c] + "/" + std::to_string(propria + 2) + ".\n";
        }
        const int aridade = g.aridade[0] + (g.arvore ? 1 : 0);
        const std::vector<DitoProlog> ditos = perguntaProlog(consultado + texto(g, recursiva, true),
                                                             aridade, recursiva, frases, pasta);
        ASSERT_GE(ditos.size(), frases.size());
        // Prolog's order under the bound on depth is the bounded search's, not one of its own.
        comparaFrases(texto(g, false, false) + nosso, aridade, ditos, recursiva, resumo);
    }
}

// One grammar against Prolog on its sentences, paraProlog as Prolog consults it and nosso as ours
// reads it: every sentence compared, some with a parse.
void comparaComProlog(const std::string& paraProlog, const std::string& nosso, int aridade,
                      bool limitada, const std::vector<std::string>& textos,
                      PastaTemporaria& pasta) {
    std::vector<std::vector<std::string>> frases;
    for (const std::string& f : textos) frases.push_back(separaPalavras(f));
    const std::vector<DitoProlog> ditos =
        perguntaProlog(paraProlog, aridade, limitada, frases, pasta);
    ASSERT_GE(ditos.size(), frases.size());
    Resumo resumo;
    comparaFrases(nosso, aridade, ditos, limitada, resumo);
    EXPECT_EQ(resumo.puladas + resumo.ciclicas, 0);
    EXPECT_GT(resumo.comAnalise, 0);
}

void relata(const Resumo& resumo) {
    std::printf(
        "comparadas %d, com análise %d, ambíguas %d, puladas %d, cíclicas %d, erros %d (e %d só "
        "no Prolog)\n",
        resumo.comparadas, resumo.comAnalise, resumo.ambiguas, resumo.puladas, resumo.ciclicas,
        resumo.erros, resumo.errosSoProlog);
}

}  // namespace

TEST(prologGeral, comoPhraseSemRecursaoEsquerda) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    Resumo resumo;
    comparaGramaticas(20261226, 240, false, resumo);
    relata(resumo);
    // Every error Prolog raised, ours too; the goals must raise often enough for this to bite.
    EXPECT_EQ(resumo.errosSoProlog, 0);
    EXPECT_GT(resumo.erros, resumo.comparadas / 20);
    // The generator must give sentences with parses, and ambiguous ones, for the test to bite.
    EXPECT_GT(resumo.comAnalise, resumo.comparadas / 10);
    EXPECT_GT(resumo.ambiguas, resumo.comparadas / 20);
    EXPECT_LT(resumo.puladas, resumo.comparadas / 10);
}

TEST(prologGeral, recursaoEsquerdaComoBuscaLimitada) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    Resumo resumo;
    comparaGramaticas(7, 80, true, resumo);
    relata(resumo);
    EXPECT_GT(resumo.comAnalise, resumo.comparadas / 10);
    EXPECT_GT(resumo.ambiguas, resumo.comparadas / 20);
}

// One grammar for each construct, and the faults the random grammars found, reduced: the
// counts, instances and their order must be phrase/2's on each sentence.
TEST(prologGeral, cadaConstrucaoComoPhrase) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    struct Caso {
        std::string nome, gramatica;
        int aridade;
        std::vector<std::string> frases;
    };
    const std::vector<Caso> casos = {
        {"árvore como argumento",
         "p0(s(A, B)) --> n(A), v(B).\nn(n(W)) --> [W], {lex(W, n)}.\nv(v(W)) --> [W], {lex(W, "
         "v)}.\nlex(u, n).\nlex(v, v).\nlex(w, n).\nlex(w, v).\n",
         1,
         {"u v", "w w", "u w", "v u"}},
        {"listas e operadores",
         "p0([X|Y] - Z, X = Y) --> a(X), b(Y, Z).\na(f(1)) --> [u].\na(1 + 2) --> [u].\nb([a, "
         "b], [_]) --> [v].\nb(T, T) --> [v].\n",
         2,
         {"u v", "u"}},
        {"operador declarado e átomos entre aspas",
         ":- op(700, xfx, ===>).\np0(X ===> 'it''s') --> [u], q(X).\nq('Foo bar') --> [v].\nq(a "
         "===> b) --> [v].\nq('\\n') --> [w].\n",
         1,
         {"u v", "u w"}},
        {"palavras em qualquer lugar",
         "p0 --> [u, v], q, [w].\nq --> [].\nq --> [v].\nq --> [v, v], [].\n",
         0,
         {"u v w", "u v v w", "u v v v w", "u w"}},
        {"variável como palavra",
         "p0(X) --> [X].\np0(f(X, Y)) --> [X, Y].\np0(X) --> [X, X].\n",
         1,
         {"u", "u u", "u v"}},
        {"alternativas aninhadas",
         "p0(T) --> ([u], {T = a} ; ([v] | [v], [w]), {T = b} | [], {T = c}), [w].\n",
         1,
         {"u w", "v w", "v w w", "w"}},
        {"metas: member, \\= e =",
         "p0(X, Y) --> [u], {member(X, [a, b, c]), X \\= b}, {Y = g(X)}.\n",
         2,
         {"u"}},
        {"aritmética",
         "p0(N) --> c(N), {N >= 1}.\nc(0) --> [].\nc(N) --> [u], c(M), {N is M + 1}.\n",
         1,
         {"", "u", "u u u"}},
        {"predicado com regras",
         "p0(Y) --> [W], {anc(W, Y)}.\nanc(X, Y) :- pai(X, Y).\nanc(X, Y) :- pai(X, Z), anc(Z, "
         "Y).\npai(u, v).\npai(v, w).\npai(u, w).\n",
         1,
         {"u", "v", "w"}},
        // An argument above 999 in parentheses, as writeq writes it inside its compound.
        {"argumento acima de 999", "p0(X, Y) --> [u], {X = (a, b), Y = (a :- b ; c)}.\n", 2, {"u"}},
        // call//N on a nonterminal that only the parse binds: an atom, and a compound whose
        // arguments come before the call's own.
        {"call//N com o não terminal ligado na análise",
         "p0(L) --> lista(q, L).\np0(L) --> [z], r(s(k), L).\nlista(P, [X|Xs]) --> call(P, X), "
         "resto(P, Xs).\nresto(P, [X|Xs]) --> [e], call(P, X), resto(P, Xs).\nresto(_, []) --> "
         "[].\nq(a(W)) --> [W], {member(W, [u, v])}.\nq(b) --> [w].\nr(G, X) --> call(G, X).\n"
         "s(K, t(K, W)) --> [W].\ns(_, z) --> [u].\n",
         1,
         {"u", "u e w", "w e v e u", "u w", "e", "z u", "z w"}},
        // One call whose solutions push words back and do not, in the order of its clauses:
        // the parse takes them in two variants of the rule, Prolog in clause order.
        {"devolução e não devolução na mesma chamada",
         "p0(N) --> a(N), b.\na(1) --> [x].\na(2), [y] --> [x].\na(3) --> [x].\nb --> [y].\n"
         "b --> [].\n",
         1,
         {"x", "x y"}},
        {"devolução sob outra chamada, com as soluções de uma meta",
         "p0(N-M) --> c(N), d(M).\nc(N) --> a(N).\nc(0) --> [x], [y].\na(1) --> [x].\na(2), "
         "[y] --> [x].\na(3) --> [x].\nd(M) --> [y], {member(M, [p, q])}.\nd(z) --> [].\n",
         1,
         {"x", "x y"}},
        // Two empty daughters at one place: the second is not a cycle of the first.
        {"duas filhas vazias no mesmo lugar",
         "p0(p(L)) --> p(L), [u].\np([A, B]) --> l(A), l(B).\nl(x) --> [].\nl(y) --> [].\n",
         1,
         {"u"}},
    };
    PastaTemporaria pasta;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        comparaComProlog(caso.gramatica, caso.gramatica, caso.aridade, false, caso.frases, pasta);
    }
}

// Left recursion with terms that grow, where Prolog loops: the count and the instances must be
// what Prolog finds with a bound on the depth of its calls (each call consumes a word or has a
// sibling that does, so no derivation of n words is deeper than n + 2).
TEST(prologGeral, recursaoEsquerdaComTermosQueCrescem) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    struct Caso {
        std::string nosso, limitada;
        int aridade;
        std::vector<std::string> frases;
    };
    const std::string passo = "{D > 0, D1 is D - 1}, ";
    const std::vector<Caso> casos = {
        {"p0(N) --> p0(M), [u], {N is M + 1}.\np0(0) --> [u].\n",
         "p0(N, D) --> " + passo + "p0(M, D1), [u], {N is M + 1}.\np0(0, D) --> [u].\n",
         1,
         {"u", "u u u u", "u v"}},
        {"p0([W|L]) --> p0(L), [W].\np0([]) --> [].\n",
         "p0([W|L], D) --> " + passo + "p0(L, D1), [W].\np0([], D) --> [].\n",
         1,
         {"", "u v w", "w w"}},
        {"p0(b(T1, T2)) --> p0(T1), p0(T2).\np0(s(X)) --> p0(X), [v].\np0(u) --> [u].\n",
         "p0(b(T1, T2), D) --> " + passo + "p0(T1, D1), p0(T2, D1).\np0(s(X), D) --> " + passo +
             "p0(X, D1), [v].\np0(u, D) --> [u].\n",
         1,
         {"u u u", "u v u v", "u u u u"}},
        {"p0(L) --> p0(L0), [W], {append(L0, [W], L)}.\np0([]) --> [].\n",
         "p0(L, D) --> " + passo + "p0(L0, D1), [W], {append(L0, [W], L)}.\np0([], D) --> [].\n",
         1,
         {"u v w", "u"}},
    };
    PastaTemporaria pasta;
    for (const Caso& caso : casos) {
        comparaComProlog(caso.limitada, caso.nosso, caso.aridade, true, caso.frases, pasta);
    }
}

// A binding that makes a cyclic term (X = f(X) through a daughter's head) is refused, and the
// message names the rule whose terms met it, as a goal's error does; Prolog's own search makes
// the same term there.
TEST(prologGeral, termoCiclicoNomeiaARegra) {
    const std::string texto = "p0 --> [w], q(X, X), [v].\nq(Y, f(Y)) --> [u].\n";
    DialogosRoteiro d;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(texto, "g.pl", d);
    ASSERT_TRUE(g.has_value());
    Analisador analisador(*g);
    Analise analise(analisador, {"w", "u", "v"});
    EXPECT_EQ(analise.erro(),
              "g.pl:1: um termo c\xED"
              "clico n\xE3o pode ser comparado nem copiado, na regra p0 --> "
              "[w], q(X, X), [v].");
    EXPECT_FALSE(analise.temAnalise());
    if (!temSwipl()) return;
    PastaTemporaria pasta;
    const std::vector<DitoProlog> ditos = perguntaProlog(texto, 0, false, {{"w", "u", "v"}}, pasta);
    ASSERT_GE(ditos.size(), 1u);
    EXPECT_TRUE(ditos[0].ciclica);
}

TEST(prologGeral, rotulosDeUmaArvoreAteUmMilhaoDeCelulas) {
    // Each node of a parse-tree list holds its subtree's term, so the labels grow with the
    // square of the words: past a million cells for the tree an argument is written "...".
    // l-node k of n holds l(x, ...) with n - k l's, 2 (n - k) cells; an x-node's x, one.
    const std::string texto = "l(l(X, T)) --> x(X), l(T).\nl(l(X)) --> x(X).\nx(x) --> [a].\n";
    DialogosRoteiro d;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(texto, "g.pl", d);
    ASSERT_TRUE(g.has_value());
    Analisador analisador(*g);
    const int n = 1200;
    Analise analise(analisador, std::vector<std::string>(n, "a"));
    CursorArvores cursor = analise.arvores();
    Arvore arvore;
    ASSERT_TRUE(cursor.proxima(arvore));
    const auto termo = [](int ls) {
        std::string t = "l(x)";
        for (int k = 1; k < ls; ++k) t = "l(x," + t + ")";
        return t;
    };
    size_t orcamento = 1'000'000, escritos = 0, cortados = 0;
    int fundo = 0;
    for (const NoArvore& no : arvore.nos) {
        if (no.ehPalavra) continue;
        ASSERT_EQ(no.argumentos.size(), 1u);
        const size_t celulas = no.categoria == "l" ? 2 * static_cast<size_t>(n - fundo) : 1;
        if (celulas >= orcamento) {
            orcamento = 0;
            EXPECT_EQ(no.argumentos[0], "...");
            ++cortados;
        } else {
            orcamento -= celulas;
            EXPECT_EQ(no.argumentos[0], no.categoria == "l" ? termo(n - fundo) : "x") << fundo;
            ++escritos;
        }
        if (no.categoria == "l") ++fundo;
    }
    // Both sides of the bound are met.
    EXPECT_GT(escritos, 400u);
    EXPECT_GT(cortados, 400u);
}
