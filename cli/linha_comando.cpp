#include "cli/linha_comando.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>

#include <cerrno>
#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include "cli/comum.h"
#include "platform/erro_arquivo.h"
#include "platform/processo.h"
#include "platform/saida.h"

namespace {

constexpr const char* versao = "Calvisto DCG-LFG-GPSG " CALVISTO_VERSAO;

// The subcommands, in the order of the usage text.
std::vector<Subcomando> subcomandos() {
    return {subcomandoLfg(),  subcomandoGpsg(),  subcomandoParse(),
            subcomandoTest(), subcomandoCheck(), subcomandoGenerate()};
}

// The lines of the usage text that are not a subcommand's.
constexpr const char* usoGeral =
    "calvisto [GRAMATICA]      abre a janela\n"
    "calvisto --help | --version\n"
    "calvisto COMANDO --help   a ajuda de um comando\n";

constexpr const char* ajudaGeral =
    "\n"
    "Reduz uma gramática DCG em LFG ou em GPSG, como os botões da janela, analisa frases\n"
    "com ela, confere-a e gera as suas frases; sem comando, abre a janela (que precisa de\n"
    "uma tela).\n"
    "Saída: 0 sem falhas; 1 a gramática tem falhas; 2 erro de uso; 3 erro de arquivo.\n";

// "Uso: " before the first line of a usage text and as many blanks before each other line.
std::string comoUso(const std::string& linhas) {
    std::string texto;
    size_t inicio = 0;
    while (inicio < linhas.size()) {
        size_t fim = linhas.find('\n', inicio);
        if (fim == std::string::npos) fim = linhas.size() - 1;
        texto += (inicio == 0 ? "Uso: " : "     ") + linhas.substr(inicio, fim + 1 - inicio);
        inicio = fim + 1;
    }
    return texto;
}

std::string usoCompleto() {
    std::string linhas;
    for (const Subcomando& s : subcomandos()) linhas += s.uso;
    return comoUso(linhas + usoGeral);
}

// A parse error of CLI11, in the words of the other usage errors. CLI11 names the option at the
// start of its message.
std::string motivoDe(const CLI::ParseError& e) {
    const std::string texto = e.what();
    std::string opcao = texto.substr(0, texto.find_first_of(":= "));
    // Some messages give the option's bare name.
    if (!opcao.empty() && opcao[0] != '-') opcao = (opcao.size() == 1 ? "-" : "--") + opcao;
    // A value the option's type cannot take ("--max 1e3"): CLI11 names the option after its
    // own words.
    const std::string naoConverte = "Could not convert: ";
    if (texto.rfind(naoConverte, 0) == 0)
        return "valor inválido para a opção " +
               texto.substr(naoConverte.size(), texto.find(" = ") - naoConverte.size());
    if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr ||
        texto.find("flag override") != std::string::npos)
        return "a opção " + opcao + " não leva valor";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr)
        return "a opção " + opcao + " precisa de um valor";
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr)
        return "valor inválido para a opção " + opcao;
    return "argumentos inválidos (" + texto + ")";
}

// The first word CLI11 left over: an unknown option; "--" itself is where the options ended.
std::optional<std::string> sobra(const CLI::App& app) {
    for (const std::string& r : app.remaining())
        if (r != "--") return r;
    return std::nullopt;
}

// Ends a command: a standard output that could not take what was written to it is a file
// error, whatever the command did.
int conclui(Terminal& t, int resultado) {
    t.saida.flush();
    // A command that stopped on a file error has said so; standard output's may be that one.
    if (resultado == status::arquivo) return resultado;
    try {
        confereEscrita(t.saida);
    } catch (const ErroArquivo& e) {
        relata(t.erros, e);
        return status::arquivo;
    }
    return resultado;
}

// The words after "--" are arguments whatever they look like. CLI11 hands a "--" that follows a
// full set of positional arguments back to the app above, which then reads the next word as an
// option; so they are kept apart from CLI11 and given to app's positional arguments in order.
void juntaPosicionais(CLI::App& app, const std::vector<std::string>& palavras) {
    size_t k = 0;
    for (CLI::Option* op : app.get_options()) {
        if (!op->get_positional()) continue;
        bool tomou = false;
        while (k < palavras.size() &&
               static_cast<int>(op->count()) < op->get_items_expected_max()) {
            op->add_result(palavras[k++]);
            tomou = true;
        }
        if (tomou) op->run_callback();
    }
}

int erroDeUso(Terminal& t, const std::string& motivo, const std::string& uso) {
    t.erros << "calvisto: " << motivo << '\n' << uso;
    return status::uso;
}

}  // namespace

int executaLinhaComando(const std::vector<std::string>& args, Terminal& t,
                        const AbreJanela& abreJanela) {
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    app.require_subcommand(0, 1);
    bool ajuda = false;
    bool pedeVersao = false;
    std::string gramatica;
    std::vector<std::string> resto;
    app.add_flag("-h,--help", ajuda);
    app.add_flag("--version", pedeVersao);
    app.add_option("gramatica", gramatica);
    app.add_option("resto", resto);

    struct Registrado {
        const Subcomando* linha;
        CLI::App* app;
        Acao acao;
        bool ajuda = false;
        std::vector<std::string> resto;
    };
    const std::vector<Subcomando> tabela = subcomandos();
    std::vector<Registrado> registrados;
    registrados.reserve(tabela.size());
    for (const Subcomando& s : tabela) {
        Registrado& r = registrados.emplace_back();
        r.linha = &s;
        r.app = app.add_subcommand(s.nome);
        r.app->set_help_flag();
        r.app->allow_extras();
        r.app->add_flag("-h,--help", r.ajuda);
        r.acao = s.registra(*r.app);
        // Declared after the subcommand's own arguments, so it takes only the words past them;
        // a subcommand that takes any number of words (parse's sentences) has none past them.
        bool aberto = false;
        for (const CLI::Option* op : r.app->get_options())
            aberto = aberto || (op->get_positional() && op->get_items_expected_max() > 1);
        if (!aberto) r.app->add_option("resto", r.resto);
    }

    Registrado* escolhido = nullptr;
    const std::string uso = usoCompleto();
    const auto fimOpcoes = std::find(args.begin(), args.end(), std::string("--"));
    try {
        // CLI11 takes the words last first.
        std::vector<std::string> invertidos(args.rbegin(), args.rend());
        invertidos.erase(invertidos.begin(), invertidos.begin() + (args.end() - fimOpcoes));
        app.parse(invertidos);
    } catch (const CLI::ParseError& e) {
        for (Registrado& r : registrados)
            if (r.app->parsed()) escolhido = &r;
        return erroDeUso(t, motivoDe(e), escolhido ? comoUso(escolhido->linha->uso) : uso);
    }
    for (Registrado& r : registrados)
        if (r.app->parsed()) escolhido = &r;
    if (fimOpcoes != args.end())
        juntaPosicionais(escolhido ? *escolhido->app : app, {fimOpcoes + 1, args.end()});

    const std::string usoDele = escolhido ? comoUso(escolhido->linha->uso) : uso;
    std::optional<std::string> desconhecida = sobra(app);
    if (!desconhecida && escolhido) desconhecida = sobra(*escolhido->app);
    if (desconhecida) return erroDeUso(t, "opção desconhecida: " + *desconhecida, usoDele);
    if (!resto.empty()) return erroDeUso(t, "argumento a mais: " + resto.front(), usoDele);
    if (escolhido && !escolhido->resto.empty())
        return erroDeUso(t, "argumento a mais: " + escolhido->resto.front(), usoDele);

    if (pedeVersao) {
        if (ajuda || escolhido || !gramatica.empty())
            return erroDeUso(t, "argumento a mais depois de --version", uso);
        t.saida << versao << '\n';
        return conclui(t, status::ok);
    }
    if (escolhido) {
        if (!gramatica.empty())
            return erroDeUso(t, "argumento a mais: " + std::string(escolhido->linha->nome),
                             usoDele);
        if (ajuda || escolhido->ajuda) {
            t.saida << usoDele << escolhido->linha->ajuda;
            return conclui(t, status::ok);
        }
        try {
            // Both are for a command that is the whole process.
            if (t.limitaMemoria) {
                limitaMemoriaAoDisponivel();
                acabaComOComando();
            }
            return conclui(t, escolhido->acao(t));
        } catch (const ErroUso& e) {
            return erroDeUso(t, e.what(), usoDele);
        } catch (const ErroArquivo& e) {
            // The commands catch their own; this is the edge for any that does not.
            relata(t.erros, e);
            return status::arquivo;
        } catch (const std::bad_alloc&) {
            t.erros << "calvisto: memória insuficiente\n";
            return status::arquivo;
        }
    }
    if (ajuda) {
        if (!gramatica.empty()) return erroDeUso(t, "argumento a mais: " + gramatica, uso);
        t.saida << uso << ajudaGeral;
        return conclui(t, status::ok);
    }
    if (!abreJanela) return erroDeUso(t, "falta o comando", uso);
    return abreJanela(gramatica);
}

int executaLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                        std::ostream& saida, std::ostream& erros, bool interativo) {
    Terminal t{entrada, saida, erros, interativo, {}, false, {}};
    return executaLinhaComando(args, t, AbreJanela());
}
