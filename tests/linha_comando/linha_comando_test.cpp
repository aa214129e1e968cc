/*
 * Runs the command line inside the test process, on string streams and files in temporary folders,
 * and compares the exit status, stdout, stderr and the files left behind. A test first writes its
 * grammar and any answers, then passes an argument list to a helper and checks what comes back.
 * One helper runs without a window opener and keeps stdout; the other supplies an opener that
 * notes the grammar it was given, so dispatch can be checked without a display. Most tests are
 * tables of cases, looped over under a trace that names the case that failed.
 */
#include "cli/linha_comando.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "apoio/arquivos.h"
#include "apoio/gramaticas.h"
#include "cli/dialogos_terminal.h"

namespace fs = std::filesystem;

namespace {

struct Resultado {
    int status;
    std::string saida;
    std::string erros;
};

// The text in entrada becomes the command's standard input, and interativo tells the command
// whether to treat that input as a terminal. The streams live for one call, so the results are
// copied out as strings and two runs share nothing but the files on disk.
Resultado roda(const std::vector<std::string>& args, const std::string& entrada = "",
               bool interativo = false) {
    std::istringstream in(entrada);
    std::ostringstream out;
    std::ostringstream err;
    const int status = executaLinhaComando(args, in, out, err, interativo);
    return {status, out.str(), err.str()};
}

// A run and what it must give: its status, its whole stdout, and what its stderr begins with
// (when that is empty, stderr must be empty too).
struct CasoSaidas {
    const char* nome;
    std::vector<std::string> args;
    int status;
    std::string saida;
    std::string inicioErros;
};

void confere(const CasoSaidas& c) {
    SCOPED_TRACE(c.nome);
    const Resultado r = roda(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.saida, c.saida);
    // When stderr is shorter than the expected beginning, substr gives what there is, so the
    // comparison fails and shows it instead of throwing. With an empty beginning this line
    // compares two empty strings and proves nothing, which is why the check below it is needed.
    EXPECT_EQ(r.erros.substr(0, c.inicioErros.size()), c.inicioErros);
    if (c.inicioErros.empty()) {
        EXPECT_EQ(r.erros, "");
    }
}

// With --names this grammar raises two input boxes, one for each daughter of f, with the defaults
// esq1 and esq2. The tests of answers count on that number and order; another rule that raised a
// box would shift which answer goes where.
const char* const comEsquemas = "f --> sn, sv.\nsn --> det, n.\nsv --> v.\n";

}  // namespace

// A run with a window opener that records what it was asked for instead of opening anything.
struct Despacho {
    int status;
    std::string erros;
    // No value means the opener was not called; an empty string means it was called without a
    // grammar. The tests rely on the difference, so the two must not be merged.
    std::optional<std::string> janela;  // the grammar the window was opened on
};

Despacho despacha(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    Terminal t{in, out, err, false, {}, false, {}};
    Despacho d{0, "", std::nullopt};
    // The opener holds d by reference and fills in janela while the call is still running, so d
    // has to exist before it. The 0 it returns stands for a window closed normally.
    d.status = executaLinhaComando(args, t, [&](const std::string& g) {
        d.janela = g;
        return 0;
    });
    d.erros = err.str();
    // Checked here so that each dispatch proves that neither a usage error nor a request for the
    // window writes to stdout. A run that prints help or the version would fail here and has to go
    // through roda.
    EXPECT_EQ(out.str(), "");
    return d;
}

TEST(linhaComando, erroDeUso) {
    PastaTemporaria pasta;
    // The grammar exists and can be read, so an error in a case that names it comes from the
    // arguments and not from a file that is absent.
    escreveArquivo(pasta / "g", gramaticaMenino);
    const std::string g = pasta / "g";
    struct Caso {
        std::vector<std::string> args;
        std::string motivo;  // the first line on stderr
    };
    // A first word that is no subcommand is taken as the grammar, so in "arvore g" the surplus
    // argument is g, and in "g lfg" it is lfg. After "--", --names is a plain argument and so one
    // too many, while the -1 after --max is read as its value, not as an option. --names belongs
    // to lfg, and gpsg reports it as unknown.
    const Caso casos[] = {
        {{"lfg"}, "falta a gramática"},
        {{"gpsg", "--dir", "x"}, "falta a gramática"},
        {{"arvore", g}, "argumento a mais: " + g},
        {{"lfg", g, "--dir"}, "a opção --dir precisa de um valor"},
        {{"lfg", g, "--nada"}, "opção desconhecida: --nada"},
        {{"lfg", "--nada", g}, "opção desconhecida: --nada"},
        {{"lfg", g, "-v"}, "opção desconhecida: -v"},
        {{"lfg", g, g}, "argumento a mais: " + g},
        {{"lfg", g, "--", "--names"}, "argumento a mais: --names"},
        {{"gpsg", g, "--names"}, "opção desconhecida: --names"},
        {{"lfg", g, "--names=sim"}, "a opção --names não leva valor"},
        {{"lfg", g, "--names=1"}, "a opção --names não leva valor"},
        {{"parse", g, "--max", "-1"}, "valor inválido para a opção --max"},
        {{g, "lfg"}, "argumento a mais: lfg"},
        {{"--verbose"}, "opção desconhecida: --verbose"},
        {{"-v", g}, "opção desconhecida: -v"},
        {{"--no-such-option"}, "opção desconhecida: --no-such-option"},
        {{"--version", "x"}, "argumento a mais depois de --version"},
        {{"--version", "lfg", g}, "argumento a mais depois de --version"},
        {{"--help", g}, "argumento a mais: " + g},
        {{g, g}, "argumento a mais: " + g},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Despacho d = despacha(c.args);
        EXPECT_EQ(d.status, status::uso);
        // Compares the first line alone, as the usage text follows it. The line break that opens
        // the next search makes the usage block start on a line of its own.
        EXPECT_EQ(d.erros.substr(0, d.erros.find('\n')), "calvisto: " + c.motivo);
        EXPECT_NE(d.erros.find("\nUso: calvisto"), std::string::npos) << d.erros;
        EXPECT_FALSE(d.janela.has_value());
    }
    // A reduction without --dir writes in the working directory, so an "Estruturas" there would
    // show that one of these calls ran after all. The test therefore needs a working directory
    // that holds no such file beforehand.
    EXPECT_FALSE(fs::exists("Estruturas"));
    EXPECT_EQ(leArquivo(g), gramaticaMenino);
}

// The usage error of a subcommand shows its own usage block; one of the top level shows all.
TEST(linhaComando, usoDoComando) {
    // The whole of stderr is compared, so the block of another command, or an option that gpsg
    // lacks, would fail the test.
    Despacho d = despacha({"gpsg", "--nada"});
    EXPECT_EQ(d.erros,
              "calvisto: opção desconhecida: --nada\n"
              "Uso: calvisto gpsg GRAMATICA [--dir PASTA] [--answers ARQUIVO] [--transcript "
              "ARQUIVO]\n");
    d = despacha({"--nada"});
    // Each later form stands on its own line, indented by five spaces, the width of "Uso: ", so
    // that the program names line up.
    for (const char* linha : {"Uso: calvisto lfg GRAMATICA", "\n     calvisto gpsg GRAMATICA",
                              "\n     calvisto [GRAMATICA]", "\n     calvisto --help | --version"})
        EXPECT_NE(d.erros.find(linha), std::string::npos) << linha;
}

// No subcommand asks for the window, on the grammar if one is named; "--" lets a grammar's name
// begin with "-".
TEST(linhaComando, janela) {
    // A lone "-" is passed on as a grammar name and not refused as an option. "--" itself is
    // dropped, so the opener receives "-g.pl" alone.
    const struct {
        std::vector<std::string> args;
        std::string gramatica;
    } casos[] = {
        {{}, ""},
        {{"g.pl"}, "g.pl"},
        {{"--", "-g.pl"}, "-g.pl"},
        {{"-"}, "-"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Despacho d = despacha(c.args);
        EXPECT_EQ(d.status, 0);
        EXPECT_EQ(d.erros, "");
        // An optional without a value is unequal to any string, even an empty one, so the case
        // without arguments passes only if the opener was really called.
        EXPECT_EQ(d.janela, c.gramatica);
    }
    // Without an opener, as in these tests' other runs, the window is a usage error.
    EXPECT_EQ(roda({}).status, status::uso);
}

TEST(linhaComando, ajudaEVersao) {
    Resultado r = roda({"--help"});
    EXPECT_EQ(r.status, status::ok);
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the output begins with this string.
    EXPECT_EQ(r.saida.rfind("Uso: calvisto lfg GRAMATICA", 0), 0u) << r.saida;
    EXPECT_NE(r.saida.find("calvisto COMANDO --help"), std::string::npos);
    EXPECT_EQ(r.erros, "");

    struct Caso {
        std::vector<std::string> args;
        std::string inicio;
        std::string temTambem;
        // Text that must be absent, which shows that the help is for one command and not the
        // general one. For "--help gpsg" not even the letters "lfg" may appear, so a mention of
        // the other reduction in that help would break the case.
        std::string semIsto;
    };
    // Help is accepted before the command, after it and after a grammar. This test does not create
    // "g.pl", and the case that names it still expects status ok, since help is answered without a
    // reduction being run.
    const Caso casos[] = {
        {{"lfg", "--help"}, "Uso: calvisto lfg GRAMATICA", "--answers ARQUIVO", "calvisto gpsg"},
        {{"lfg", "g.pl", "-h"}, "Uso: calvisto lfg GRAMATICA", "--names ", "calvisto gpsg"},
        {{"gpsg", "--help"}, "Uso: calvisto gpsg GRAMATICA", "núcleos", "--names"},
        {{"--help", "gpsg"}, "Uso: calvisto gpsg GRAMATICA", "--transcript ARQUIVO", "lfg"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        r = roda(c.args);
        EXPECT_EQ(r.status, status::ok);
        EXPECT_EQ(r.saida.rfind(c.inicio, 0), 0u) << r.saida;
        EXPECT_NE(r.saida.find(c.temTambem), std::string::npos) << r.saida;
        EXPECT_EQ(r.saida.find(c.semIsto), std::string::npos) << r.saida;
        EXPECT_FALSE(fs::exists("Estruturas"));
    }

    r = roda({"--version"});
    EXPECT_EQ(r.status, status::ok);
    // The version is joined to its neighbours as adjacent string literals, so CALVISTO_VERSAO must
    // expand to a quoted literal; a number or a variable would not compile.
    EXPECT_EQ(r.saida, "Calvisto DCG-LFG-GPSG " CALVISTO_VERSAO "\n");
}

// An output that is the grammar or the answers file itself, however it is spelled, or two outputs
// that are one file, stop the run before anything is opened; an output that only resembles one
// of them does not.
TEST(linhaComando, saidaSobreAEntrada) {
    const std::string gramatica = "a própria gramática";
    const std::string respostas = "o próprio arquivo de respostas";
    const std::string dupla = "seria também a saída";
    struct Caso {
        const char* nome;
        const char* reducao;
        const char* arquivo;  // the grammar's name in the folder
        // Further arguments, in which a leading "@" stands for the folder of the case. That folder
        // is created inside the loop, so its path cannot be written in the table.
        std::vector<std::string> extra;
        std::string motivo;  // empty: the run goes on
    };
    // The cases with an empty reason guard against refusing too much. A grammar named GPSG is no
    // obstacle to lfg, which writes "LFG", and a transcript that does not exist yet has no file to
    // be compared with, which must not count as a clash.
    const Caso casos[] = {
        {"transcrição", "lfg", "g.pl", {"--transcript", "@/g.pl"}, gramatica},
        {"transcrição por outro caminho",
         "gpsg",
         "g.pl",
         {"--transcript", "@/./sub/../g.pl"},
         gramatica},
        {"transcrição por um link", "lfg", "g.pl", {"--transcript", "@/link"}, gramatica},
        {"LFG na pasta", "lfg", "LFG", {}, gramatica},
        {"GPSG na pasta", "gpsg", "GPSG", {}, gramatica},
        {"Estruturas na pasta", "gpsg", "Estruturas", {}, gramatica},
        {"transcrição sobre as respostas",
         "gpsg",
         "g.pl",
         {"--answers", "@/r", "--transcript", "@/sub/../r"},
         respostas},
        {"respostas chamadas LFG", "lfg", "g.pl", {"--answers", "@/LFG"}, respostas},
        {"transcrição que seria o LFG", "lfg", "g.pl", {"--transcript", "@/sub/../LFG"}, dupla},
        {"transcrição que seria Estruturas",
         "gpsg",
         "g.pl",
         {"--transcript", "@/Estruturas"},
         dupla},
        {"GPSG numa redução LFG", "lfg", "GPSG", {}, ""},
        {"transcrição que ainda não existe", "lfg", "g.pl", {"--transcript", "@/novo"}, ""},
        {"transcrição chamada GPSG numa redução LFG",
         "lfg",
         "g.pl",
         {"--transcript", "@/GPSG"},
         ""},
        {"respostas lidas e transcrição à parte",
         "gpsg",
         "g.pl",
         {"--answers", "@/r", "--transcript", "@/t"},
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a new folder, because the outputs of a run that goes on would otherwise
        // be present in the next one and change what its paths refer to.
        PastaTemporaria pasta;
        // "sub" has to exist for spellings such as "@/sub/../r" to resolve: the system looks up
        // each folder on the way, even one that ".." leaves again.
        fs::create_directory(pasta / "sub");
        escreveArquivo(pasta / c.arquivo, gramaticaMenino);
        escreveArquivo(pasta / "r", "n\n");
        fs::create_symlink(pasta / c.arquivo, pasta / "link");
        std::vector<std::string> args = {c.reducao, pasta / c.arquivo, "--dir",
                                         pasta.caminho().string()};
        // The argument is copied because it is rewritten: in a folder /tmp/x, "@/sub/../r" becomes
        // "/tmp/x/sub/../r", with the detour kept, as the odd spelling is what is being tested.
        for (std::string a : c.extra) {
            if (a[0] == '@') a = pasta.caminho().string() + a.substr(1);
            // Compares spellings, not files. "@/LFG" matches and gets an answers file of that
            // name, while "@/sub/../LFG" does not, so in that case the clash is with an output
            // that does not exist yet.
            if (a == pasta / "LFG") escreveArquivo(a, "n\n");
            args.push_back(a);
        }
        const Resultado r = roda(args);
        // Checked before the outcome is looked at, since the inputs must be intact both when the
        // run is refused and when it goes on.
        EXPECT_EQ(leArquivo(pasta / c.arquivo), gramaticaMenino);
        EXPECT_EQ(leArquivo(pasta / "r"), "n\n");
        if (!c.motivo.empty()) {
            EXPECT_EQ(r.status, status::uso);
            EXPECT_NE(r.erros.find(c.motivo), std::string::npos) << r.erros;
            // In a refused run "Estruturas" may exist only where it is the grammar itself;
            // anywhere else it would mean that the first output had been opened before the check.
            EXPECT_EQ(fs::exists(pasta / "Estruturas"), std::string(c.arquivo) == "Estruturas");
        } else {
            EXPECT_EQ(r.status, status::ok) << r.erros;
        }
    }
}

// A fault goes to the error stream at the character the reader stopped at, saying what it met
// there, and the files are written all the same.
TEST(linhaComando, falhaComPosicao) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", "s --> a.\r\nt --> b c.\n");
    const Resultado r =
        roda({"lfg", pasta / "g", "--dir", pasta.caminho().string(), "--transcript", pasta / "t"});
    EXPECT_EQ(r.status, status::falhas);
    EXPECT_EQ(
        r.erros,
        pasta / "g" + ":2:9: Gram\xC3\xA1tica mal especificada. (falta \",\" entre os filhos)\n");
    // The transcript keeps the message alone; the position and the reason in parentheses go to
    // stderr.
    EXPECT_EQ(leArquivo(pasta / "t"), "message\tGram\xC3\xA1tica mal especificada.\n");
    EXPECT_TRUE(fs::exists(pasta / "LFG"));
    EXPECT_FALSE(fs::exists(pasta / "Estruturas"));  // the reading did not end
}

namespace {

// The fault lines expected on the error stream: each line of linhas, after "GRAMMAR:", with "@"
// standing for the reader's message.
std::string linhasDeFalha(const std::string& gramatica, const std::string& linhas) {
    // Builds one expected line per input line: for a grammar g, "1:5: @ (x)" becomes "g:1:5:
    // Gramática mal especificada. (x)". Only the first "@" of a line is replaced, and a line
    // without one passes as it is, as needed for the fault whose message has no full stop before
    // its reason.
    std::string esperado;
    std::istringstream fluxo(linhas);
    for (std::string linha; std::getline(fluxo, linha);) {
        const size_t arroba = linha.find('@');
        if (arroba != std::string::npos)
            linha.replace(arroba, 1, "Gram\xC3\xA1tica mal especificada.");
        esperado += gramatica + ":" + linha + "\n";
    }
    return esperado;
}

}  // namespace

// What the fault lines say the reader met, from the place in the rule and the character there.
TEST(linhaComando, oQueOLeitorEncontrou) {
    const struct {
        const char* nome;
        std::string gramatica;
        // Some faults are expected twice at the same position, because the command prints them
        // twice; the repeated lines are part of the comparison. In "n --> [a.b]." the second line
        // is a new fault: reading resumes after the inner ".", takes b as a head and meets "]"
        // where the arrow should be.
        std::string erros;  // every line, after "GRAMMAR:"
    } casos[] = {
        {"fim sem ponto", "s --> a, b", "1:11: @ (falta \".\" no fim da regra)\n"},
        {"regra seguinte sem ponto", "s --> a\nt --> b.\n",
         "2:1: @ (falta \".\" no fim da regra)\n"},
        {"lexical seguinte sem ponto", "n --> [a]\nv --> [b].\n",
         "2:1: @ (falta \".\" no fim da regra)\n"},
        {"filhos sem vírgula", "s --> a b.\n", "1:9: @ (falta \",\" entre os filhos)\n"},
        {"lista aberta", "s(N --> a.\n",
         "1:5: @ (falta \")\" no fim dos argumentos, encontrado \"-\")\n"},
        {"seta curta", "s -> a.\n",
         "1:4: @ (seta incompleta: esperado \"-->\")\n1:4: @ (seta incompleta: esperado "
         "\"-->\")\n"},
        {"espaço na seta", "s -- > a.\n",
         "1:5: @ (espaço entre \"--\" e \">\" na seta)\n1:5: @ (espaço entre \"--\" e \">\" na "
         "seta)\n"},
        {"segunda lista", "s --> a(b)(c).\n", "1:11: @ (uma segunda lista de argumentos)\n"},
        {"filha maiúscula", "s --> a, B.\n",
         "1:10: @ (um nome começa com letra minúscula, não com \"B\")\n"},
        {"cabeça maiúscula", "S --> a.\n",
         "1:1: @ (a regra começa com \"S\", não com uma letra minúscula)\n"},
        {"vírgula dupla", "s --> a, , b.\n",
         "1:10: @ (esperado um nome depois de \",\", encontrado \",\")\n"},
        {"acento em Windows-1252", "sn --> n\xFA.\n",
         "1:9: @ (\"ú\" não é aceito: nomes só têm letras sem acento, algarismos e \"_\")\n"},
        {"acento em UTF-8", "n --> [p\xC3\xA3o].\n",
         "1:9: @ (\"ã\" não é aceito: palavras só têm letras sem acento, algarismos e \"_\")\n"
         "1:9: @ (\"ã\" não é aceito: palavras só têm letras sem acento, algarismos e \"_\")\n"},
        {"colchetes entre filhos", "s --> a, [b].\n",
         "1:10: @ (colchetes entre os filhos de uma regra)\n"},
        {"algo depois de ]", "n --> [a] b.\n",
         "1:11: @ (só \".\" pode vir depois de \"]\", encontrado \"b\")\n"},
        {"fim no meio", "s -->", "1:6: @ (o arquivo acaba no meio da regra)\n"},
        {"controle", "s --> a\x01.\n", "1:8: @ (esperado \",\" ou \".\", encontrado o código 1)\n"},
        {"argumentos que não combinam", "s --> sn(N,G), sv.\nsn(sing) --> n.\n",
         "2:10: Gram\xC3\xA1tica mal especificada (o número de argumentos difere do de outra "
         "ocorrência desta categoria)\n"},
        {"ponto dentro de argumento, e o que segue", "n --> [a.b].\n",
         "1:9: @ (falta \"]\" depois da palavra, encontrado \".\")\n"
         "1:11: @ (esperado \"-->\" depois da cabeça, encontrado \"]\")\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        escreveArquivo(pasta / "g", c.gramatica);
        const Resultado r = roda({"lfg", pasta / "g", "--dir", pasta.caminho().string()});
        EXPECT_EQ(r.erros, linhasDeFalha(pasta / "g", c.erros));
    }
}

// The sentence commands read comments and accents, so their fault lines describe the fault in
// that notation, at the positions of that reading: an accent or a comment before the fault does
// not shift or change what is said.
TEST(linhaComando, oQueOLeitorDeFrasesEncontrou) {
    const struct {
        const char* nome;
        std::string gramatica;
        std::string erros;  // every line, after "GRAMMAR:"
    } casos[] = {
        {"sem ponto depois de palavra acentuada",
         "s --> sn, sv. % coment\xC3\xA1rio\nsn --> [avi\xC3\xA3o].\nsv --> [\xC3\xA9]\nx --> y.\n",
         "4:1: erro: esperava um operador ou o ponto final da cláusula, encontrou o nome x\n"},
        {"filhos sem vírgula depois de um comentário", "/* a\n b */ s --> \xC3\xA1 b.\n",
         "2:15: erro: esperava um operador ou o ponto final da cláusula, encontrou o nome b\n"},
        {"sinal que não é letra", "s --> a\xC2\xA7.\n",
         "1:8: erro: esperava um operador ou o ponto final da cláusula, encontrou o nome "
         "\xC2\xA7.\n"},
        {"cabeça com maiúscula acentuada", "\xC3\x89 --> a.\n",
         "1:1: erro: a cabeça da regra não é um átomo nem um termo composto\n"},
    };
    for (const char* comando : {"parse", "check"}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(comando) + ": " + c.nome);
            PastaTemporaria pasta;
            escreveArquivo(pasta / "g", c.gramatica);
            const Resultado r = roda({comando, pasta / "g"});
            EXPECT_EQ(r.status, status::falhas);
            if (std::string(comando) == "check") continue;  // its faults go to stdout
            EXPECT_EQ(r.erros, linhasDeFalha(pasta / "g", c.erros));
        }
    }
}

// The steps share one folder and depend on their order: the checks that "Estruturas" and "LFG" are
// absent come before a run that writes "Estruturas" and before a folder takes the name "LFG".
TEST(linhaComando, errosDeArquivo) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", gramaticaMenino);
    const std::string dir = pasta.caminho().string();

    // The grammar missing: nothing is written but the transcript.
    Resultado r = roda({"lfg", pasta / "falta", "--dir", dir, "--transcript", pasta / "t"});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_EQ(r.erros, "calvisto: " + pasta / "falta" + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(pasta / "Estruturas"));
    EXPECT_FALSE(fs::exists(pasta / "LFG"));
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "t"), "");

    // The output folder missing: the command stops at "Estruturas".
    r = roda({"gpsg", pasta / "g", "--dir", pasta / "nao"});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_EQ(r.erros, "calvisto: " + pasta / "nao/Estruturas" + ": No such file or directory\n");

    // "LFG" taken by a folder: "Estruturas" stays written.
    fs::create_directory(pasta / "LFG");
    r = roda({"lfg", pasta / "g", "--dir", dir});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_NE(r.erros.find("LFG: Is a directory"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(pasta / "Estruturas"));

    // The answers file missing, or a folder.
    r = roda({"lfg", pasta / "g", "--dir", dir, "--answers", pasta / "r"});
    EXPECT_EQ(r.status, status::arquivo);
    EXPECT_NE(r.erros.find(pasta / "r"), std::string::npos);
    r = roda({"lfg", pasta / "g", "--dir", dir, "--answers", dir});
    EXPECT_EQ(r.status, status::arquivo);
    // The folder named "LFG" is still in the way here, yet the error names the answers file, so
    // the answers are read before that output is reached.
    EXPECT_EQ(r.erros, "calvisto: " + dir + ": Is a directory\n");

    // A full disk under the transcript.
    if (fs::exists("/dev/full")) {
        fs::remove_all(pasta / "LFG");
        fs::create_symlink("/dev/full", pasta / "cheio");
        // The grammar is faulty on purpose: its message gives the transcript something to write,
        // as an empty transcript would not meet the full disk. The status is then that of the file
        // fault, not that of the grammar fault printed before it.
        escreveArquivo(pasta / "ruim", "s --> .\n");
        r = roda({"lfg", pasta / "ruim", "--dir", dir, "--transcript", pasta / "cheio"});
        EXPECT_EQ(r.status, status::arquivo);
        // Reported once, though the transcript is closed again after the error.
        EXPECT_EQ(r.erros, pasta / "ruim" +
                               ":1:7: Gram\xC3\xA1tica mal especificada. (esperado um nome ou "
                               "\"[\" depois de \"-->\", encontrado \".\")\n"
                               "calvisto: " +
                               pasta / "cheio" + ": No space left on device\n");
    }
    EXPECT_PRED_FORMAT2(bytesIguais, leArquivo(pasta / "g"), gramaticaMenino);
}

// The answers, from a file in either encoding or from standard input, reach the logic in
// Windows-1252; when they run out, every input box keeps its default.
TEST(linhaComando, respostas) {
    // Both forms end in "\r\n", so the carriage return has to be removed as well; if it stayed in
    // the name, the text expected in "LFG" would not be found.
    const std::string utf8 = "sujeito\xC3\xA9\r\n";
    const std::string cp1252 = "sujeito\xE9\r\n";
    const std::string esperado = "i sujeito\xE9 =!";
    for (const std::string& bytes : {utf8, cp1252}) {
        PastaTemporaria pasta;
        escreveArquivo(pasta / "g", comEsquemas);
        escreveArquivo(pasta / "r", bytes);
        const Resultado r = roda({"lfg", pasta / "g", "--names", "--dir", pasta.caminho().string(),
                                  "--answers", pasta / "r", "--transcript", pasta / "t"});
        EXPECT_EQ(r.status, status::ok) << r.erros;
        const std::string lfg = leArquivo(pasta / "LFG");
        EXPECT_NE(lfg.find(esperado), std::string::npos) << lfg;
        // There is one answer for two boxes: the first takes it and the second falls back on its
        // default, esq2.
        EXPECT_NE(lfg.find("i esq2 =!"), std::string::npos) << lfg;
        EXPECT_NE(leArquivo(pasta / "Estruturas").find("REGRAS"), std::string::npos);
        // The transcript is in UTF-8 for either input, while "LFG" holds the same name in
        // Windows-1252. Its fields are the kind, the title, the prompt with the daughter being
        // named in quotes, the default and the answer.
        EXPECT_PRED_FORMAT2(
            bytesIguais, leArquivo(pasta / "t"),
            "input\tAssocia\xC3\xA7\xC3\xA3o de Esquemas \xC3\xA0 GPSG Gerada\t f --> \"sn\" "
            " sv \tesq1\tsujeito\xC3\xA9\n"
            "input\tAssocia\xC3\xA7\xC3\xA3o de Esquemas \xC3\xA0 GPSG Gerada\t f --> sn  "
            "\"sv\" \tesq2\tesq2\n");
    }

    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", "s --> np, vp.\nnp --> [o].\nvp --> [viu].\n");
    // "SIM" answers the first question and "vp" the box that it opens, whose default is empty,
    // hence the two tabs before vp. No line is left for the word-class question, which is then
    // recorded as "no".
    const Resultado r = roda({"gpsg", pasta / "g", "--dir", pasta.caminho().string(), "--answers",
                              "-", "--transcript", pasta / "t"},
                             "SIM\nvp\n");
    EXPECT_EQ(r.status, status::ok) << r.erros;
    const std::string t = leArquivo(pasta / "t");
    EXPECT_EQ(t.substr(0, t.find('\n')),
              "question\tDeseja identificar os n\xC3\xBA"
              "cleos dos termos?\tyes");
    EXPECT_NE(t.find("\t\tvp\n"), std::string::npos);
    EXPECT_NE(t.find("question\tDeseja identificar as classes de palavras?\tno"),
              std::string::npos);
}

TEST(linhaComando, noTerminal) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", comEsquemas);
    // Enter keeps the default name, a typed line replaces it, and closing the terminal cancels
    // what is left.
    Resultado r = roda({"lfg", pasta / "g", "--names", "--dir", pasta.caminho().string()},
                       "\nobjeto\xC3\xA9\n", true);
    EXPECT_EQ(r.status, status::ok);
    EXPECT_NE(r.saida.find(" f --> \"sn\"  sv  [esq1]: "), std::string::npos) << r.saida;
    std::string lfg = leArquivo(pasta / "LFG");
    EXPECT_NE(lfg.find("i esq1 =!"), std::string::npos);
    EXPECT_NE(lfg.find("i objeto\xE9 =!"), std::string::npos);

    // Not a terminal and no answers: every box keeps its default, nothing is asked.
    r = roda({"lfg", pasta / "g", "--names", "--dir", pasta.caminho().string()}, "x\ny\n", false);
    EXPECT_EQ(r.saida, "");
    lfg = leArquivo(pasta / "LFG");
    EXPECT_NE(lfg.find("i esq2 =!"), std::string::npos);
}

TEST(linhaComando, linhasDeRespostas) {
    EXPECT_EQ(linhasDeRespostas(""), std::deque<std::string>{});
    // A blank line in the middle is kept as an empty answer, since dropping it would shift the
    // later ones, but a final line break opens no further line. The parentheses keep the macro
    // from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(linhasDeRespostas("a\n\nb"), (std::deque<std::string>{"a", "", "b"}));
    EXPECT_EQ(linhasDeRespostas("a\r\n \r\n"), (std::deque<std::string>{"a", " "}));
    // A lone E9 byte is not valid UTF-8 and stays as it is; C3 A9 is valid and is converted to
    // that same byte. Text that is valid UTF-8 is thus read as such, not as two Windows-1252
    // characters.
    EXPECT_EQ(linhasDeRespostas("\xE9\n"), std::deque<std::string>{"\xE9"});
    EXPECT_EQ(linhasDeRespostas("\xC3\xA9\n"), std::deque<std::string>{"\xE9"});
    for (const char* sim : {"s", "SIM", "y", "Yes"}) EXPECT_TRUE(ehSim(sim)) << sim;
    // An answer that is not recognised counts as no. Spaces are not trimmed, here or when the
    // lines are split, so "sim " with a space after it is not a yes.
    for (const char* nao : {"", "n", "nao", "sim ", " s", "oui"}) EXPECT_FALSE(ehSim(nao)) << nao;
}

TEST(linhaComando, check) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", gramaticaMenino);
    escreveArquivo(pasta / "ruim", "s --> a\n");
    // Findings are the command's result and go to stdout, while usage and file errors go to
    // stderr. Warnings alone are enough for status falhas, as the run with another start category
    // shows. In "ruim" the missing full stop is noticed at the end of the file, past the line
    // break, hence 2:1.
    const CasoSaidas casos[] = {
        {"sem achados", {"check", pasta / "g"}, status::ok, "", ""},
        {"outra inicial",
         {"check", pasta / "g", "--start", "sv/1"},
         status::falhas,
         pasta / "g" + ":1:1: aviso: s/0 não é alcançável a partir de sv/1\n" + pasta / "g" +
             ":2:1: aviso: sn/1 não é alcançável a partir de sv/1\n" + pasta / "g" +
             ":4:1: aviso: det/1 não é alcançável a partir de sv/1\n" + pasta / "g" +
             ":5:1: aviso: n/1 não é alcançável a partir de sv/1\n",
         ""},
        {"falha de leitura",
         {"check", pasta / "ruim"},
         status::falhas,
         pasta / "ruim" +
             ":2:1: erro: esperava um operador ou o ponto final da cláusula, encontrou o fim do "
             "arquivo\n",
         ""},
        {"inicial desconhecida",
         {"check", pasta / "g", "--start", "x"},
         status::uso,
         "",
         "calvisto: a categoria inicial x não está na gramática (CAT ou CAT/N)\n"},
        {"sem gramática", {"check"}, status::uso, "", "calvisto: falta a gramática\nUso: "},
        {"gramática que falta",
         {"check", pasta / "falta"},
         status::arquivo,
         "",
         "calvisto: " + pasta / "falta" + ": No such file or directory\n"},
        {"uma pasta",
         {"check", pasta.caminho().string()},
         status::arquivo,
         "",
         "calvisto: " + pasta.caminho().string() + ": Is a directory\n"},
    };
    for (const CasoSaidas& c : casos) confere(c);
}

TEST(linhaComando, generate) {
    PastaTemporaria pasta;
    escreveArquivo(pasta / "g", gramaticaMenino);
    // A sentence is followed by a tab and a count in parentheses. The grammar yields one sentence,
    // of three words, so a length of 2 finds nothing: that gives status falhas with both streams
    // empty, and not an error message.
    const CasoSaidas casos[] = {
        {"a frase", {"generate", pasta / "g"}, status::ok, "o menino corre\t(1)\n", ""},
        {"nenhuma de duas palavras",
         {"generate", pasta / "g", "--length", "2"},
         status::falhas,
         "",
         ""},
        {"--length e --max-length",
         {"generate", pasta / "g", "--length", "2", "--max-length", "3"},
         status::uso,
         "",
         "calvisto: --length e --max-length não vão juntos\nUso: calvisto generate"},
        {"limite negativo",
         {"generate", pasta / "g", "--limit", "-1"},
         status::uso,
         "",
         "calvisto: "},
        {"sem gramática", {"generate"}, status::uso, "", "calvisto: falta a gramática\nUso: "},
        {"gramática que falta",
         {"generate", pasta / "falta"},
         status::arquivo,
         "",
         "calvisto: " + pasta / "falta" + ": No such file or directory\n"},
    };
    for (const CasoSaidas& c : casos) confere(c);
}
