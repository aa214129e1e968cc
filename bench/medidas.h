#pragma once

// What the benchmarks on the generated grammars share: where the grammars are, their bytes, and
// the peak-memory counter. CALVISTO_GRAMATICAS is the folder the build generates them into.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <string>

// The path of the generated grammar nome.
inline std::string caminhoGramatica(const std::string& nome) {
    return std::string(CALVISTO_GRAMATICAS) + "/" + nome;
}

// Its bytes; empty when it was not generated, which the benchmark reports as its error.
inline std::string bytesDaGramatica(const std::string& nome) {
    std::ifstream fluxo(caminhoGramatica(nome), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(fluxo)), std::istreambuf_iterator<char>());
}

// The process's peak resident memory so far, as the counter pico_MiB: run one benchmark per
// process (--benchmark_filter) to read it as that benchmark's own peak.
inline void contaPico(benchmark::State& state) {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["pico_MiB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
}
