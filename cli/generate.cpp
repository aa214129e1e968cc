// calvisto generate: the sentences the grammar generates, shortest first.

#include <memory>

#include "cli/comum.h"
#include "parse/geracao.h"

namespace {

const std::string ajudaGenerate =
    "\n"
    "Lista as frases que a gramática gera, argumentos respeitados, as mais curtas primeiro,\n"
    "cada uma com o seu número de análises, como parse o conta: \"o menino corre<TAB>(1)\".\n"
    "\n"
    "  --start CAT[/N]      a categoria inicial (padrão: a cabeça da primeira regra)\n"
    "  --length N           exatamente as frases de N palavras, todas (sem --limit)\n"
    "  --max-length N       as frases de até N palavras (padrão: 10)\n"
    "  --limit K            para depois de K frases (padrão: 100, ou nenhum com --length;\n"
    "                       0: sem limite)\n"
    "\n"
    "Saída: 0 alguma frase; 1 nenhuma, ou a gramática tem falhas; 2 erro de uso; 3 erro de\n"
    "arquivo.\n";

Acao registraGenerate(CLI::App& app) {
    auto o = std::make_shared<OpcoesGeracao>();
    auto inicio = std::make_shared<std::string>();
    auto comprimento = std::make_shared<int64_t>(0);
    auto maximo = std::make_shared<int64_t>(0);
    app.add_option("gramatica", o->gramatica);
    CLI::Option* start = opcao(app, "--start", *inicio);
    CLI::Option* length =
        opcao(app, "--length", *comprimento)->check(CLI::Range(int64_t(0), int64_t(1000000)));
    CLI::Option* maxLength =
        opcao(app, "--max-length", *maximo)->check(CLI::Range(int64_t(0), int64_t(1000000)));
    auto limite = std::make_shared<int64_t>(0);
    CLI::Option* limit = opcao(app, "--limit", *limite)->check(CLI::NonNegativeNumber);
    return [o, inicio, comprimento, maximo, limite, start, length, maxLength, limit](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        if (length->count() > 0 && maxLength->count() > 0)
            throw ErroUso("--length e --max-length não vão juntos");
        if (start->count() > 0) o->inicio = *inicio;
        if (length->count() > 0) o->comprimento = *comprimento;
        if (maxLength->count() > 0) o->maximo = *maximo;
        if (limit->count() > 0) o->limite = *limite;
        return comFrases(t, o->gramatica,
                         [&](Dialogos& d) { return executaGeracao(*o, d, t.saida, t.erros); });
    };
}

}  // namespace

Subcomando subcomandoGenerate() {
    return {
        "generate",
        "calvisto generate GRAMATICA [--start CAT[/N]] [--length N | --max-length N] [--limit K]\n",
        ajudaGenerate.c_str(), registraGenerate};
}
