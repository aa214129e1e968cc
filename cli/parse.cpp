// calvisto parse: sentences parsed with a grammar, in every format.

#include "cli/parse.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "cli/frases.h"
#include "cli/comum.h"
#include "grammar/leitor.h"
#include "parse/analise.h"
#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"
#include "platform/processo.h"
#include "platform/saida.h"

// Turns sentences into exact counts and parse trees, written as brackets, text drawings, LaTeX,
// JSON or pictures. The action made by registraParse checks the options, then has comFrases run
// executaParse, which loads the grammar, builds one Analisador and takes the sentences in turn.
// For brackets executaParse writes the trees itself; for the other formats it hands each analysis
// to an EscritaVistas. There comeca must run before frase, because it sets the grammar pointer and
// the reductions that frase and desenha read.
std::optional<FormatoParse> formatoParse(std::string_view nome) {
    // The match is exact and case-sensitive: "json-plano" gives jsonPlano, while "JSON" falls
    // through to nullopt, which the action turns into a usage error.
    const std::pair<std::string_view, FormatoParse> nomes[] = {
        {"brackets", FormatoParse::brackets},
        {"tree", FormatoParse::tree},
        {"lfg", FormatoParse::lfg},
        {"gpsg", FormatoParse::gpsg},
        {"forest", FormatoParse::forest},
        {"json", FormatoParse::json},
        {"json-plano", FormatoParse::jsonPlano},
        {"svg", FormatoParse::svg},
        {"png", FormatoParse::png},
    };
    for (const auto& [n, f] : nomes)
        if (n == nome) return f;
    return std::nullopt;
}

// No grammar is bound here; comeca does that. The avisos stream must outlive this object, since a
// stream cannot be copied and avisos_ stays bound to it.
EscritaVistas::EscritaVistas(FormatoParse formato, std::string pasta, Dialogos& respostas,
                             GravaFigura gravaFigura, std::ostream& avisos)
    : formato_(formato),
      pasta_(std::move(pasta)),
      respostas_(respostas),
      gravaFigura_(std::move(gravaFigura)),
      avisos_(avisos) {}

namespace {

// Where the reductions' stricter reading first stopped, if it did.
class ParadaDaReducao : public DialogosMudos {
public:
    // Reports overwrite lugar and descricao until one carries mensagemFalha; that one sets parou
    // and freezes all three. If three reports come and the second is mensagemFalha, the place kept
    // is the second's.
    void falha(const std::string& texto, Posicao onde, const std::string& d) override {
        if (parou) return;
        parou = texto == mensagemFalha;
        lugar = onde;
        descricao = d;
    }
    // While this is false, lugar and descricao may hold some other report, so test it before using
    // them.
    bool parou = false;
    Posicao lugar;
    std::string descricao;
};

}  // namespace

// Keeps only the address of gramatica, so the caller must keep the grammar alive and in place
// until the last call of frase. The reductions are prepared once here and reused for the trees of
// every sentence.
void EscritaVistas::comeca(const GramaticaFrases& gramatica) {
    gramatica_ = &gramatica;
    // The reductions read the same text the sentence loader read: decoded, comments blanked.
    ParadaDaReducao parada;
    // parada is filled while the grammar text is read as an argument of this call, so its fields
    // mean something only after this statement.
    reducoes_ = preparaReducoes(leGramaticaDoTexto(gramatica.texto, parada),
                                regrasLexicas(gramatica), respostas_);
    // The LFG and GPSG views then hold only the rules before that place; they say nothing of it
    // themselves, so it is said once, beside the output.
    const bool mostraReducoes = formato_ != FormatoParse::tree && formato_ != FormatoParse::forest;
    // The JSON and picture formats count as showing the reductions, so they get the warning too;
    // only tree and forest skip it.
    if (parada.parou && mostraReducoes) {
        avisos_ << gramatica.arquivo << ':' << parada.lugar.linha << ':' << parada.lugar.coluna
                << ": aviso: a redução em LFG e GPSG não aceita este ponto da gramática";
        if (!parada.descricao.empty()) avisos_ << " (" << parada.descricao << ')';
        avisos_ << "; as vistas LFG e GPSG mostram só as regras antes dele\n";
    }
}

// Writes one sentence's block: its header, at most maximo trees (0 sets no limit), then the
// reasons. Without a parse, the loop adds nothing and the header and reasons still come out.
void EscritaVistas::frase(const std::vector<std::string>& palavras, const Analise& analise,
                          int64_t maximo, std::ostream& saida) {
    const std::string frase = juntaPalavras(palavras);
    // The count is that of the whole analysis and ignores maximo: with 50 parses and a maximo of
    // 10, the header says 50 and ten trees follow.
    const std::string contagem = escreveContagem(analise.contagem());
    // In LaTeX the lines around the environments are comments, so the output pastes whole.
    const char* const prefixo = formato_ == FormatoParse::forest ? "% " : "";
    const bool ehJson = formato_ == FormatoParse::json || formato_ == FormatoParse::jsonPlano;
    if (ehJson) {
        // Opens the object that terminaJson closes after the loop. Only arvoreJson may write to
        // saida in between, or the JSON breaks.
        comecaJson(saida, frase, contagem);
    } else {
        saida << prefixo << "frase: " << paraUtf8Visivel(frase) << '\n';
        saida << prefixo << "análises: " << contagem << '\n';
    }
    // Each parse is written as soon as it is built and let go: a sentence may have more parses
    // than memory holds, and a reader may stop after the first.
    CursorArvores cursor = analise.arvores();
    // One tree object serves the whole loop: proxima refills it, so what a pass builds from it
    // must be used within that pass.
    Arvore arvore;
    // The limit is tested before proxima is called, so no tree is built only to be dropped: with
    // maximo 2, proxima is not called a third time.
    for (int64_t k = 0; (maximo == 0 || k < maximo) && cursor.proxima(arvore); ++k) {
        const VistasDaAnalise v = vistasDe(arvore, reducoes_, *gramatica_);
        // The number shown starts again at 1 for each sentence, unlike the number in the picture
        // names.
        const size_t n = static_cast<size_t>(k) + 1;
        switch (formato_) {
            case FormatoParse::tree:
                escreveTree(saida, v, n);
                break;
            case FormatoParse::lfg:
                escreveLfg(saida, v, n);
                break;
            case FormatoParse::gpsg:
                escreveGpsg(saida, v, n);
                break;
            case FormatoParse::forest:
                escreveForest(saida, v);
                break;
            case FormatoParse::json:
            case FormatoParse::jsonPlano:
                arvoreJson(saida, v, n, formato_ == FormatoParse::jsonPlano);
                break;
            case FormatoParse::svg:
            case FormatoParse::png:
                desenha(v, saida);
                break;
            // The action runs brackets without an EscritaVistas, since executaParse writes them
            // itself; the case only completes the switch.
            case FormatoParse::brackets:
                break;
        }
        // Checked after each tree and not just at the end, because with maximo 0 the loop could
        // otherwise run very long on an output that no longer takes anything.
        confereEscrita(saida);
    }
    if (ehJson) {
        terminaJson(saida, analise.motivos());
    } else {
        if (!analise.erro().empty())
            saida << prefixo << "erro: " << paraUtf8Visivel(analise.erro()) << '\n';
        for (const std::string& m : analise.motivos())
            saida << prefixo << "motivo: " << paraUtf8Visivel(m) << '\n';
        // The empty line separates this sentence's block from the next one; the JSON formats do
        // without it.
        saida << '\n';
    }
    confereEscrita(saida);
}

// Draws one picture to a file and puts only its path on saida. The counter belongs to the object,
// not to the sentence: if one sentence ended at analise-2, the next goes on with analise-3 and
// replaces nothing drawn earlier in the run.
void EscritaVistas::desenha(const VistasDaAnalise& v, std::ostream& saida) {
    const std::string arquivo =
        naPasta(pasta_, "analise-" + std::to_string(++figuras_) +
                            (formato_ == FormatoParse::svg ? ".svg" : ".png"));
    // A picture named like a file the run reads (a link, another path) would replace the
    // user's grammar, sentences or answers with a drawing.
    std::error_code erro;
    // equivalent compares the files themselves, so another path or a link to the grammar is
    // caught. Given an error_code, it returns false instead of throwing when the picture does not
    // exist yet, which is the usual case.
    if (std::filesystem::equivalent(arquivo, gramatica_->arquivo, erro))
        throw ErroArquivo(arquivo, cp1252("é a própria gramática; nada foi escrito"));
    // A file redirected into standard input has no path among lidos_ to compare with, so it is
    // asked about separately.
    bool lido = entradaPadrao_ && ehArquivoDaEntradaPadrao(arquivo);
    for (const std::string& outro : lidos_)
        lido = lido || std::filesystem::equivalent(arquivo, outro, erro);
    if (lido) throw ErroArquivo(arquivo, cp1252("é um arquivo que o comando lê; nada foi escrito"));
    // The path is printed only after the drawing returns, so a failure thrown while drawing leaves
    // no path to a missing picture.
    gravaFigura_(v, arquivo);
    saida << arquivo << '\n';  // a path, as the system names it
}

// Returns the load's own status if that is not 0, 1 if the grammar has faults or some sentence has
// no parse, and 0 otherwise. A sentence without a parse does not end the run; the later ones are
// still analysed.
int executaParse(const OpcoesParse& o, Dialogos& dialogos, std::istream& entrada,
                 std::ostream& saida, std::ostream& erros) {
    // Read before anything is printed, so a file error leaves no half output.
    std::vector<std::string> frases;
    // Sentences given as arguments come first, then the file's lines in their order. Blank lines
    // of the file are dropped, while an empty argument is kept and analysed.
    for (const std::string& f : o.frases) frases.push_back(deFora(f));
    if (o.arquivo)
        for (std::string& l : linhas(leTextoDeFora(*o.arquivo, entrada)))
            if (!separaPalavras(l).empty()) frases.push_back(std::move(l));

    Carga carga = carrega(o.gramatica, o.inicio, dialogos, erros);
    if (carga.status != 0) return carga.status;
    const Analisador analisador(*carga.gramatica, carga.inicial);
    if (o.escrita) o.escrita->comeca(*carga.gramatica);
    // Unlike carga.status, carga.falhas does not stop the run: it starts the result at 1, so a
    // faulty grammar shows in the exit status even when every sentence parses.
    int status = carga.falhas ? 1 : 0;
    for (const std::string& frase : frases) {
        const std::vector<std::string> palavras = separaPalavras(frase);
        const Analise analise(analisador, palavras);
        if (!analise.temAnalise()) status = 1;
        if (o.escrita) {
            o.escrita->frase(palavras, analise, o.maximo, saida);
            continue;
        }
        // Brackets need neither views nor reductions, so the trees go straight from the cursor to
        // saida, under the same limit rule as in EscritaVistas::frase.
        saida << "frase: " << paraUtf8Visivel(juntaPalavras(palavras)) << '\n';
        saida << "análises: " << escreveContagem(analise.contagem()) << '\n';
        CursorArvores cursor = analise.arvores();
        Arvore arvore;
        for (int64_t k = 0; (o.maximo == 0 || k < o.maximo) && cursor.proxima(arvore); ++k) {
            saida << paraUtf8(escreveArvore(arvore)) << '\n';
            confereEscrita(saida);
        }
        if (!analise.erro().empty()) saida << "erro: " << paraUtf8Visivel(analise.erro()) << '\n';
        for (const std::string& m : analise.motivos())
            saida << "motivo: " << paraUtf8Visivel(m) << '\n';
        saida << '\n';
        confereEscrita(saida);
    }
    // This moves the grammar away from under analisador and the pointer held by o.escrita, so
    // neither may be used after this line.
    largaNoFim(std::make_unique<GramaticaFrases>(std::move(*carga.gramatica)));
    return status;
}

namespace {

// subcomandoParse hands out this string's c_str(), so it must live as long as the program and stay
// unchanged. The default format it names is set in registraParse; change the two together.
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

// CLI11 keeps references to these variables and fills them after this function has returned. They
// therefore live on the heap, and the returned action shares their ownership; it must exist until
// parsing is over.
Acao registraParse(CLI::App& app) {
    auto o = std::make_shared<OpcoesParse>();
    auto inicio = std::make_shared<std::string>();
    auto arquivo = std::make_shared<std::string>();
    // Positional words fill in order of registration: the first is the grammar, the rest are
    // sentences. It is not marked as required, so the action itself reports a missing one.
    app.add_option("gramatica", o->gramatica);
    app.add_option("frases", o->frases);
    // The option pointers let the action tell an absent option from one given an empty value,
    // through count(). The app owns them, so it must outlive the action.
    CLI::Option* frases = opcao(app, "--sentences", *arquivo);
    CLI::Option* start = opcao(app, "--start", *inicio);
    // A negative K is refused during parsing, so the loops have only 0 to treat as special.
    opcao(app, "--max", o->maximo)->check(CLI::NonNegativeNumber);
    auto formato = std::make_shared<std::string>("brackets");
    auto pasta = std::make_shared<std::string>();
    auto respostas = std::make_shared<std::string>();
    opcao(app, "--format", *formato);
    CLI::Option* comPasta = opcao(app, "--out", *pasta);
    CLI::Option* comRespostas = opcao(app, "--answers", *respostas);
    // Usage errors come first, then the hand-over to the Qt program, then the grammar, so a
    // mistyped format is reported before any file is read.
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
        // Tested both ways round: "--answers - --sentences /dev/stdin" is refused, and so is
        // "--answers /dev/stdin --sentences -".
        if (comRespostas->count() > 0 && o->arquivo &&
            ((*respostas == "-" && daEntrada(*o->arquivo)) ||
             (*o->arquivo == "-" && daEntrada(*respostas))))
            throw ErroUso("--answers " + *respostas + " e --sentences " + *o->arquivo +
                          " leriam ambos a entrada padrão");
        // The brackets draw nothing and ask nothing.
        if (*forma == FormatoParse::brackets) {
            // Only a notice: the run goes on and its exit status does not change.
            if (comPasta->count() > 0)
                t.erros << "calvisto: --out não tem efeito com --format brackets\n";
            if (comRespostas->count() > 0)
                t.erros << "calvisto: --answers não tem efeito com --format brackets\n";
        }
        // Pictures are drawn with Qt: the lean program hands them over to the Qt one.
        if (ehFigura(*forma) && t.programaQt) return t.programaQt();
        // Reached for a picture only when there is no other program to hand over to, so this
        // process must be able to draw it.
        if (ehFigura(*forma) && !t.gravaFigura)
            throw ErroUso("as figuras svg e png precisam do programa com Qt");
        // The function captures locals by reference, so it may be called only before this action
        // returns.
        return comFrases(t, o->gramatica, [&](Dialogos& d) {
            if (*forma == FormatoParse::brackets)
                return executaParse(*o, d, t.entrada, t.saida, t.erros);
            std::optional<std::deque<std::string>> linhas;
            if (comRespostas->count() > 0) linhas = leRespostas(*respostas, t.entrada);
            // The reductions' questions go here, while d goes to executaParse for loading the
            // grammar. The false keeps them from being asked on the terminal; without an answer
            // they count as No.
            DialogosTerminal perguntas(std::move(linhas), false, t.entrada, t.saida, t.erros,
                                       o->gramatica, nullptr);
            EscritaVistas escrita(*forma, *pasta, perguntas, t.gravaFigura, t.erros);
            // desenha refuses to draw over the files named here. "-" is no path, so standard input
            // is marked by its own call below.
            if (frases->count() > 0 && *arquivo != "-") escrita.protege(*arquivo);
            if (comRespostas->count() > 0 && *respostas != "-") escrita.protege(*respostas);
            if ((frases->count() > 0 && *arquivo == "-") ||
                (comRespostas->count() > 0 && *respostas == "-"))
                escrita.protegeEntradaPadrao();
            // escrita dies with this call, while the options in o are shared and live on, so its
            // address goes into a copy.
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
