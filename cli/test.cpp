// calvisto test: a grammar against a suite of sentences.

#include <memory>

#include "cli/comandos_frases.h"
#include "cli/comum.h"

namespace {

const std::string ajudaTest =
    "\n"
    "Confere a gramática com uma bateria de frases, uma por linha: uma frase deve ter análise;\n"
    "\"* frase\", nenhuma; \"frase (N)\", exatamente N. Linhas vazias e linhas que começam\n"
    "com % são puladas. Mostra as que falham, o resumo e as regras que nenhuma análise usou.\n"
    "\n"
    "  --start CAT[/N]      a categoria inicial (padrão: a cabeça da primeira regra)\n"
    "  --format FORMA       text (padrão), tap ou json: o texto acima; o Test Anything\n"
    "                       Protocol (um teste por frase, o esperado e os motivos de uma\n"
    "                       falha como diagnósticos); um objeto JSON por frase e linha\n"
    "                       (line, sentence, expected, got, passed)\n"
    "\n"
    "Saída: 0 todas passam; 1 alguma falha, ou a gramática tem falhas; 2 erro de uso; 3 erro\n"
    "de arquivo.\n";

Acao registraTest(CLI::App& app) {
    auto o = std::make_shared<OpcoesTeste>();
    auto inicio = std::make_shared<std::string>();
    app.add_option("gramatica", o->gramatica);
    app.add_option("suite", o->suite);
    CLI::Option* start = opcao(app, "--start", *inicio);
    auto formato = std::make_shared<std::string>("text");
    opcao(app, "--format", *formato);
    return [o, inicio, start, formato](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        if (o->suite.empty()) throw ErroUso("falta a bateria de frases");
        if (start->count() > 0) o->inicio = *inicio;
        const std::optional<FormatoTeste> forma = formatoTeste(*formato);
        if (!forma) throw ErroUso("forma desconhecida: " + *formato);
        o->formato = *forma;
        return comFrases(t, o->gramatica, [&](Dialogos& d) {
            return executaTeste(*o, d, t.entrada, t.saida, t.erros);
        });
    };
}

}  // namespace

Subcomando subcomandoTest() {
    return {"test", "calvisto test GRAMATICA BATERIA [--start CAT[/N]] [--format FORMA]\n",
            ajudaTest.c_str(), registraTest};
}
