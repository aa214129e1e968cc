#include "prolog/programa.h"

#include "prolog/escrita.h"

namespace prolog {

namespace {

// The library predicates written in Prolog, as SWI-Prolog's library(lists) defines them where
// the order of solutions or the choice points left could show. A file's own definition of one
// takes its place, as a local definition hides an autoloaded one.
const char* const biblioteca = R"(
member(X, [H|T]) :- '$member'(T, X, H).
'$member'(_, X, X).
'$member'([H|T], X, _) :- '$member'(T, X, H).
memberchk(X, L) :- member(X, L), !.
append([], L, L).
append([H|T], L, [H|R]) :- append(T, L, R).
select(X, [H|T], R) :- '$select'(T, X, H, R).
'$select'(T, X, X, T).
'$select'([H2|T], X, H, [H|R]) :- '$select'(T, X, H2, R).
nth0(I, L, E) :- integer(I), !, I >= 0, '$nth'(I, L, E).
nth0(I, L, E) :- var(I), !, '$nth_gen'(L, E, 0, I).
nth0(I, _, _) :- throw(error(type_error(integer, I), context(nth0/3, _))).
nth1(I, L, E) :- integer(I), !, I >= 1, I0 is I - 1, '$nth'(I0, L, E).
nth1(I, L, E) :- var(I), !, '$nth_gen'(L, E, 1, I).
nth1(I, _, _) :- throw(error(type_error(integer, I), context(nth1/3, _))).
'$nth'(0, [E|_], E) :- !.
'$nth'(I, [_|T], E) :- I1 is I - 1, '$nth'(I1, T, E).
'$nth_gen'([E|_], E, B, B).
'$nth_gen'([_|T], E, B0, B) :- B1 is B0 + 1, '$nth_gen'(T, E, B1, B).
last([X|Xs], L) :- '$last'(Xs, X, L).
'$last'([], L, L).
'$last'([X|Xs], _, L) :- '$last'(Xs, X, L).
reverse(L, R) :- '$reverse'(L, [], R).
'$reverse'([], R, R).
'$reverse'([H|T], A, R) :- '$reverse'(T, [H|A], R).
sum_list(L, S) :- '$sum_list'(L, 0, S).
'$sum_list'([], S, S).
'$sum_list'([X|Xs], S0, S) :- S1 is S0 + X, '$sum_list'(Xs, S1, S).
sumlist(L, S) :- sum_list(L, S).
length(_, N) :- integer(N), N < 0, !,
    throw(error(domain_error(not_less_than_zero, N), context(length/2, _))).
length(L, N) :- '$skip_list'(L, N0, T), '$length'(T, N0, N).
'$length'(T, N0, N) :- T == [], !, N = N0.
'$length'(T, N0, N) :- var(T), integer(N), !, N >= 0, K is N - N0, K >= 0, '$make_list'(K, T).
'$length'(T, N0, N) :- var(T), var(N), !, '$length_gen'(T, N0, N).
'$length'(T, _, N) :- var(T), !, throw(error(type_error(integer, N), context(length/2, _))).
'$length'(_, _, N) :- integer(N), !, fail.
'$length'(_, _, N) :- var(N), !, fail.
'$length'(_, _, N) :- throw(error(type_error(integer, N), context(length/2, _))).
'$make_list'(0, []) :- !.
'$make_list'(K, [_|T]) :- K1 is K - 1, '$make_list'(K1, T).
'$length_gen'([], N, N).
'$length_gen'([_|T], N0, N) :- N1 is N0 + 1, '$length_gen'(T, N1, N).
between(L, H, X) :- integer(X), !, X >= L, ( H == inf -> true ; H == infinite -> true ; X =< H ).
between(L, H, X) :- ( H == inf -> true ; H == infinite -> true ; L =< H ), '$between'(L, H, X).
'$between'(L, _, L).
'$between'(L, H, X) :- ( H == inf -> true ; H == infinite -> true ; L < H ), L1 is L + 1,
    '$between'(L1, H, X).
once(G) :- call(G), !.
ignore(G) :- ( call(G) -> true ; true ).
forall(C, A) :- \+ ( call(C), \+ call(A) ).
'$alt'(X, [X|_]).
'$alt'(X, [_|T]) :- '$alt'(X, T).
)";

void declaraDinamicos(Programa& p, Termo lista) {
    Monte& m = p.monte;
    Atomos& a = p.atomos;
    std::vector<Termo> pendentes{lista};
    const Functor virgula = a.functor(aVirgula, 2), barra = a.functor(aBarraDiv, 2);
    while (!pendentes.empty()) {
        const Termo t = m.desreferencia(pendentes.back());
        pendentes.pop_back();
        std::vector<Termo> elementos;
        if (m.ehEstrutura(t, virgula)) {
            pendentes.push_back(m.argumento(t, 1));
            pendentes.push_back(m.argumento(t, 0));
        } else if (m.ehEstrutura(t, barra)) {
            const Termo n = m.desreferencia(m.argumento(t, 0));
            const Termo k = m.desreferencia(m.argumento(t, 1));
            if (n.etiqueta() == Etiqueta::atomo && k.etiqueta() == Etiqueta::inteiro &&
                Monte::valorPequeno(k) >= 0)
                p.predicados.try_emplace(a.functor(static_cast<Atomo>(n.carga()),
                                                   static_cast<uint32_t>(Monte::valorPequeno(k))));
        } else if (m.elementos(t, elementos)) {
            for (Termo e : elementos) pendentes.push_back(e);
        }
    }
}

bool ehDiretivaAceita(const std::string& nome) {
    return nome == "discontiguous" || nome == "dynamic" || nome == "style_check" ||
           nome == "use_module" || nome == "ensure_loaded";
}

void leTexto(Programa& p, std::string_view texto, bool daBiblioteca) {
    Monte& m = p.monte;
    Atomos& a = p.atomos;
    Leitor leitor(texto, m, p.operadores);
    leitor.aspasDuplas = p.aspasDuplas;
    // The reader's tables grow on across texts, so the positions of every clause stay valid.
    leitor.posicoes = std::move(p.posicoes);
    leitor.filhos = std::move(p.filhos);
    leitor.nomes = std::move(p.nomes);
    const Functor pescoco1 = a.functor(aPescoco, 1), pescoco2 = a.functor(aPescoco, 2);
    const Functor seta = a.functor(aSeta, 2), virgula = a.functor(aVirgula, 2);
    const Functor pergunta = a.functor(a.atomo("?-"), 1);
    const Functor op3 = a.functor(aOp, 3), bandeira = a.functor(aSetPrologFlag, 2);
    ClausulaLida c;
    ErroSintaxe erro;
    for (;;) {
        const Leitor::Resultado r = leitor.le(c, erro);
        if (r == Leitor::Resultado::fim) break;
        if (r == Leitor::Resultado::erro) {
            p.erros.push_back(erro);
            continue;
        }
        const uint32_t indice = static_cast<uint32_t>(p.lidas.size());
        p.lidas.push_back(c);
        const Termo t = m.desreferencia(c.termo);
        if (m.ehEstrutura(t, pescoco1) || m.ehEstrutura(t, pergunta)) {
            const Termo d = m.desreferencia(m.argumento(t, 0));
            bool feita = false;
            if (m.ehEstrutura(d, op3)) {
                const Termo pr = m.desreferencia(m.argumento(d, 0));
                const Termo tp = m.desreferencia(m.argumento(d, 1));
                TipoOperador tipo;
                std::vector<Termo> nomes;
                const Termo ns = m.desreferencia(m.argumento(d, 2));
                if (!m.elementos(ns, nomes)) nomes = {ns};
                bool certos = pr.etiqueta() == Etiqueta::inteiro && Monte::valorPequeno(pr) >= 0 &&
                              Monte::valorPequeno(pr) <= 1200 && tp.etiqueta() == Etiqueta::atomo &&
                              tipoDeNome(a.nome(static_cast<Atomo>(tp.carga())), tipo);
                for (Termo n : nomes)
                    certos = certos && m.desreferencia(n).etiqueta() == Etiqueta::atomo;
                if (certos) {
                    for (Termo n : nomes)
                        p.operadores.define(static_cast<int>(Monte::valorPequeno(pr)), tipo,
                                            static_cast<Atomo>(m.desreferencia(n).carga()));
                    feita = true;
                }
            } else if (m.ehEstrutura(d, bandeira) &&
                       m.desreferencia(m.argumento(d, 0)) == Monte::atomo(aDoubleQuotes)) {
                const Termo v = m.desreferencia(m.argumento(d, 1));
                feita = true;
                if (v == Monte::atomo(aCodes))
                    leitor.aspasDuplas = AspasDuplas::codes;
                else if (v == Monte::atomo(aChars))
                    leitor.aspasDuplas = AspasDuplas::chars;
                else if (v == Monte::atomo(aAtom))
                    leitor.aspasDuplas = AspasDuplas::atom;
                else if (v == Monte::atomo(aString))
                    leitor.aspasDuplas = AspasDuplas::string;
                else
                    feita = false;
            } else {
                Atomo nome;
                uint32_t aridade;
                feita = m.indicador(d, nome, aridade) && ehDiretivaAceita(a.nome(nome));
                // A dynamic predicate exists with no clauses: calling it fails, not an error.
                if (feita && nome == a.atomo("dynamic") && aridade == 1)
                    declaraDinamicos(p, m.argumento(d, 0));
            }
            if (!feita) p.diretivasPassadas.push_back(indice);
            continue;
        }
        if (m.ehEstrutura(t, seta)) {
            RegraGramatica g;
            g.lida = indice;
            g.cabeca = m.desreferencia(m.argumento(t, 0));
            g.corpo = m.argumento(t, 1);
            if (m.ehEstrutura(g.cabeca, virgula)) {
                g.temEmpurrada = true;
                g.empurrada = m.argumento(g.cabeca, 1);
                g.cabeca = m.desreferencia(m.argumento(g.cabeca, 0));
            }
            p.regras.push_back(g);
            continue;
        }
        Clausula cl;
        cl.lida = daBiblioteca ? ~uint32_t{0} : indice;
        cl.celulasInicio = c.celulasInicio;
        cl.celulasFim = c.celulasFim;
        if (m.ehEstrutura(t, pescoco2)) {
            cl.cabeca = m.desreferencia(m.argumento(t, 0));
            cl.corpo = m.argumento(t, 1);
        } else {
            cl.cabeca = t;
            cl.corpo = Monte::atomo(aTrue);
        }
        Atomo nome;
        uint32_t aridade;
        if (!m.indicador(cl.cabeca, nome, aridade)) {
            p.erros.push_back({c.inicio,
                               "erro: a cabeça da cláusula não é "
                               "um átomo nem um termo composto: " +
                                   escreveTermo(m, p.operadores, cl.cabeca)});
            continue;
        }
        if (!daBiblioteca && ehPredicadoDoSistema(a, nome, aridade)) {
            std::string indicador;
            escreveAtomo(a.nome(nome), indicador);
            p.erros.push_back({c.inicio, "erro: o predicado do sistema " + indicador + "/" +
                                             std::to_string(aridade) + " não pode ser redefinido"});
            continue;
        }
        // n() is called as n is: the head is kept as the atom, which both unify with.
        if (aridade == 0) cl.cabeca = Monte::atomo(nome);
        cl.chave = chaveDoPrimeiroArgumento(m, cl.cabeca);
        Predicado& pred = p.predicados[a.functor(nome, aridade)];
        if (pred.biblioteca && !daBiblioteca) pred = {};
        pred.biblioteca = daBiblioteca;
        pred.clausulas.push_back(static_cast<uint32_t>(p.clausulas.size()));
        p.clausulas.push_back(cl);
    }
    p.aspasDuplas = leitor.aspasDuplas;
    p.posicoes = std::move(leitor.posicoes);
    p.filhos = std::move(leitor.filhos);
    p.nomes = std::move(leitor.nomes);
}

}  // namespace

Termo chaveDoPrimeiroArgumento(const Monte& m, Termo termo) {
    // n() is a compound with no argument at all.
    if (termo.etiqueta() != Etiqueta::estrutura || m.atomos().aridadeDe(m.functorDe(termo)) == 0)
        return {};
    const Termo a = m.desreferencia(m.argumento(termo, 0));
    switch (a.etiqueta()) {
        case Etiqueta::atomo:
        case Etiqueta::inteiro:
            return a;
        case Etiqueta::estrutura:
            return Termo::de(Etiqueta::functor, m.functorDe(a));
        default:
            return {};
    }
}

Programa::Programa() : monte(atomos), operadores(atomos) {}

void carregaPrograma(Programa& programa, std::string_view texto) {
    // Room at once for what a file of this size usually makes (about a cell, a position and a
    // twentieth of a clause a byte), so a large file is not copied over as the tables grow.
    programa.monte.reserva(texto.size() + 4096);
    programa.posicoes.reserve(texto.size() / 2);
    programa.filhos.reserve(texto.size() / 2);
    programa.lidas.reserve(texto.size() / 20);
    programa.clausulas.reserve(texto.size() / 40);
    programa.regras.reserve(texto.size() / 40);
    leTexto(programa, biblioteca, true);
    // What the library read is no clause of the file.
    programa.lidas.clear();
    programa.posicoes.clear();
    programa.filhos.clear();
    programa.nomes.clear();
    leTexto(programa, texto, false);
}

}  // namespace prolog
