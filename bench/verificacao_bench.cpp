// Timing of check on the generated grammars: the whole of it, from the bytes in memory to the
// sorted findings, the reading and the GPSG ordering test included.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <string>

#include "parse/verificacao.h"

namespace {

std::string bytesDe(const char* nome) {
    std::ifstream fluxo(std::string(CALVISTO_GRAMATICAS) + "/" + nome, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(fluxo)), std::istreambuf_iterator<char>());
}

void verificacao(benchmark::State& state, const char* nome) {
    const std::string bytes = bytesDe(nome);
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
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["pico_MiB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK_CAPTURE(verificacao, exemplo, "exemplo.pl")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(verificacao, grande, "grande.pl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verificacao, escala, "escala.pl")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
