// calvisto lfg and calvisto gpsg: the two reductions, as the window's buttons run them.

#include <memory>
#include <optional>
#include <vector>

#include "cli/comum.h"
#include "grammar/gramatica.h"
#include "platform/processo.h"
#include "platform/saida.h"
#include "reduction/reducao.h"

namespace {

// The options both reductions share, in their --help.
constexpr const char* opcoesReducao =
    "  --dir PASTA          onde os arquivos são escritos (padrão: a pasta atual)\n"
    "  --answers ARQUIVO    as respostas aos diálogos, uma linha por pergunta ou caixa de\n"
    "                       texto, na ordem em que vêm (\"-\" lê a entrada padrão);\n"
    "                       s, sim, y ou yes é Sim, outra linha é Não; acabadas as\n"
    "                       respostas, cada pergunta é Não e cada caixa dá o seu padrão;\n"
    "                       uma linha de mais de 64 KiB é um erro de arquivo\n"
    "  --transcript ARQUIVO cada diálogo, na ordem, uma linha por diálogo (UTF-8)\n";

// Kept apart from opcoesReducao so that the LFG help can put its --names line between the two.
constexpr const char* fimReducao =
    "\n"
    "Sem --answers, num terminal, pergunta no terminal (linha vazia: o botão padrão).\n"
    "Nenhuma saída pode ser a gramática, as respostas ou outra saída. \"--\" encerra as\n"
    "opções.\n"
    "Saída: 0 sem falhas; 1 a gramática tem falhas; 2 erro de uso; 3 erro de arquivo.\n";

// The explicit std::string makes the + signs join text, since two plain char pointers cannot be
// added. The object has static storage because subcomandoLfg hands out its c_str().
const std::string ajudaLfg =
    std::string(
        "\n"
        "Reduz uma gramática DCG em LFG, como o botão \"Reduzir em LFG\" da janela, sem "
        "janela.\n"
        "Escreve \"Estruturas\" (depois de uma leitura completa) e \"LFG\".\n"
        "\n") +
    opcoesReducao +
    "  --names              depois da redução, renomeia os esquemas, como \"Opções\"\n" +
    fimReducao;

const std::string ajudaGpsg =
    std::string(
        "\n"
        "Reduz uma gramática DCG em GPSG, como o botão \"Reduzir em GPSG\" da janela, sem "
        "janela:\n"
        "pergunta os núcleos e as classes de palavras. Escreve \"Estruturas\" (depois de\n"
        "uma leitura completa) e \"GPSG\".\n"
        "\n") +
    opcoesReducao + fimReducao;

// CLI11 fills the strings and nomes while parsing. The two tem flags are set later by the action,
// since an empty string cannot tell an absent option from one given an empty value.
struct OpcoesReducao {
    std::string reducao;  // "lfg" or "gpsg"
    std::string gramatica;
    std::string pasta;
    std::string respostas;
    std::string transcricao;
    bool temRespostas = false;
    bool temTranscricao = false;
    bool nomes = false;
};

// Refuses, before anything is opened, a run that would write over what it reads (the grammar,
// the answers) or write two outputs into one file.
void confereSaidas(const OpcoesReducao& o) {
    // Kept separate from saidas, which may also hold the transcript: the last check compares the
    // transcript with this list, and would otherwise find it equal to itself.
    std::vector<std::string> naPastaDeSaida;
    for (const std::string& nome : o.reducao == "lfg" ? saidasLFG() : saidasGPSG())
        naPastaDeSaida.push_back(naPasta(o.pasta, nome));
    std::vector<std::string> saidas = naPastaDeSaida;
    if (o.temTranscricao) saidas.push_back(o.transcricao);
    for (const std::string& s : saidas) {
        // s already includes its folder, so it is passed alone as the one output to test. The next
        // check reuses the function with the answers file in the grammar's place.
        if (saidaSobreGramatica(o.gramatica, "", {s}))
            throw ErroUso("a saída " + s + " é a própria gramática " + o.gramatica);
        if (o.temRespostas && o.respostas != "-" && saidaSobreGramatica(o.respostas, "", {s}))
            throw ErroUso("a saída " + s + " é o próprio arquivo de respostas " + o.respostas);
        // "-" gives no path to compare, so this asks whether s is the very file redirected into
        // standard input, as when r.txt is both the redirected answers and the --transcript.
        if (o.temRespostas && o.respostas == "-" && ehArquivoDaEntradaPadrao(s))
            throw ErroUso("a saída " + s +
                          " é o próprio arquivo de respostas, lido da entrada padrão");
    }
    if (o.temTranscricao)
        for (const std::string& s : naPastaDeSaida)
            if (mesmoArquivo(o.transcricao, s))
                throw ErroUso("a transcrição " + o.transcricao + " seria também a saída " + s);
}

// Runs one reduction and turns its outcome into an exit status. File errors and lack of memory are
// reported here; an ErroUso would pass through to the dispatcher.
int reduz(const OpcoesReducao& o, Terminal& t) {
    // Declared outside the try so that the handler below can still close it, and so that it
    // outlives dialogos, which holds a bare pointer to it.
    std::unique_ptr<Saida> transcricao;
    try {
        std::optional<std::deque<std::string>> respostas;
        // The answers are read before the transcript is opened, so an unreadable answers file ends
        // the run without touching the transcript.
        if (o.temRespostas) respostas = leRespostas(o.respostas, t.entrada);
        if (o.temTranscricao) transcricao = std::make_unique<Saida>(o.transcricao);
        // Standard input already gave the answers, so it cannot be a terminal to ask on.
        const bool perguntaNoTerminal = t.interativo && !respostas;
        DialogosTerminal dialogos(std::move(respostas), perguntaNoTerminal, t.entrada, t.saida,
                                  t.erros, o.gramatica, transcricao.get());

        Gramatica g;
        if (o.reducao == "lfg") {
            // The renaming works on the g that reduzLFG has just worked on, so it must come
            // second. Only a refused reduction skips it; after any other outcome --names still
            // applies.
            if (reduzLFG(g, o.gramatica, o.pasta, dialogos) != Desfecho::recusado && o.nomes)
                nomeiaEsquemas(g, o.gramatica, o.pasta, dialogos);
        } else {
            reduzGPSG(g, o.gramatica, o.pasta, dialogos);
        }
        // Closed inside the try so that a write error found only now still gives status 3, even
        // when the reduction itself went well or merely had faults.
        if (transcricao) transcricao->fecha();
        return dialogos.houveFalha() ? status::falhas : status::ok;
    } catch (const ErroArquivo& e) {
        relata(t.erros, e);
        // What reached the transcript before the error stays there; when the transcript itself
        // failed, closing it again would only repeat the same report.
        if (transcricao && e.arquivo() != transcricao->nome()) {
            // A second failure is reported as well but not thrown, so the user sees both and the
            // status stays that of a file error.
            try {
                transcricao->fecha();
            } catch (const ErroArquivo& e2) {
                relata(t.erros, e2);
            }
        }
        return status::arquivo;
    } catch (const std::bad_alloc&) {
        // Lack of memory has no status of its own: it shares 3 with file errors, and only this
        // message tells them apart.
        t.erros << "calvisto: " << o.gramatica
                << ": memória insuficiente para esta gramática e suas respostas\n";
        return status::arquivo;
    }
}

// The options are held by a shared pointer because CLI11 writes into them after this function
// returns and the action reads them later still.
Acao registraReducao(CLI::App& app, const char* reducao) {
    auto o = std::make_shared<OpcoesReducao>();
    o->reducao = reducao;
    app.add_option("gramatica", o->gramatica);
    opcao(app, "--dir", o->pasta);
    CLI::Option* respostas = opcao(app, "--answers", o->respostas);
    CLI::Option* transcricao = opcao(app, "--transcript", o->transcricao);
    // With overriding disabled, "--names=false" is refused instead of switching the flag off. For
    // GPSG the option is not registered at all.
    if (o->reducao == "lfg") app.add_flag("--names", o->nomes)->disable_flag_override();
    return [o, respostas, transcricao](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        o->temRespostas = respostas->count() > 0;
        o->temTranscricao = transcricao->count() > 0;
        // Must follow the two assignments above, whose flags it reads, and precede reduz, which
        // opens the files.
        confereSaidas(*o);
        return reduz(*o, t);
    };
}

// Subcomando::registra is a plain function pointer and cannot carry the reduction's name, hence
// one small wrapper for each reduction.
Acao registraLfg(CLI::App& app) {
    return registraReducao(app, "lfg");
}
Acao registraGpsg(CLI::App& app) {
    return registraReducao(app, "gpsg");
}

}  // namespace

Subcomando subcomandoLfg() {
    return {"lfg",
            "calvisto lfg GRAMATICA [--dir PASTA] [--answers ARQUIVO] [--transcript ARQUIVO] "
            "[--names]\n",
            ajudaLfg.c_str(), registraLfg};
}

Subcomando subcomandoGpsg() {
    return {"gpsg",
            "calvisto gpsg GRAMATICA [--dir PASTA] [--answers ARQUIVO] [--transcript ARQUIVO]\n",
            ajudaGpsg.c_str(), registraGpsg};
}
