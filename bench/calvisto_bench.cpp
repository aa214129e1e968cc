// Timing of the reading (with the arrangement and "Estruturas") and of the reductions on the
// grammars that gera_gramaticas.py writes. Each benchmark also reports the process's peak
// resident memory so far (pico_MiB); run one benchmark per process (--benchmark_filter) to read
// it as that benchmark's own peak.

#include <benchmark/benchmark.h>

#include <string>

#include "apoio/pasta_temporaria.h"
#include "bench/medidas.h"
#include "grammar/gramatica.h"
#include "gpsg/gpsg.h"
#include "lfg/lfg.h"
#include "platform/dialogos.h"
#include "reduction/reducao.h"

namespace {

// Answers No to every question and Cancel to every input box; counts the faults, which none of
// the generated grammars may have.
class DialogosNao : public Dialogos {
public:
    void mensagem(const std::string&) override { ++mensagens; }
    void falha(const std::string&, Posicao, const std::string&) override { ++falhas; }
    bool pergunta(const std::string&) override {
        ++perguntas;
        return false;
    }
    std::string pedeTexto(const std::string&, const std::string&,
                          const std::string& padrao) override {
        return padrao;
    }

    int mensagens = 0;
    int falhas = 0;
    int perguntas = 0;
};

// Where the benchmarks write "Estruturas", "LFG" and "GPSG"; removed at exit.
const std::string& pastaSaida() {
    static const PastaTemporaria unica;
    static const std::string caminho = unica.caminho().string();
    return caminho;
}

// Reads a grammar into g; false (and the benchmark skipped) when it is not read cleanly.
bool leLimpa(benchmark::State& state, Gramatica& g, const std::string& arquivo) {
    DialogosNao dialogos;
    if (!leComEstruturas(g, arquivo, pastaSaida(), dialogos) || dialogos.falhas != 0) {
        state.SkipWithError("the grammar was not read without faults");
        return false;
    }
    return true;
}

void leitura(benchmark::State& state, const char* nome) {
    Gramatica g;
    const std::string arquivo = caminhoGramatica(nome);
    for (auto _ : state) {
        if (!leLimpa(state, g, arquivo)) return;
    }
    state.counters["regras"] = g.nregras;
    state.counters["categorias"] = g.nvetor - 1;
    state.counters["lexico"] = g.nlex - 1;
    state.counters["esquemas"] = g.esquemas.tamanho();
    contaPico(state);
}

// The LFG writer alone, on a store read once before the timing.
void reducaoLFG(benchmark::State& state, const char* nome) {
    Gramatica g;
    if (!leLimpa(state, g, caminhoGramatica(nome))) return;
    for (auto _ : state) gravaLFG(g, pastaSaida());
    contaPico(state);
}

// The GPSG reduction alone, answering No to both questions, on a store read once before.
void reducaoGPSG(benchmark::State& state, const char* nome) {
    Gramatica g;
    if (!leLimpa(state, g, caminhoGramatica(nome))) return;
    DialogosNao dialogos;
    for (auto _ : state) gravaGPSG(g, pastaSaida(), dialogos);
    contaPico(state);
}

}  // namespace

BENCHMARK_CAPTURE(leitura, exemplo, "exemplo.pl")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(leitura, tabelas, "tabelas.pl")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(leitura, escala, "escala.pl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(leitura, grande, "grande.pl")->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(reducaoLFG, escala, "escala.pl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reducaoLFG, grande, "grande.pl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reducaoGPSG, escala, "escala.pl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reducaoGPSG, grande, "grande.pl")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
