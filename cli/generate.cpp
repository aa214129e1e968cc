// calvisto generate: the sentences the grammar generates, shortest first.

#include "cli/generate.h"

#include <algorithm>
#include <memory>

#include "cli/comum.h"
#include "cli/frases.h"
#include "parse/geracao.h"
#include "parse/analise.h"
#include "parse/gramatica_frases.h"
#include "platform/cp1252.h"
#include "platform/saida.h"

// Lists the sentences a grammar generates, walking the lengths upwards and parsing each candidate
// again before it is printed. registraGenerate binds the options and returns the action that
// copies those given into OpcoesGeracao and calls executaGeracao. A Prolog grammar gets its
// candidates from frasesProlog, any other from Gerador, which hands word ids to a callback; both
// paths share the limit, the count of sentences written and the errors already reported.
int executaGeracao(const OpcoesGeracao& o, Dialogos& dialogos, std::ostream& saida,
                   std::ostream& erros) {
    if (o.comprimento && o.maximo) {
        erros << "calvisto: --length e --max-length não vão juntos\n";
        return 2;
    }
    const Carga carga = carrega(o.gramatica, o.inicio, dialogos, erros);
    if (carga.status != 0) return carga.status;
    // Status 0 means carrega filled gramatica, so *g needs no further test.
    const std::optional<GramaticaFrases>& g = carga.gramatica;
    const int32_t inicial = carga.inicial;
    // A --start the grammar lacks has already ended with status 2, so a negative value here is the
    // grammar's own start.
    if (inicial < 0) return 1;  // no rule at all: nothing to generate

    const int64_t menor = o.comprimento ? *o.comprimento : 0;
    // --length 4 gives 4 to 4, --max-length 6 gives 0 to 6, and neither gives 0 to 10; the empty
    // sentence is tried too.
    const int64_t maior = o.comprimento ? *o.comprimento : o.maximo ? *o.maximo : padraoMaximo;
    const Analisador analisador(*g, inicial);
    // An explicit --limit wins, even 0: --length 4 --limit 5 stops at 5, --length 4 alone has no
    // limit.
    const int64_t limite = o.limite ? *o.limite : o.comprimento ? 0 : 100;
    Gerador gerador(*g);
    int64_t escritas = 0;
    // A sentence whose parse raises an error (a goal's, a nonterminal defined nowhere that
    // Prolog's search calls) is none parse counts: left out, its error said once.
    std::vector<std::string> erradas;
    // Messages are compared whole, so two sentences failing with the same text give one warning.
    // An error leaves the exit status alone.
    const auto semErro = [&](const Analise& analise) {
        if (analise.erro().empty()) return true;
        if (std::find(erradas.begin(), erradas.end(), analise.erro()) == erradas.end()) {
            erradas.push_back(analise.erro());
            erros << "aviso: " << paraUtf8(analise.erro()) << '\n';
        }
        return false;
    };
    // Returns whether to go on. A rejected sentence returns true and does not count: with --limit
    // 2 the first one written gives 1 < 2, the second 2 < 2 and stops.
    const auto escreve = [&](const std::vector<int32_t>& ids) {
        std::vector<std::string> palavras;
        std::string frase;
        for (int32_t id : ids) {
            palavras.push_back(g->palavras[id]);
            if (!frase.empty()) frase += ' ';
            frase += g->palavras[id];
        }
        // The count is parse's own, from its chart, so the two never disagree.
        const Analise analise(analisador, palavras);
        if (!semErro(analise) || !analise.temAnalise()) return true;
        saida << paraUtf8(frase) << "\t(" << escreveContagem(analise.contagem()) << ")\n";
        // Checked after each sentence, so an output that fails ends the run at once by
        // ErroArquivo.
        confereEscrita(saida);
        ++escritas;
        return limite == 0 || escritas < limite;
    };
    if (g->prolog) {
        std::vector<std::string> avisos;
        size_t ditos = 0;
        bool segue = true;
        // The break below leaves only the inner loop; segue ends the lengths, after this length's
        // warnings are written.
        for (int64_t n = menor; n <= maior && segue; ++n) {
            for (const std::vector<std::string>& palavras :
                 frasesProlog(analisador, static_cast<int32_t>(n), avisos)) {
                const Analise analise(analisador, palavras);
                if (!semErro(analise) || !analise.temAnalise()) continue;
                saida << paraUtf8(juntaPalavras(palavras)) << "\t("
                      << escreveContagem(analise.contagem()) << ")\n";
                confereEscrita(saida);
                ++escritas;
                if (limite != 0 && escritas >= limite) {
                    segue = false;
                    break;
                }
            }
            // avisos grows across the lengths. If length 3 leaves two warnings, ditos is 2 and
            // length 4 writes from index 2 on.
            for (; ditos < avisos.size(); ++ditos)
                erros << "aviso: " << paraUtf8(avisos[ditos]) << '\n';
        }
        // With grammar faults the sentences are still printed, but the status is 1.
        return escritas > 0 && !carga.falhas ? 0 : 1;
    }
    for (int64_t n = menor; n <= maior; ++n)
        if (!gerador.frases(inicial, static_cast<int32_t>(n), escreve)) break;
    return escritas > 0 && !carga.falhas ? 0 : 1;
}

namespace {

// The defaults 10 and 100 are written out here and must follow padraoMaximo and limite in
// executaGeracao.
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
    // CLI11 fills these after this function has returned, and the action reads them later still,
    // so they are shared with the lambda.
    auto o = std::make_shared<OpcoesGeracao>();
    auto inicio = std::make_shared<std::string>();
    auto comprimento = std::make_shared<int64_t>(0);
    auto maximo = std::make_shared<int64_t>(0);
    app.add_option("gramatica", o->gramatica);
    CLI::Option* start = opcao(app, "--start", *inicio);
    // The upper bound also keeps each length within the int32_t it is cast to.
    CLI::Option* length =
        opcao(app, "--length", *comprimento)->check(CLI::Range(int64_t(0), int64_t(1000000)));
    CLI::Option* maxLength =
        opcao(app, "--max-length", *maximo)->check(CLI::Range(int64_t(0), int64_t(1000000)));
    auto limite = std::make_shared<int64_t>(0);
    CLI::Option* limit = opcao(app, "--limit", *limite)->check(CLI::NonNegativeNumber);
    return [o, inicio, comprimento, maximo, limite, start, length, maxLength, limit](Terminal& t) {
        // Tested here because --help needs no grammar, and a word after "--" reaches gramatica
        // only once CLI11 has parsed.
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        if (length->count() > 0 && maxLength->count() > 0)
            throw ErroUso("--length e --max-length não vão juntos");
        if (start->count() > 0) o->inicio = *inicio;
        if (length->count() > 0) o->comprimento = *comprimento;
        if (maxLength->count() > 0) o->maximo = *maximo;
        // count() tells an absent option from a zero: --limit 0 means no limit, no --limit means
        // the default.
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
