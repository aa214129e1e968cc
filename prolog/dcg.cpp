/*
 * Translates the body of a grammar rule into a Prolog goal that passes along the list of words
 * still to be read. traduzCorpo recurses through the control constructs, giving each part the list
 * it starts from and the one it must leave; terminals become unifications, and what no case claims
 * goes to estendeComListas as a nonterminal. Only terms are built here, nothing is run, and a
 * false from any part makes the whole translation false.
 */
#include "prolog/dcg.h"

#include <vector>

namespace prolog {

bool terminais(const Monte& m, Termo t, std::vector<Termo>& palavras) {
    t = m.desreferencia(t);
    if (t.etiqueta() != Etiqueta::texto) return m.elementos(t, palavras);
    const std::string_view texto = m.valorTexto(t);
    // decodifica moves i past the character it reads, so the loop has no step of its own: "ab"
    // gives 97 and 98.
    for (size_t i = 0; i < texto.size();) palavras.push_back(Monte::pequeno(decodifica(texto, i)));
    return true;
}

bool estendeComListas(Monte& m, Termo nt, Termo s0, Termo s, Termo& saida) {
    nt = m.desreferencia(nt);
    Atomo nome;
    uint32_t aridade;
    if (!m.indicador(nt, nome, aridade)) return false;
    // np(X) becomes np(X, S0, S): arity 1 grows to 3, X stays at index 0 and the lists take 1 and
    // 2.
    const Termo t = m.estrutura(m.atomos().functor(nome, aridade + 2));
    for (uint32_t k = 0; k < aridade; ++k) m.argumento(t, k) = m.argumento(nt, k);
    m.argumento(t, aridade) = s0;
    m.argumento(t, aridade + 1) = s;
    saida = t;
    return true;
}

namespace {

Termo igual(Monte& m, Termo a, Termo b) {
    return m.estrutura(m.atomos().functor(aIgual, 2), {a, b});
}

// s0 = s, then the goal: what {G}, ! and \+ leave the lists as.
Termo eDepois(Monte& m, Termo meta, Termo s0, Termo s) {
    // The goal runs first and the lists are unified after it: {G} gives G, S = S0.
    return m.estrutura(m.atomos().functor(aVirgula, 2), {meta, igual(m, s, s0)});
}

}  // namespace

bool traduzCorpo(Monte& m, Termo corpo, Termo s0, Termo s, Termo& meta) {
    Atomos& a = m.atomos();
    const Termo t = m.desreferencia(corpo);
    auto eh = [&](AtomoFixo nome, uint32_t n) { return m.ehEstrutura(t, a.functor(nome, n)); };
    // Two parts joined as the construct joins them, each between the lists given.
    auto dois = [&](AtomoFixo juncao, Termo s1a, Termo s1b) {
        Termo x, y;
        if (!traduzCorpo(m, m.argumento(t, 0), s0, s1a, x) ||
            !traduzCorpo(m, m.argumento(t, 1), s1b, s, y))
            return false;
        meta = m.estrutura(a.functor(juncao, 2), {x, y});
        return true;
    };
    switch (t.etiqueta()) {
        case Etiqueta::ref:
            // A body still unbound cannot be translated now, so phrase/3 does it when the goal
            // runs.
            meta = m.estrutura(a.functor(a.atomo("phrase"), 3), {t, s0, s});
            return true;
        case Etiqueta::texto:
        case Etiqueta::atomo:
        case Etiqueta::estrutura:
            break;
        default:
            return false;
    }
    // The atoms [], ! and {} are met before the last line, which would otherwise extend them with
    // two arguments as nonterminals.
    if (t == Monte::atomo(aNil)) {
        meta = igual(m, s0, s);
        return true;
    }
    if (t == Monte::atomo(aCorte)) {
        meta = eDepois(m, Monte::atomo(aCorte), s0, s);
        return true;
    }
    if (t == Monte::atomo(aChaves)) {
        meta = eDepois(m, Monte::atomo(aTrue), s0, s);
        return true;
    }
    if (t.etiqueta() == Etiqueta::texto || eh(aLista, 2)) {
        std::vector<Termo> palavras;
        if (terminais(m, t, palavras)) {
            // [a, b] gives S0 = [a, b|S].
            meta = igual(m, s0, m.lista(palavras, s));
        } else {
            // A list whose tail is bound only when it runs: its words before s, as appended.
            meta = m.estrutura(a.functor(a.atomo("$append"), 3), {t, s, s0});
        }
        return true;
    }
    if (eh(aChaves, 1)) {
        meta = eDepois(m, m.argumento(t, 0), s0, s);
        return true;
    }
    if (eh(aVirgula, 2)) {
        // The list the first part leaves is where the second starts: a, b gives a(S0, M), b(M, S).
        const Termo meio = m.novaVariavel();
        return dois(aVirgula, meio, meio);
    }
    // Both branches run from s0 to s, and a bar is written as a semicolon. In (c -> a ; b) the
    // left branch comes back as an arrow, so the result is still an if-then-else.
    if (eh(aPontoVirgula, 2) || eh(aBarra, 2)) return dois(aPontoVirgula, s, s0);
    if (eh(aSe, 2) || eh(aSeSuave, 2)) {
        const Termo meio = m.novaVariavel();
        return dois(eh(aSe, 2) ? aSe : aSeSuave, meio, meio);
    }
    if (eh(aNao, 1)) {
        Termo dentro;
        // What the negated body leaves goes to a fresh variable, as \+ consumes nothing: s is tied
        // to s0 afterwards.
        if (!traduzCorpo(m, m.argumento(t, 0), s0, m.novaVariavel(), dentro)) return false;
        meta = eDepois(m, m.estrutura(a.functor(aNao, 1), {dentro}), s0, s);
        return true;
    }
    return estendeComListas(m, t, s0, s, meta);
}

}  // namespace prolog
