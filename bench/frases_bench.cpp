// Timing of sentence parsing: 1,000 sentences of up to 15 words on the grammar of 10,000 phrase
// rules and 100,000 lexical rules, each parsed and counted; the ambiguous grammar
// s --> s, s. s --> a. at growing lengths; a list of 10,000 words on a left- and on a
// right-recursive grammar, parsed and its tree printed; a long chain of unary rules; generate's
// walk over a list grammar and over a chain. The grammar's reading is outside the timing. pico_MiB
// is the process's peak resident memory, as in calvisto_bench.cpp.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/medidas.h"
#include "parse/analise.h"
#include "parse/geracao.h"
#include "platform/dialogos.h"
#include "reduction/reducoes.h"
#include "views/textos.h"

namespace {

class DialogosContados : public DialogosMudos {
public:
    void falha(const std::string&, Posicao, const std::string&) override { ++falhas; }
    int falhas = 0;
};

std::optional<GramaticaFrases> carrega(benchmark::State& state, const std::string& bytes,
                                       const std::string& nome) {
    DialogosContados d;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(bytes, nome, d);
    if (!g || d.falhas != 0) state.SkipWithError("the grammar has faults");
    return g;
}

// Sentences from categories whose shortest derivation is short: random derivations under a
// budget of words and of depth, so that every one ends.
struct GeradorAleatorio {
    const GramaticaFrases& g;
    std::vector<int32_t> minimo;  // by category: fewest words it can derive (big: none)
    std::vector<std::vector<int32_t>> regras;
    std::mt19937 sorteio{20261222};

    explicit GeradorAleatorio(const GramaticaFrases& gramatica) : g(gramatica) {
        constexpr int32_t nenhum = 1 << 20;
        minimo.assign(g.categorias.size(), nenhum);
        regras.resize(g.categorias.size());
        for (size_t r = 0; r < g.regras.size(); ++r)
            regras[g.regras[r].cabeca.categoria].push_back(static_cast<int32_t>(r));
        for (bool mudou = true; mudou;) {
            mudou = false;
            for (const RegraFrases& r : g.regras) {
                int32_t n = r.lexical ? (r.palavra >= 0 ? 1 : 0) : 0;
                for (const TermoFrases& f : r.filhos) n = std::min(nenhum, n + minimo[f.categoria]);
                if (n < minimo[r.cabeca.categoria]) {
                    minimo[r.cabeca.categoria] = n;
                    mudou = true;
                }
            }
        }
    }

    bool expande(int32_t c, int32_t folga, int profundidade, std::vector<std::string>& saida) {
        if (profundidade > 12) return false;
        std::vector<int32_t> cabem;
        for (int32_t r : regras[c]) {
            int32_t n = g.regras[r].lexical ? 1 : 0;
            for (const TermoFrases& f : g.regras[r].filhos) n += minimo[f.categoria];
            if (n <= folga) cabem.push_back(r);
        }
        if (cabem.empty()) return false;
        const RegraFrases& regra = g.regras[cabem[sorteio() % cabem.size()]];
        if (regra.lexical) {
            if (regra.palavra >= 0) saida.push_back(g.palavras[regra.palavra]);
            return true;
        }
        int32_t resto = 0;
        for (const TermoFrases& f : regra.filhos) resto += minimo[f.categoria];
        for (const TermoFrases& f : regra.filhos) {
            resto -= minimo[f.categoria];
            const size_t antes = saida.size();
            if (!expande(f.categoria, folga - resto, profundidade + 1, saida)) return false;
            folga -= static_cast<int32_t>(saida.size() - antes);
        }
        return true;
    }
};

struct Lote {
    std::optional<GramaticaFrases> gramatica;
    std::map<int32_t, std::unique_ptr<Analisador>> analisadores;
    std::vector<std::pair<int32_t, std::vector<std::string>>> frases;  // start, words
};

const Lote& loteGrande(benchmark::State& state) {
    static Lote lote;
    if (lote.gramatica) return lote;
    lote.gramatica = carrega(state, bytesDaGramatica("grande.pl"), "grande.pl");
    if (!lote.gramatica) return lote;
    GeradorAleatorio gerador(*lote.gramatica);
    // The phrase categories that can derive a sentence of 2 to 4 words at the least.
    std::vector<int32_t> curtas;
    for (size_t c = 0; c < lote.gramatica->categorias.size(); ++c)
        if (!gerador.regras[c].empty() && !lote.gramatica->regras[gerador.regras[c][0]].lexical &&
            gerador.minimo[c] >= 2 && gerador.minimo[c] <= 4)
            curtas.push_back(static_cast<int32_t>(c));
    while (lote.frases.size() < 1000 && !curtas.empty()) {
        const int32_t c = curtas[gerador.sorteio() % std::min<size_t>(curtas.size(), 40)];
        std::vector<std::string> frase;
        if (!gerador.expande(c, 15, 0, frase) || frase.empty() || frase.size() > 15) continue;
        lote.frases.emplace_back(c, std::move(frase));
        if (!lote.analisadores.count(c))
            lote.analisadores.emplace(c, std::make_unique<Analisador>(*lote.gramatica, c));
    }
    return lote;
}

void frasesGrande(benchmark::State& state) {
    const Lote& lote = loteGrande(state);
    if (!lote.gramatica) return;
    size_t palavras = 0, comAnalise = 0;
    for (auto _ : state) {
        palavras = comAnalise = 0;
        for (const auto& [inicio, frase] : lote.frases) {
            const Analise analise(*lote.analisadores.at(inicio), frase);
            benchmark::DoNotOptimize(analise.contagem());
            palavras += frase.size();
            comAnalise += analise.temAnalise();
        }
    }
    state.counters["frases"] = static_cast<double>(lote.frases.size());
    state.counters["palavras"] = static_cast<double>(palavras);
    state.counters["com_analise"] = static_cast<double>(comAnalise);
    contaPico(state);
}

void ambigua(benchmark::State& state) {
    std::optional<GramaticaFrases> g =
        carrega(state, "s --> s, s.\ns --> a.\na --> [a].\n", "ambigua.pl");
    if (!g) return;
    const Analisador analisador(*g);
    const std::vector<std::string> frase(static_cast<size_t>(state.range(0)), "a");
    size_t digitos = 0;
    for (auto _ : state) {
        const Analise analise(analisador, frase);
        CursorArvores cursor = analise.arvores();
        Arvore primeira;
        cursor.proxima(primeira);
        digitos = analise.contagem().valor.str().size();
        benchmark::DoNotOptimize(primeira);
    }
    state.counters["digitos"] = static_cast<double>(digitos);
    contaPico(state);
}

// Many short sentences of a grammar that builds each one's parse tree in an argument, read as
// Prolog reads it: each counted and its first tree made, as parse --max 1 does. What each
// sentence costs over its few words (a search's set-up, a tree's labels) shows here.
void arvoresCurtas(benchmark::State& state) {
    std::optional<GramaticaFrases> g =
        carrega(state,
                "s(s(SN, SV)) --> sn(SN, N), sv(SV, N).\n"
                "sn(sn(D, Nome), N) --> det(D, N), n(Nome, N).\n"
                "sn(sn(SN, SP), N) --> sn(SN, N), sp(SP).\n"
                "sn(sn(Nome), sing) --> [Nome], {proprio(Nome)}.\n"
                "sv(sv(V), N) --> v(V, N, intrans).\n"
                "sv(sv(V, SN), N) --> v(V, N, trans), sn(SN, _).\n"
                "sv(sv(SV, SP), N) --> sv(SV, N), sp(SP).\n"
                "sp(sp(P, SN)) --> [P], {member(P, [with, in])}, "
                "sn(SN, _).\n"
                "det(det(W), N) --> [W], {lexico(W, det, N)}.\n"
                "n(n(W), N) --> [W], {lexico(W, n, N)}.\n"
                "v(v(W), N, T) --> [W], {verbo(W, N, T)}.\n"
                "lexico(the, det, _).\nlexico(a, det, sing).\n"
                "lexico(dog, n, sing).\nlexico(dogs, n, plur).\n"
                "lexico(park, n, sing).\nproprio(mary).\n"
                "verbo(sees, sing, trans).\nverbo(see, plur, trans).\n"
                "verbo(runs, sing, intrans).\n",
                "arvores.pl");
    if (!g) return;
    const Analisador analisador(*g);
    std::vector<std::vector<std::string>> frases;
    std::vector<std::string> avisos;
    for (int32_t n = 2; n <= 8; ++n)
        for (std::vector<std::string>& f : frasesProlog(analisador, n, avisos))
            frases.push_back(std::move(f));
    if (frases.empty()) state.SkipWithError("no sentence");
    size_t nos = 0;
    for (auto _ : state) {
        nos = 0;
        for (const std::vector<std::string>& frase : frases) {
            const Analise analise(analisador, frase);
            benchmark::DoNotOptimize(analise.contagem());
            CursorArvores cursor = analise.arvores();
            Arvore arvore;
            if (cursor.proxima(arvore)) nos += arvore.nos.size();
        }
    }
    state.counters["frases"] = static_cast<double>(frases.size());
    state.counters["nos"] = static_cast<double>(nos);
    contaPico(state);
}

void lista(benchmark::State& state, const char* gramatica) {
    std::optional<GramaticaFrases> g = carrega(state, gramatica, "lista.pl");
    if (!g) return;
    const Analisador analisador(*g);
    const std::vector<std::string> frase(10000, "a");
    size_t bytes = 0;
    for (auto _ : state) {
        const Analise analise(analisador, frase);
        CursorArvores cursor = analise.arvores();
        Arvore arvore;
        if (!cursor.proxima(arvore)) state.SkipWithError("no parse");
        bytes = escreveArvore(arvore).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    contaPico(state);
}

// The three views of that 10,000-level tree, as parse --format json builds them: nothing kept per
// node may grow with the depth.
void listaVistas(benchmark::State& state, const char* gramatica) {
    std::optional<GramaticaFrases> g = carrega(state, gramatica, "lista.pl");
    if (!g) return;
    DialogosContados d;
    const Reducoes reducoes = preparaReducoes(leGramaticaDoTexto(gramatica), regrasLexicas(*g), d);
    const Analisador analisador(*g);
    const Analise analise(analisador, std::vector<std::string>(10000, "a"));
    CursorArvores cursor = analise.arvores();
    Arvore arvore;
    if (!cursor.proxima(arvore)) state.SkipWithError("no parse");
    size_t estruturas = 0;
    for (auto _ : state) estruturas = vistasDe(arvore, reducoes, *g).lfg.f.nos.size();
    state.counters["estruturas"] = static_cast<double>(estruturas);
    contaPico(state);
}

// c0 --> c1. ... cn --> [x].: a chain of unary rules down to one word.
std::string cadeiaUnaria(int32_t n) {
    std::string bytes;
    for (int32_t i = 0; i < n; ++i)
        bytes += "c" + std::to_string(i) + " --> c" + std::to_string(i + 1) + ".\n";
    return bytes + "c" + std::to_string(n) + " --> [x].\n";
}

// A chain of unary rules c0 --> c1. ... cN --> [x]. and the one-word sentence x: the time is
// preparing the chart (nullable categories, left corners, FIRST and FOLLOW sets), which must
// grow near-linearly with the chain.
void cadeia(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    std::optional<GramaticaFrases> g = carrega(state, cadeiaUnaria(n), "cadeia.pl");
    if (!g) return;
    const std::vector<std::string> frase{"x"};
    size_t digitos = 0;
    for (auto _ : state) {
        const Analisador analisador(*g);
        const Analise analise(analisador, frase);
        digitos = analise.contagem().valor.str().size();
    }
    if (digitos != 1) state.SkipWithError("the chain should have one parse");
    contaPico(state);
}

// generate's own walk, without parse's counts: the first state.range(1) sentences of
// state.range(0) words over x and y, which come one by one from a chart of the prefix
// (pico_MiB must not grow with either), and a chain of unary rules, generated up to the default
// 10 words, whose tables must grow near-linearly with the chain.
void geracaoLista(benchmark::State& state) {
    std::optional<GramaticaFrases> g = carrega(
        state, "l --> a, l.\nl --> a.\nl --> b, l.\nl --> b.\na --> [x].\nb --> [y].\n", "duas.pl");
    if (!g) return;
    const auto n = static_cast<int32_t>(state.range(0));
    const int64_t quantas = state.range(1);
    int64_t vistas = 0;
    for (auto _ : state) {
        Gerador gerador(*g);
        vistas = 0;
        gerador.frases(g->inicial, n,
                       [&](const std::vector<int32_t>&) { return ++vistas < quantas; });
    }
    if (vistas != quantas) state.SkipWithError("too few sentences");
    contaPico(state);
}

void geracaoCadeia(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    std::optional<GramaticaFrases> g = carrega(state, cadeiaUnaria(n), "cadeia.pl");
    if (!g) return;
    int64_t vistas = 0;
    for (auto _ : state) {
        Gerador gerador(*g);
        vistas = 0;
        for (int32_t k = 0; k <= 10; ++k)
            gerador.frases(g->inicial, k, [&](const std::vector<int32_t>&) {
                ++vistas;
                return true;
            });
    }
    if (vistas != 1) state.SkipWithError("the chain should give one sentence");
    contaPico(state);
}

}  // namespace

BENCHMARK(frasesGrande)->Unit(benchmark::kMillisecond);
BENCHMARK(arvoresCurtas)->Unit(benchmark::kMillisecond);
BENCHMARK(ambigua)->Arg(20)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lista, esquerda, "l --> l, x.\nl --> x.\nx --> [a].\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lista, direita, "l --> x, l.\nl --> x.\nx --> [a].\n")
    ->Unit(benchmark::kMillisecond);
// The same list whose every category builds its tree in an argument, read as Prolog reads it.
BENCHMARK_CAPTURE(lista, arvoreDireita,
                  "l(l(X, T)) --> x(X), l(T).\nl(l(X)) --> x(X).\nx(x) --> [a].\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(cadeia)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listaVistas, esquerda, "l --> l, x.\nl --> x.\nx --> [a].\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listaVistas, direita, "l --> x, l.\nl --> x.\nx --> [a].\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(geracaoLista)->Args({40, 1000})->Args({40, 100000})->Unit(benchmark::kMillisecond);
BENCHMARK(geracaoCadeia)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
