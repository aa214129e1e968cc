// calvisto parse: sentences parsed with a grammar, in every format.

#include <memory>
#include <optional>

#include "cli/comandos_frases.h"
#include "cli/comum.h"
#include "cli/formatos_parse.h"
#include "platform/processo.h"

namespace {

const std::string ajudaParse =
    "\n"
    "Analisa cada FRASE (e cada linha não vazia de ARQUIVO; \"-\" lê a entrada padrão) com a\n"
    "gramática: o número exato de análises (ou \"infinitas\") e as árvores; sem análise, as\n"
    "linhas \"motivo:\" dizem por quê.\n"
    "\n"
    "  --sentences ARQUIVO  as frases, uma por linha\n"
    "  --start CAT[/N]      a categoria inicial (padrão: a cabeça da primeira regra)\n"
    "  --max K              no máximo K árvores por frase (padrão: 10; 0: todas)\n"
    "  --format FORMA       brackets (padrão), tree, lfg, gpsg, forest, json, json-plano,\n"
    "                       svg ou png: as árvores em colchetes, desenhadas em texto, como\n"
    "                       LFG (c-estrutura anotada, f-estrutura e veredito), como GPSG\n"
    "                       (árvores locais com H e a verificação LP), em LaTeX (forest),\n"
    "                       em JSON (json-plano: cada árvore e f-estrutura numa lista de\n"
    "                       nós, os filhos pelo seu índice, para árvores fundas), ou como\n"
    "                       figuras PASTA/analise-N.svg (.png)\n"
    "  --out PASTA          onde as figuras são escritas (padrão: a pasta atual)\n"
    "  --answers ARQUIVO    as respostas às perguntas da redução em GPSG (núcleos e\n"
    "                       classes de palavras), como em calvisto gpsg; sem elas, Não\n"
    "\n"
    "Cada árvore sai assim que é feita. \"--\" encerra as opções.\n"
    "Saída: 0 toda frase tem análise; 1 uma não tem, ou a gramática tem falhas; 2 erro de\n"
    "uso; 3 erro de arquivo.\n";

Acao registraParse(CLI::App& app) {
    auto o = std::make_shared<OpcoesParse>();
    auto inicio = std::make_shared<std::string>();
    auto arquivo = std::make_shared<std::string>();
    app.add_option("gramatica", o->gramatica);
    app.add_option("frases", o->frases);
    CLI::Option* frases = opcao(app, "--sentences", *arquivo);
    CLI::Option* start = opcao(app, "--start", *inicio);
    opcao(app, "--max", o->maximo)->check(CLI::NonNegativeNumber);
    auto formato = std::make_shared<std::string>("brackets");
    auto pasta = std::make_shared<std::string>();
    auto respostas = std::make_shared<std::string>();
    opcao(app, "--format", *formato);
    CLI::Option* comPasta = opcao(app, "--out", *pasta);
    CLI::Option* comRespostas = opcao(app, "--answers", *respostas);
    return [o, inicio, arquivo, frases, start, formato, pasta, comPasta, respostas,
            comRespostas](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        if (frases->count() > 0) o->arquivo = *arquivo;
        if (start->count() > 0) o->inicio = *inicio;
        const std::optional<FormatoParse> forma = formatoParse(*formato);
        if (!forma) throw ErroUso("forma desconhecida: " + *formato);
        // Standard input can give the answers or the sentences, not both; a name of it
        // (/dev/stdin) is standard input too.
        const auto daEntrada = [](const std::string& a) {
            return a == "-" || ehArquivoDaEntradaPadrao(a);
        };
        if (comRespostas->count() > 0 && o->arquivo &&
            ((*respostas == "-" && daEntrada(*o->arquivo)) ||
             (*o->arquivo == "-" && daEntrada(*respostas))))
            throw ErroUso("--answers " + *respostas + " e --sentences " + *o->arquivo +
                          " leriam ambos a entrada padrão");
        // The brackets draw nothing and ask nothing.
        if (*forma == FormatoParse::brackets) {
            if (comPasta->count() > 0)
                t.erros << "calvisto: --out não tem efeito com --format brackets\n";
            if (comRespostas->count() > 0)
                t.erros << "calvisto: --answers não tem efeito com --format brackets\n";
        }
        // Pictures are drawn with Qt: the lean program hands them over to the Qt one.
        if (ehFigura(*forma) && t.programaQt) return t.programaQt();
        if (ehFigura(*forma) && !t.gravaFigura)
            throw ErroUso("as figuras svg e png precisam do programa com Qt");
        return comFrases(t, o->gramatica, [&](Dialogos& d) {
            if (*forma == FormatoParse::brackets)
                return executaParse(*o, d, t.entrada, t.saida, t.erros);
            std::optional<std::deque<std::string>> linhas;
            if (comRespostas->count() > 0) linhas = leRespostas(*respostas, t.entrada);
            DialogosTerminal perguntas(std::move(linhas), false, t.entrada, t.saida, t.erros,
                                       o->gramatica, nullptr);
            EscritaVistas escrita(*forma, *pasta, perguntas, t.gravaFigura, t.erros);
            if (frases->count() > 0 && *arquivo != "-") escrita.protege(*arquivo);
            if (comRespostas->count() > 0 && *respostas != "-") escrita.protege(*respostas);
            if ((frases->count() > 0 && *arquivo == "-") ||
                (comRespostas->count() > 0 && *respostas == "-"))
                escrita.protegeEntradaPadrao();
            OpcoesParse comEscrita = *o;
            comEscrita.escrita = &escrita;
            return executaParse(comEscrita, d, t.entrada, t.saida, t.erros);
        });
    };
}

}  // namespace

Subcomando subcomandoParse() {
    return {
        "parse",
        "calvisto parse GRAMATICA [FRASE ...] [--sentences ARQUIVO] [--start CAT[/N]] [--max K] "
        "[--format FORMA] [--out PASTA] [--answers ARQUIVO]\n",
        ajudaParse.c_str(), registraParse};
}
