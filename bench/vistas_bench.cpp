// Timing of what "Testar frase" does on Enter: the pane's grammar read for sentences and by the
// reductions (with the GPSG decisions), a sentence of 30 words parsed and counted, its first
// tree read out, its three views built and laid out for drawing. The grammar has 500 rules, and
// the sentence's prepositional phrases attach in every way (a Catalan number of parses), so the
// count must come from the forest. Also the same with the grammar already loaded, as a second
// sentence on an unedited pane is.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "parse/analise.h"
#include "platform/dialogos.h"
#include "drawing/desenho.h"
#include "reduction/reducoes.h"
#include "views/textos.h"

namespace {

// 500 rules: the attachment core with agreement, 60 further phrase rules, 432 words.
std::string gramatica() {
    std::string g =
        "s --> sn(N), sv(N).\n"
        "sn(N) --> det(N), n(N).\n"
        "sn(N) --> sn(N), sp.\n"
        "sv(N) --> v(N), sn(_).\n"
        "sv(N) --> sv(N), sp.\n"
        "sp --> p, sn(_).\n"
        "det(sing) --> [o].\n"
        "p --> [com].\n";
    for (int k = 0; k < 60; ++k)
        g += "x" + std::to_string(k) + "(N) --> sn(N), x" + std::to_string((k + 1) % 60) + "(N).\n";
    for (int k = 0; k < 216; ++k) g += "n(sing) --> [menino" + std::to_string(k) + "].\n";
    for (int k = 0; k < 216; ++k) g += "v(sing) --> [viu" + std::to_string(k) + "].\n";
    return g;
}

// o menino viu o menino, then five "com o menino": 30 words.
std::vector<std::string> frase() {
    std::vector<std::string> p = {"o", "menino1", "viu2", "o", "menino3"};
    for (int k = 0; k < 5; ++k) {
        for (const char* w : {"com", "o"}) p.push_back(w);
        p.push_back("menino" + std::to_string(10 + k));
        for (const char* w : {"com", "o"}) p.push_back(w);
        p.push_back("menino" + std::to_string(20 + k));
    }
    return p;
}

void mostra(const Analisador& analisador, const Reducoes& reducoes, const GramaticaFrases& frases,
            const std::vector<std::string>& palavras, benchmark::State& state) {
    const Analise analise(analisador, palavras);
    CursorArvores cursor = analise.arvores();
    Arvore arvore;
    if (!cursor.proxima(arvore)) state.SkipWithError("no parse");
    state.counters["analises"] = analise.contagem().valor.convert_to<double>();
    const VistasDaAnalise v = vistasDe(arvore, reducoes, frases);
    benchmark::DoNotOptimize(desenhaDCG(v.dcg));
    benchmark::DoNotOptimize(desenhaLFG(v.lfg));
    benchmark::DoNotOptimize(desenhaGPSG(v.gpsg));
}

void enterNaJanela(benchmark::State& state) {
    const std::string texto = gramatica();
    const std::vector<std::string> palavras = frase();
    for (auto _ : state) {
        DialogosMudos d;
        std::optional<GramaticaFrases> frases = carregaGramaticaDeBytes(texto, "g", d);
        const Reducoes reducoes =
            preparaReducoes(leGramaticaDoTexto(preparaTexto(texto)), regrasLexicas(*frases), d);
        const Analisador analisador(*frases);
        mostra(analisador, reducoes, *frases, palavras, state);
    }
}

void enterComGramaticaLida(benchmark::State& state) {
    const std::string texto = gramatica();
    const std::vector<std::string> palavras = frase();
    DialogosMudos d;
    std::optional<GramaticaFrases> frases = carregaGramaticaDeBytes(texto, "g", d);
    const Reducoes reducoes =
        preparaReducoes(leGramaticaDoTexto(preparaTexto(texto)), regrasLexicas(*frases), d);
    const Analisador analisador(*frases);
    for (auto _ : state) mostra(analisador, reducoes, *frases, palavras, state);
}

}  // namespace

BENCHMARK(enterNaJanela)->Unit(benchmark::kMillisecond);
BENCHMARK(enterComGramaticaLida)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Fonts need an application; no display is needed to measure text.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
