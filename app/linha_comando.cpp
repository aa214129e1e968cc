/*
 * Runs a grammar reduction from the command line, without the window. The arguments are first
 * checked and turned into options; the reduction then asks its questions through a terminal dialog
 * object, fed by an answers file, the terminal or defaults. Usage errors, file errors and grammar
 * faults each end in their own exit status. The streams come from the caller, so nothing here
 * touches the process's own input or output directly.
 */
#include "app/linha_comando.h"

#include <deque>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>

#include <cerrno>

#include "app/dialogos_terminal.h"
#include "grammar/gramatica.h"
#include "platform/erro_arquivo.h"
#include "platform/saida.h"
#include "reduction/reducao.h"

namespace {

constexpr const char* versao = "Calvisto DCG-LFG-GPSG 1.0";

constexpr const char* uso =
    "Uso: calvisto lfg GRAMATICA [--dir PASTA] [--answers ARQUIVO] [--transcript ARQUIVO] "
    "[--names]\n"
    "     calvisto gpsg GRAMATICA [--dir PASTA] [--answers ARQUIVO] [--transcript ARQUIVO]\n"
    "     calvisto [GRAMATICA]      abre a janela\n"
    "     calvisto --help | --version\n";

// The literals are cut after some escapes because \x takes in every hex digit that follows: "\xB5"
// joined to "es" would swallow the "e".
constexpr const char* ajuda =
    "\n"
    "Reduz uma gram\xC3\xA1tica DCG em LFG ou em GPSG, como os bot\xC3\xB5"
    "es da janela, sem "
    "janela.\n"
    "Escreve \"Estruturas\" (depois de uma leitura completa) e \"LFG\" ou \"GPSG\".\n"
    "\n"
    "  --dir PASTA          onde os arquivos s\xC3\xA3o escritos (padr\xC3\xA3o: a pasta atual)\n"
    "  --answers ARQUIVO    as respostas aos di\xC3\xA1logos, uma linha por pergunta ou caixa de\n"
    "                       texto, na ordem em que v\xC3\xAAm (\"-\" l\xC3\xAA a entrada "
    "padr\xC3\xA3o);\n"
    "                       s, sim, y ou yes \xC3\xA9 Sim, outra linha \xC3\xA9 N\xC3\xA3o; "
    "acabadas as\n"
    "                       respostas, cada pergunta \xC3\xA9 N\xC3\xA3o e cada caixa d\xC3\xA1 o "
    "seu "
    "padr\xC3\xA3o\n"
    "  --transcript ARQUIVO cada di\xC3\xA1logo, na ordem, uma linha por di\xC3\xA1logo (UTF-8)\n"
    "  --names              (lfg) depois da redu\xC3\xA7\xC3\xA3o, renomeia os esquemas\n"
    "\n"
    "Sem --answers, num terminal, pergunta no terminal (linha vazia: o bot\xC3\xA3o "
    "padr\xC3\xA3o).\n"
    "Sa\xC3\xAD"
    "da: 0 sem falhas; 1 a gram\xC3\xA1tica tem falhas; 2 erro de uso; 3 erro de "
    "arquivo.\n";

// The optional fields tell an option that was not given from one given an empty value.
struct Opcoes {
    std::string reducao;  // "lfg" or "gpsg"
    std::string gramatica;
    std::string pasta;
    std::optional<std::string> respostas;
    std::optional<std::string> transcricao;
    bool nomes = false;
};

// Parses the arguments; a usage error yields the reason.
std::optional<std::string> interpreta(const std::vector<std::string>& args, Opcoes& o) {
    // Needs at least one argument, the reduction's name; executaLinhaComando has checked it before
    // calling.
    o.reducao = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> valor;
        // Splits at the first "=", so "--dir=a=b" gives "--dir" and the value "a=b". A grammar's
        // name holding "=" is left whole, as it does not start with "--".
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            valor = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
        }
        // Takes the value after "=" if there was one, else the next argument, moving i past it.
        // That argument is taken whatever it looks like: "--dir --names" sets the folder to
        // "--names".
        auto leValor = [&]() -> bool {
            if (valor) return true;
            if (i + 1 >= args.size()) return false;
            valor = args[++i];
            return true;
        };
        if (a == "--dir" || a == "--answers" || a == "--transcript") {
            if (!leValor()) return "a op\xC3\xA7\xC3\xA3o " + a + " precisa de um valor";
            // An option given twice keeps its last value.
            if (a == "--dir") o.pasta = *valor;
            if (a == "--answers") o.respostas = *valor;
            if (a == "--transcript") o.transcricao = *valor;
        } else if (a == "--names" && !valor) {
            // "--names=x" does not get here: having a value, it falls to the unknown options
            // below.
            if (o.reducao != "lfg") return "--names s\xC3\xB3 vale para lfg";
            o.nomes = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            // Quotes args[i] rather than a, which has lost its "=value" by now. A lone "-" is not
            // an option and passes as the grammar's name.
            return "op\xC3\xA7\xC3\xA3o desconhecida: " + args[i];
        } else if (o.gramatica.empty()) {
            o.gramatica = a;
        } else {
            return "argumento a mais: " + a;
        }
    }
    if (o.gramatica.empty()) return "falta a gram\xC3\xA1tica";
    return std::nullopt;
}

std::string leTudo(std::istream& fluxo) {
    return std::string(std::istreambuf_iterator<char>(fluxo), std::istreambuf_iterator<char>());
}

std::deque<std::string> leRespostas(const std::string& arquivo, std::istream& entrada) {
    if (arquivo == "-") return linhasDeRespostas(leTudo(entrada));
    std::ifstream fluxo(arquivo, std::ios::binary);
    if (!fluxo) throw ErroArquivo::doSistema(arquivo, errno);
    std::string bytes = leTudo(fluxo);
    if (fluxo.bad()) throw ErroArquivo::doSistema(arquivo, errno);
    return linhasDeRespostas(bytes);
}

void relata(std::ostream& erros, const ErroArquivo& e) {
    erros << "calvisto: " << e.arquivo() << ": " << e.motivo() << '\n';
}

int reduz(const Opcoes& o, std::istream& entrada, std::ostream& saida, std::ostream& erros,
          bool interativo) {
    // Declared outside the try so that the handler can still close it, and so that it outlives
    // dialogos, which is given its bare pointer.
    std::unique_ptr<Saida> transcricao;
    try {
        std::optional<std::deque<std::string>> respostas;
        // The answers are read before the transcript is opened, so an answers file that cannot be
        // opened ends the run with no transcript begun.
        if (o.respostas) respostas = leRespostas(*o.respostas, entrada);
        if (o.transcricao) transcricao = std::make_unique<Saida>(*o.transcricao);
        // Standard input already gave the answers, so it cannot be a terminal to ask on.
        const bool perguntaNoTerminal = interativo && !respostas;
        DialogosTerminal dialogos(std::move(respostas), perguntaNoTerminal, entrada, saida, erros,
                                  o.gramatica, transcricao.get());

        Gramatica g;
        if (o.reducao == "lfg") {
            // Schemes are renamed after a reduction that was not refused, even if it met faults;
            // the faults show in the exit status instead.
            if (reduzLFG(g, o.gramatica, o.pasta, dialogos) != Resultado::recusado && o.nomes)
                nomeiaEsquemas(g, o.gramatica, o.pasta, dialogos);
        } else {
            reduzGPSG(g, o.gramatica, o.pasta, dialogos);
        }
        // Closed inside the try, so that an ErroArquivo from closing gives the file error status
        // and not success.
        if (transcricao) transcricao->fecha();
        return dialogos.houveFalha() ? status::falhas : status::ok;
    } catch (const ErroArquivo& e) {
        relata(erros, e);
        // What reached the transcript before the error stays there.
        if (transcricao) {
            try {
                // Has its own try, since an exception leaving a handler would escape reduz. It
                // also runs when the fecha above was the call that threw, so fecha has to bear a
                // second call.
                transcricao->fecha();
            } catch (const ErroArquivo& e2) {
                relata(erros, e2);
            }
        }
        // A file error outranks grammar faults: the status is this one even if dialogos had met
        // some.
        return status::arquivo;
    }
}

}  // namespace

// Looks at the first argument alone. A grammar file named just "lfg" is thus taken for the
// command, while "./lfg" is not.
bool ehLinhaComando(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    const std::string& a = args[0];
    return a == "lfg" || a == "gpsg" || a == "--help" || a == "-h" || a == "--version";
}

int executaLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                        std::ostream& saida, std::ostream& erros, bool interativo) {
    // Help counts as the first argument only: "lfg --help" reaches interpreta, which rejects it as
    // an unknown option.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        // Help that was asked for goes to saida with status ok; the usage text after an error goes
        // to erros.
        saida << uso << ajuda;
        return status::ok;
    }
    if (!args.empty() && args[0] == "--version") {
        saida << versao << '\n';
        return status::ok;
    }
    // Past this test args[0] exists and is "lfg" or "gpsg", which interpreta and the two-way
    // choice in reduz rely on.
    if (args.empty() || (args[0] != "lfg" && args[0] != "gpsg")) {
        if (!args.empty()) erros << "calvisto: comando desconhecido: " << args[0] << '\n';
        erros << uso;
        return status::uso;
    }
    Opcoes o;
    if (std::optional<std::string> erro = interpreta(args, o)) {
        erros << "calvisto: " << *erro << '\n' << uso;
        return status::uso;
    }
    return reduz(o, entrada, saida, erros, interativo);
}
