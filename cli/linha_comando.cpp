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

#include "cli/dialogos_terminal.h"
#include "platform/processo.h"
#include "grammar/gramatica.h"
#include "parse/geracao.h"
#include "check/verificacao.h"
#include "cli/comandos_frases.h"
#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"
#include "platform/saida.h"
#include "reduction/reducao.h"

namespace {

constexpr const char* versao = "Calvisto DCG-LFG-GPSG " CALVISTO_VERSAO;

// The options both reductions share, in their --help.
constexpr const char* opcoesReducao =
    "  --dir PASTA          onde os arquivos são escritos (padrão: a pasta atual)\n"
    "  --answers ARQUIVO    as respostas aos diálogos, uma linha por pergunta ou caixa de\n"
    "                       texto, na ordem em que vêm (\"-\" lê a entrada padrão);\n"
    "                       s, sim, y ou yes é Sim, outra linha é Não; acabadas as\n"
    "                       respostas, cada pergunta é Não e cada caixa dá o seu padrão;\n"
    "                       uma linha de mais de 64 KiB é um erro de arquivo\n"
    "  --transcript ARQUIVO cada diálogo, na ordem, uma linha por diálogo (UTF-8)\n";

constexpr const char* fimReducao =
    "\n"
    "Sem --answers, num terminal, pergunta no terminal (linha vazia: o botão padrão).\n"
    "Nenhuma saída pode ser a gramática, as respostas ou outra saída. \"--\" encerra as\n"
    "opções.\n"
    "Saída: 0 sem falhas; 1 a gramática tem falhas; 2 erro de uso; 3 erro de arquivo.\n";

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

// Longer answers are no answer a dialog asks for; the cap keeps a runaway input (a device, a
// binary file) from filling memory one line at a time.
constexpr size_t maiorLinhaResposta = 64 * 1024;

std::string leRespostasBrutas(std::istream& fluxo, const std::string& nome) {
    std::string bytes;
    size_t linha = 0;
    char bloco[64 * 1024];
    for (;;) {
        const std::streamsize n = fluxo.rdbuf()->sgetn(bloco, sizeof bloco);
        if (n <= 0) break;
        for (std::streamsize i = 0; i < n; ++i) {
            linha = bloco[i] == '\n' ? 0 : linha + 1;
            if (linha > maiorLinhaResposta)
                throw ErroArquivo(nome, "linha de respostas com mais de 64 KiB");
        }
        bytes.append(bloco, static_cast<size_t>(n));
    }
    return bytes;
}

std::deque<std::string> leRespostas(const std::string& arquivo, std::istream& entrada) {
    if (arquivo == "-") return linhasDeRespostas(leRespostasBrutas(entrada, "entrada padrão"));
    std::ifstream fluxo;
    // A directory opens as a stream but fails on its first read, which the stream would turn
    // into an exception of its own; open it as the system does, with its reason.
    struct stat info {};
    if (::stat(arquivo.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw ErroArquivo::doSistema(arquivo, EISDIR);
    fluxo.open(arquivo, std::ios::binary);
    if (!fluxo) throw ErroArquivo::doSistema(arquivo, errno);
    std::string bytes = leRespostasBrutas(fluxo, arquivo);
    if (fluxo.bad()) throw ErroArquivo::doSistema(arquivo, errno);
    return linhasDeRespostas(bytes);
}

void relata(std::ostream& erros, const ErroArquivo& e) {
    // The reason is core text, Windows-1252; the name is as the system spells it.
    erros << "calvisto: " << e.arquivo() << ": " << paraUtf8(e.motivo()) << '\n';
}

// The same file, whether or not it exists yet: the same device and inode when both exist, else
// the same path once the folders' links, "." and ".." are resolved.
bool mesmoArquivo(const std::string& a, const std::string& b) {
    std::error_code erro;
    if (std::filesystem::exists(a, erro) && std::filesystem::exists(b, erro))
        return std::filesystem::equivalent(a, b, erro);
    const auto caminho = [](const std::string& c) {
        std::error_code e;
        const std::filesystem::path absoluto = std::filesystem::absolute(c, e);
        const std::filesystem::path resolvido = std::filesystem::weakly_canonical(absoluto, e);
        return e ? absoluto.lexically_normal() : resolvido;
    };
    return caminho(a) == caminho(b);
}

// Refuses, before anything is opened, a run that would write over what it reads (the grammar,
// the answers) or write two outputs into one file.
void confereSaidas(const OpcoesReducao& o) {
    std::vector<std::string> naPastaDeSaida;
    for (const std::string& nome : o.reducao == "lfg" ? saidasLFG() : saidasGPSG())
        naPastaDeSaida.push_back(naPasta(o.pasta, nome));
    std::vector<std::string> saidas = naPastaDeSaida;
    if (o.temTranscricao) saidas.push_back(o.transcricao);
    for (const std::string& s : saidas) {
        if (saidaSobreGramatica(o.gramatica, "", {s}))
            throw ErroUso("a saída " + s + " é a própria gramática " + o.gramatica);
        if (o.temRespostas && o.respostas != "-" && saidaSobreGramatica(o.respostas, "", {s}))
            throw ErroUso("a saída " + s + " é o próprio arquivo de respostas " + o.respostas);
        if (o.temRespostas && o.respostas == "-" && ehArquivoDaEntradaPadrao(s))
            throw ErroUso("a saída " + s +
                          " é o próprio arquivo de respostas, lido da entrada padrão");
    }
    if (o.temTranscricao)
        for (const std::string& s : naPastaDeSaida)
            if (mesmoArquivo(o.transcricao, s))
                throw ErroUso("a transcrição " + o.transcricao + " seria também a saída " + s);
}

int reduz(const OpcoesReducao& o, Terminal& t) {
    std::unique_ptr<Saida> transcricao;
    try {
        std::optional<std::deque<std::string>> respostas;
        if (o.temRespostas) respostas = leRespostas(o.respostas, t.entrada);
        if (o.temTranscricao) transcricao = std::make_unique<Saida>(o.transcricao);
        // Standard input already gave the answers, so it cannot be a terminal to ask on.
        const bool perguntaNoTerminal = t.interativo && !respostas;
        DialogosTerminal dialogos(std::move(respostas), perguntaNoTerminal, t.entrada, t.saida,
                                  t.erros, o.gramatica, transcricao.get());

        Gramatica g;
        if (o.reducao == "lfg") {
            if (reduzLFG(g, o.gramatica, o.pasta, dialogos) != Desfecho::recusado && o.nomes)
                nomeiaEsquemas(g, o.gramatica, o.pasta, dialogos);
        } else {
            reduzGPSG(g, o.gramatica, o.pasta, dialogos);
        }
        if (transcricao) transcricao->fecha();
        return dialogos.houveFalha() ? status::falhas : status::ok;
    } catch (const ErroArquivo& e) {
        relata(t.erros, e);
        // What reached the transcript before the error stays there; when the transcript itself
        // failed, closing it again would only repeat the same report.
        if (transcricao && e.arquivo() != transcricao->nome()) {
            try {
                transcricao->fecha();
            } catch (const ErroArquivo& e2) {
                relata(t.erros, e2);
            }
        }
        return status::arquivo;
    } catch (const std::bad_alloc&) {
        t.erros << "calvisto: " << o.gramatica
                << ": memória insuficiente para esta gramática e suas respostas\n";
        return status::arquivo;
    }
}

// An option given more than once takes its last value, as every option here does.
template <class T>
CLI::Option* opcao(CLI::App& app, const std::string& nome, T& destino) {
    return app.add_option(nome, destino)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

Acao registraReducao(CLI::App& app, const char* reducao) {
    auto o = std::make_shared<OpcoesReducao>();
    o->reducao = reducao;
    app.add_option("gramatica", o->gramatica);
    opcao(app, "--dir", o->pasta);
    CLI::Option* respostas = opcao(app, "--answers", o->respostas);
    CLI::Option* transcricao = opcao(app, "--transcript", o->transcricao);
    if (o->reducao == "lfg") app.add_flag("--names", o->nomes)->disable_flag_override();
    return [o, respostas, transcricao](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        o->temRespostas = respostas->count() > 0;
        o->temTranscricao = transcricao->count() > 0;
        confereSaidas(*o);
        return reduz(*o, t);
    };
}

Acao registraLfg(CLI::App& app) {
    return registraReducao(app, "lfg");
}
Acao registraGpsg(CLI::App& app) {
    return registraReducao(app, "gpsg");
}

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

// Runs a sentence command at its edge: file errors and exhausted memory become status 3.
template <class Comando>
int comFrases(Terminal& t, const std::string& gramatica, Comando comando) {
    try {
        DialogosTerminal dialogos(std::nullopt, false, t.entrada, t.saida, t.erros, gramatica,
                                  nullptr);
        return comando(dialogos);
    } catch (const ErroArquivo& e) {
        relata(t.erros, e);
        return status::arquivo;
    } catch (const std::bad_alloc&) {
        t.erros << "calvisto: " << gramatica << ": memória insuficiente para estas frases\n";
        return status::arquivo;
    }
}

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
            EscritaVistas escrita(*forma, *pasta, perguntas, t.gravaFigura);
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

const std::string ajudaCheck =
    "\n"
    "Verifica a gramática como um compilador: filhos sem regra, categorias que a inicial não\n"
    "alcança ou que não derivam frase, argumentos que nunca unificam, ciclos de regras\n"
    "unárias ou vazias, recursão à esquerda, regras repetidas, variáveis que ocorrem uma só\n"
    "vez e a falha de ECPO da redução em GPSG. Uma linha por achado, em ordem de posição:\n"
    "GRAMATICA:LINHA:COLUNA: aviso: TEXTO (erro: para as falhas da leitura, primeiro).\n"
    "\n"
    "  --start CAT[/N]      a categoria inicial (padrão: a cabeça da primeira regra)\n"
    "\n"
    "Saída: 0 sem achados; 1 algum achado; 2 erro de uso; 3 erro de arquivo.\n";

Acao registraCheck(CLI::App& app) {
    auto o = std::make_shared<OpcoesVerificacao>();
    app.add_option("gramatica", o->gramatica);
    opcao(app, "--start", o->inicio);
    return [o](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        return comFrases(t, o->gramatica,
                         [&](Dialogos&) { return executaVerificacao(*o, t.saida, t.erros); });
    };
}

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

// The subcommands, in the order of the usage text.
const Subcomando subcomandos[] = {
    {"lfg",
     "calvisto lfg GRAMATICA [--dir PASTA] [--answers ARQUIVO] [--transcript ARQUIVO] "
     "[--names]\n",
     ajudaLfg.c_str(), registraLfg},
    {"gpsg", "calvisto gpsg GRAMATICA [--dir PASTA] [--answers ARQUIVO] [--transcript ARQUIVO]\n",
     ajudaGpsg.c_str(), registraGpsg},
    {"parse",
     "calvisto parse GRAMATICA [FRASE ...] [--sentences ARQUIVO] [--start CAT[/N]] [--max K] "
     "[--format FORMA] [--out PASTA] [--answers ARQUIVO]\n",
     ajudaParse.c_str(), registraParse},
    {"test", "calvisto test GRAMATICA BATERIA [--start CAT[/N]] [--format FORMA]\n",
     ajudaTest.c_str(), registraTest},
    {"check", "calvisto check GRAMATICA [--start CAT[/N]]\n", ajudaCheck.c_str(), registraCheck},
    {"generate",
     "calvisto generate GRAMATICA [--start CAT[/N]] [--length N | --max-length N] [--limit K]\n",
     ajudaGenerate.c_str(), registraGenerate},
};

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
    for (const Subcomando& s : subcomandos) linhas += s.uso;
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
    std::vector<Registrado> registrados;
    registrados.reserve(std::size(subcomandos));
    for (const Subcomando& s : subcomandos) {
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
            if (t.limitaMemoria) limitaMemoriaAoDisponivel();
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
