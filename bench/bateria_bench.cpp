// Timing of a suite run again after an edit, as the window's "Bateria" does: the grammar's text
// read, a parser made from it, 1,000 items parsed and their coverage counted, on a grammar of
// 500 rules (100 phrase rules with agreement, ambiguous attachments and left recursion, 400
// lexical rules). With and without the over-generation list beside it. pico_MiB is the process's
// peak resident memory, as in calvisto_bench.cpp.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bateria_dados.h"
#include "bench/medidas.h"
#include "parse/bateria.h"

namespace {

using namespace dadosBateria;

void bateria(benchmark::State& state, int32_t maximoGeradas) {
    const std::string g = gramatica500();
    DialogosMudos d;
    const std::optional<GramaticaFrases> carregada = carregaGramaticaDeBytes(g, "g.pl", d);
    if (!carregada || carregada->regras.size() != 500) {
        state.SkipWithError("the grammar is not the one of 500 rules");
        return;
    }
    const std::string suite = bateria1000(Analisador(*carregada));
    int32_t passaram = 0;
    for (auto _ : state) {
        const RodadaBateria r = rodaBateriaDoTexto(g, suite);
        passaram = r.resultado.passaram;
        if (maximoGeradas > 0)
            benchmark::DoNotOptimize(frasesGeradas(*r.analisador, maximoGeradas, 100));
        benchmark::DoNotOptimize(r);
    }
    state.counters["itens"] = 1000;
    state.counters["passaram"] = passaram;
    contaPico(state);
}

}  // namespace

BENCHMARK_CAPTURE(bateria, sem_geracao, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bateria, geracao_ate_5, 5)->Unit(benchmark::kMillisecond);
