// calvisto test: a grammar against a suite of sentences.

#include "cli/test.h"

#include <memory>

#include "cli/comum.h"
#include "cli/frases.h"
#include "parse/analise.h"
#include "parse/bateria.h"
#include "platform/cp1252.h"
#include "platform/processo.h"
#include "platform/saida.h"
#include "views/textos.h"

namespace {

// A TAP description ends at "#", which would start a directive: the item's own "#" is escaped.
std::string paraTap(const std::string& utf8) {
    // The backslash is escaped too, so that one in the item is not read as escaping what follows:
    // a#b\c becomes a\#b\\c. Going byte by byte is sound, since in UTF-8 neither character occurs
    // inside a longer sequence.
    std::string saida;
    for (char c : utf8) {
        if (c == '#' || c == '\\') saida += '\\';
        saida += c;
    }
    return saida;
}

}  // namespace

// Names match exactly, so "TAP" gives nullopt, which the action reports as a usage error.
std::optional<FormatoTeste> formatoTeste(const std::string& nome) {
    if (nome == "text") return FormatoTeste::texto;
    if (nome == "tap") return FormatoTeste::tap;
    if (nome == "json") return FormatoTeste::json;
    return std::nullopt;
}

// Runs the whole suite first and prints afterwards, one item at a time in suite order. Returns the
// load's own status if that is not 0, otherwise 0 or 1.
int executaTeste(const OpcoesTeste& o, Dialogos& dialogos, std::istream& entrada,
                 std::ostream& saida, std::ostream& erros) {
    // Read before the grammar, so an unreadable suite fails before the grammar is loaded and
    // before anything is printed.
    const std::vector<ItemBateria> itens = leBateria(leBytesDeFora(o.suite, entrada));
    Carga carga = carrega(o.gramatica, o.inicio, dialogos, erros);
    if (carga.status != 0) return carga.status;
    // Only another name for the grammar inside carga, valid until that grammar is moved out at the
    // end.
    const GramaticaFrases& g = *carga.gramatica;
    const Analisador analisador(g, carga.inicial);
    const ResultadoBateria r = rodaBateria(analisador, itens);
    // The TAP plan announces how many tests follow, and the k + 1 below numbers them to match:
    // three items give "1..3" and then tests 1 to 3.
    if (o.formato == FormatoTeste::tap) saida << "1.." << itens.size() << '\n';
    for (size_t k = 0; k < itens.size(); ++k) {
        const ItemBateria& item = itens[k];
        // Results are matched to items by position, so r.itens must keep the order and the length
        // of itens.
        const ResultadoItem& resultado = r.itens[k];
        // A sentence's control bytes are shown, not sent to the terminal.
        const std::string frase = paraUtf8Visivel(juntaPalavras(item.palavras));
        const std::string onde = o.suite + ':' + std::to_string(item.linha);
        switch (o.formato) {
            case FormatoTeste::texto:
                // Text output is silent about items that pass; they show only in the summary.
                if (!resultado.passou)
                    saida << onde << ": \"" << frase
                          << "\": " << paraUtf8(textoEsperado(item, resultado)) << '\n';
                break;
            case FormatoTeste::tap:
                saida << (resultado.passou ? "ok " : "not ok ") << k + 1 << " - "
                      << paraTap(paraUtf8Visivel(escreveItem(item))) << '\n';
                // A test that passes is complete in one line. For a failure, the expectation and
                // reasons follow as "# " lines, which TAP readers take as diagnostics and not as
                // tests.
                if (resultado.passou) break;
                saida << "# " << onde << ": " << paraUtf8(textoEsperado(item, resultado)) << '\n';
                for (const std::string& m : resultado.motivos)
                    saida << "# motivo: " << paraUtf8Visivel(m) << '\n';
                break;
            case FormatoTeste::json:
                // One whole object per line with no array around them, so a reader can take each
                // as it comes. The sentence is built again from the words because frase has its
                // control bytes rewritten for display.
                saida << "{\"line\": " << item.linha
                      << ", \"sentence\": " << jsonUtf8(paraUtf8(juntaPalavras(item.palavras)))
                      << ", \"expected\": " << jsonUtf8(paraUtf8(pedido(item)))
                      << ", \"got\": " << jsonUtf8(resultado.obtido)
                      << ", \"passed\": " << (resultado.passou ? "true" : "false") << "}\n";
                break;
        }
        confereEscrita(saida);
    }
    // Both conditions count: a suite that passes entirely on a grammar with faults still gives 1.
    const int status = r.falharam == 0 && !carga.falhas ? 0 : 1;
    // JSON stops here so that saida holds nothing but the objects; the summary and coverage lines
    // below would not parse as JSON.
    if (o.formato == FormatoTeste::json) {
        largaNoFim(std::make_unique<GramaticaFrases>(std::move(*carga.gramatica)));
        return status;
    }
    // In TAP the closing lines must be comments, or a reader would meet text that is neither plan
    // nor test.
    const char* antes = o.formato == FormatoTeste::tap ? "# " : "";
    saida << antes << resumoBateria(r) << '\n';
    saida << antes << paraUtf8(linhaCobertura(g, r)) << '\n';
    // regrasNaoUsadas gives indexes into g.regras, and each rule is shown with the line of its
    // head. The other formats leave this list out.
    if (o.formato == FormatoTeste::texto)
        for (int32_t k : regrasNaoUsadas(g, r))
            saida << o.gramatica << ':' << g.regras[k].cabeca.onde.linha
                  << ": regra não usada: " << paraUtf8(g.textoDaRegra(g.regras[k])) << '\n';
    // Must stay after the last use of g and analisador, since the grammar they refer to is moved
    // away here.
    largaNoFim(std::make_unique<GramaticaFrases>(std::move(*carga.gramatica)));
    return status;
}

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

// As in the other subcommands, the values are shared with the returned action, because CLI11 fills
// them after this function has returned.
Acao registraTest(CLI::App& app) {
    auto o = std::make_shared<OpcoesTeste>();
    auto inicio = std::make_shared<std::string>();
    app.add_option("gramatica", o->gramatica);
    // Registered second, so the second plain word is the suite; the order of these two calls fixes
    // the order on the command line.
    app.add_option("suite", o->suite);
    CLI::Option* start = opcao(app, "--start", *inicio);
    auto formato = std::make_shared<std::string>("text");
    opcao(app, "--format", *formato);
    return [o, inicio, start, formato](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        if (o->suite.empty()) throw ErroUso("falta a bateria de frases");
        // Without --start, o->inicio stays empty and the start category is the head of the first
        // rule, as the help says.
        if (start->count() > 0) o->inicio = *inicio;
        const std::optional<FormatoTeste> forma = formatoTeste(*formato);
        if (!forma) throw ErroUso("forma desconhecida: " + *formato);
        o->formato = *forma;
        // The function captures locals by reference, so it may run only while this action is still
        // on the stack.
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
