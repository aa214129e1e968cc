// Timing of check on the generated grammars: the whole of it, from the bytes in memory to the
// sorted findings, the reading and the GPSG ordering test included.

#include <string>

#include "bench/medidas.h"
#include "check/verificacao.h"

namespace {

void verificacao(benchmark::State& state, const char* nome) {
    const std::string bytes = bytesDaGramatica(nome);
    if (bytes.empty()) {
        state.SkipWithError("the grammar was not generated");
        return;
    }
    size_t achados = 0;
    for (auto _ : state) {
        bool inicioValido = true;
        achados = verificaTexto(bytes, nome, "", inicioValido).size();
        benchmark::DoNotOptimize(achados);
    }
    state.counters["achados"] = static_cast<double>(achados);
    contaPico(state);
}

}  // namespace

BENCHMARK_CAPTURE(verificacao, exemplo, "exemplo.pl")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(verificacao, grande, "grande.pl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verificacao, escala, "escala.pl")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
