// Reading Prolog text for the sentence side, on the benchmark grammar (10,000 phrase and
// 100,000 lexical rules): the whole load (reader, terms, positions, clause sorting) against a
// floor that only splits the same bytes into tokens once. The goal is a load within twice the
// floor.

#include <benchmark/benchmark.h>

#include <string>

#include "medidas.h"
#include "prolog/programa.h"

namespace {

constexpr bool ehNome(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void prologPiso(benchmark::State& state) {
    const std::string texto = bytesDaGramatica("grande.pl");
    if (texto.empty()) return state.SkipWithError("grande.pl not generated");
    for (auto _ : state) {
        size_t tokens = 0;
        for (size_t i = 0; i < texto.size();) {
            const unsigned char c = static_cast<unsigned char>(texto[i]);
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
                ++i;
            } else if (ehNome(c)) {
                while (i < texto.size() && ehNome(static_cast<unsigned char>(texto[i]))) ++i;
                ++tokens;
            } else {
                ++i;
                ++tokens;
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texto.size()));
}

void prologCarrega(benchmark::State& state) {
    const std::string texto = bytesDaGramatica("grande.pl");
    if (texto.empty()) return state.SkipWithError("grande.pl not generated");
    size_t regras = 0;
    for (auto _ : state) {
        prolog::Programa programa;
        prolog::carregaPrograma(programa, texto);
        regras = programa.regras.size();
        benchmark::DoNotOptimize(regras);
    }
    state.counters["regras"] = static_cast<double>(regras);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texto.size()));
    contaPico(state);
}

}  // namespace

BENCHMARK(prologPiso)->Unit(benchmark::kMillisecond);
BENCHMARK(prologCarrega)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
