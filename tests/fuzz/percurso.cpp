#include "percurso.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "../apoio/descreve_gramatica.h"
#include "dialogos_bytes.h"
#include "grammar/gramatica.h"
#include "parse/analise.h"
#include "parse/leitura_direta.h"
#include "parse/regras_prolog.h"
#include "cli/frases.h"
#include "cli/test.h"
#include "parse/geracao.h"
#include "check/verificacao.h"
#include "platform/saida.h"
#include "reduction/reducao.h"
#include "reduction/reducoes.h"
#include "views/textos.h"

namespace {

// The checker's own branches are no coverage to seek, and uninstrumented it reads the megabytes
// of a deep tree's line many times faster.
#if defined(__clang__)
#define SEM_COBERTURA __attribute__((no_sanitize("coverage")))
#else
#define SEM_COBERTURA
#endif

// True when linha is one JSON value and nothing else (RFC 8259), read without recursing so a
// deep line is read as any other.
SEM_COBERTURA bool ehJson(const std::string& linha) {
    size_t k = 0;
    const auto brancos = [&] {
        while (k < linha.size() &&
               (linha[k] == ' ' || linha[k] == '\t' || linha[k] == '\n' || linha[k] == '\r'))
            ++k;
    };
    const auto texto = [&] {
        if (k >= linha.size() || linha[k] != '"') return false;
        for (++k; k < linha.size(); ++k) {
            const auto c = static_cast<unsigned char>(linha[k]);
            if (c == '"') {
                ++k;
                return true;
            }
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (++k >= linha.size()) return false;
            if (linha[k] == 'u') {
                for (int h = 0; h < 4; ++h) {
                    const char d = ++k < linha.size() ? linha[k] : 0;
                    if (!((d >= '0' && d <= '9') || (d >= 'a' && d <= 'f') ||
                          (d >= 'A' && d <= 'F')))
                        return false;
                }
            } else if (std::strchr("\"\\/bfnrt", linha[k]) == nullptr || linha[k] == 0) {
                return false;
            }
        }
        return false;
    };
    const auto escalar = [&] {
        for (const char* p : {"true", "false", "null"})
            if (linha.compare(k, std::strlen(p), p) == 0) {
                k += std::strlen(p);
                return true;
            }
        const size_t inicio = k;
        if (k < linha.size() && linha[k] == '-') ++k;
        if (k >= linha.size() || linha[k] < '0' || linha[k] > '9') return false;
        if (linha[k] == '0' && k + 1 < linha.size() && linha[k + 1] >= '0' && linha[k + 1] <= '9')
            return false;
        while (k < linha.size() &&
               ((linha[k] >= '0' && linha[k] <= '9') || linha[k] == '.' || linha[k] == 'e' ||
                linha[k] == 'E' || linha[k] == '+' || linha[k] == '-'))
            ++k;
        return k > inicio;
    };
    std::vector<char> abertos;  // '{' or '['
    for (;;) {
        // A value.
        brancos();
        if (k >= linha.size()) return false;
        if (linha[k] == '{' || linha[k] == '[') {
            abertos.push_back(linha[k++]);
            brancos();
            const char fim = abertos.back() == '{' ? '}' : ']';
            if (k < linha.size() && linha[k] == fim) {
                ++k;
                abertos.pop_back();
            } else {
                if (abertos.back() == '{') {
                    if (!texto()) return false;
                    brancos();
                    if (k >= linha.size() || linha[k++] != ':') return false;
                }
                continue;
            }
        } else if (linha[k] == '"' ? !texto() : !escalar()) {
            return false;
        }
        // After a value: a comma, a close, or the end.
        for (;;) {
            brancos();
            if (abertos.empty()) return k == linha.size();
            if (k >= linha.size()) return false;
            const char fim = abertos.back() == '{' ? '}' : ']';
            if (linha[k] == fim) {
                ++k;
                abertos.pop_back();
                continue;
            }
            if (linha[k++] != ',') return false;
            if (abertos.back() == '{') {
                brancos();
                if (!texto()) return false;
                brancos();
                if (k >= linha.size() || linha[k++] != ':') return false;
            }
            break;
        }
    }
}

// Every line the JSON writers wrote parses back; a line that does not is a finding.
void confereJson(const std::string& saida) {
    size_t inicio = 0;
    while (inicio < saida.size()) {
        size_t fim = saida.find('\n', inicio);
        if (fim == std::string::npos) fim = saida.size();
        if (!ehJson(saida.substr(inicio, fim - inicio))) std::abort();
        inicio = fim + 1;
    }
}

// The grammars whose sentences may be long: lists, right- and left-branching, whose charts grow
// with the sentence alone. A mutated grammar, which may be as ambiguous as it likes, keeps the
// dozen words below.
bool ehLista(const std::string& texto) {
    return texto == "l --> a, l.\nl --> a.\na --> [x].\n" ||
           texto == "l --> l, a.\nl --> a.\na --> [x].\n";
}

// On a list grammar, the answers' words over and over past 40,000 words, so a short input makes
// a tree deeper than any call stack: parsed, counted, its first tree written in the forms whose
// size grows with the depth alone (brackets, gpsg, json nested and flat, each JSON line read
// back, nested or flat as plano says). The forms that indent by the depth grow with its square
// and are left to short ones.
void percorreLonga(const GramaticaFrases& frases, const Reducoes& reducoes,
                   const std::vector<std::string>& palavras, bool plano) {
    std::vector<std::string> longa;
    while (longa.size() <= 40000) longa.insert(longa.end(), palavras.begin(), palavras.end());
    const Analisador analisador(frases);
    const Analise analise(analisador, longa);
    CursorArvores cursor = analise.arvores();
    std::vector<VistasDaAnalise> vistas;
    Arvore arvore;
    if (cursor.proxima(arvore)) {
        escreveArvore(arvore);
        vistas.push_back(vistasDe(arvore, reducoes, frases));
    }
    std::ostringstream gpsg;
    escreveGpsg(gpsg, vistas);
    std::ostringstream json;
    comecaJson(json, juntaPalavras(longa), escreveContagem(analise.contagem()));
    for (size_t a = 0; a < vistas.size(); ++a) arvoreJson(json, vistas[a], a + 1, plano);
    terminaJson(json, analise.motivos());
    confereJson(json.str());
}

}  // namespace

void percorre(const uint8_t* dados, size_t tamanho, const std::string& pasta) {
    const auto* nulo = static_cast<const uint8_t*>(std::memchr(dados, 0, tamanho));
    size_t tamanhoGramatica = nulo != nullptr ? static_cast<size_t>(nulo - dados) : tamanho;
    const uint8_t* respostas = nulo != nullptr ? nulo + 1 : dados;
    size_t tamanhoRespostas = nulo != nullptr ? tamanho - tamanhoGramatica - 1 : tamanho;

    const std::string arquivo = naPasta(pasta, "gramatica");
    Saida saida(arquivo);
    saida.escreve(std::string_view(reinterpret_cast<const char*>(dados), tamanhoGramatica));
    saida.fecha();

    Gramatica g;
    DialogosBytes dialogos(respostas, tamanhoRespostas, tamanhoGramatica);
    reduzLFG(g, arquivo, pasta, dialogos);
    nomeiaEsquemas(g, arquivo, pasta, dialogos);
    reduzGPSG(g, arquivo, pasta, dialogos);

    // The checks the grammar pane runs as one types, on the same bytes.
    const std::string texto(reinterpret_cast<const char*>(dados), tamanhoGramatica);
    bool inicioValido = true;
    verificaTexto(texto, arquivo, "", inicioValido);

    // The sentence commands on the same grammar, the answers' bytes as the sentence. A dozen
    // words and three trees keep every input fast; the grammar has no such bound.
    DialogosBytes dialogosFrases(respostas, 0, tamanhoGramatica);
    std::optional<GramaticaFrases> frases =
        carregaGramaticaDeBytes(std::string(reinterpret_cast<const char*>(dados), tamanhoGramatica),
                                arquivo, dialogosFrases);
    // Where the direct reading took the text, the Prolog reader must give the same tables. (A
    // grammar that calls a nonterminal it never defines is loaded by the Prolog reader alone.)
    GramaticaFrases direta;
    if (frases && !frases->prolog && leSubconjuntoDireto(texto, preparaTexto(texto), direta)) {
        std::shared_ptr<const RegrasProlog> lido;
        DialogosBytes dialogosProlog(respostas, 0, tamanhoGramatica);
        const std::optional<GramaticaFrases> pelaLeitura =
            carregaGramaticaDeBytes(texto, arquivo, dialogosProlog, &lido);
        if (!frases || !pelaLeitura ||
            descreveGramatica(*frases) != descreveGramatica(*pelaLeitura))
            std::abort();
    }
    if (!frases || frases->inicial < 0) return;
    std::vector<std::string> palavras =
        separaPalavras(std::string(reinterpret_cast<const char*>(respostas), tamanhoRespostas));
    if (palavras.size() > 12) palavras.resize(12);
    const Analisador analisador(*frases);
    const Analise analise(analisador, palavras);
    CursorArvores cursor = analise.arvores();
    // The views of each tree, from what the reductions make of the same text, in every text
    // form: the rule map must hold whatever the reductions' reading made of it.
    DialogosBytes dialogosVistas(respostas, tamanhoRespostas, tamanhoGramatica);
    const Reducoes reducoes = preparaReducoes(leGramaticaDoTexto(preparaTexto(texto)),
                                              regrasLexicas(*frases), dialogosVistas);
    std::vector<VistasDaAnalise> vistas;
    Arvore arvore;
    for (int k = 0; k < 3 && cursor.proxima(arvore); ++k) {
        escreveArvore(arvore);
        vistas.push_back(vistasDe(arvore, reducoes, *frases));
    }
    std::ostringstream formas;
    escreveTree(formas, vistas);
    escreveLfg(formas, vistas);
    escreveGpsg(formas, vistas);
    escreveForest(formas, vistas);
    for (const bool plano : {false, true}) {
        std::ostringstream json;
        comecaJson(json, juntaPalavras(palavras), escreveContagem(analise.contagem()));
        for (size_t a = 0; a < vistas.size(); ++a) arvoreJson(json, vistas[a], a + 1, plano);
        terminaJson(json, analise.motivos());
        confereJson(json.str());
    }
    // One JSON form per input, flat for an odd number of words, keeps a run of 40,000 words
    // inside the fuzzer's time per run.
    if (ehLista(texto) && !palavras.empty())
        percorreLonga(*frases, reducoes, palavras, palavras.size() % 2 == 1);
    std::vector<char> usadas(frases->regras.size(), 0);
    marcaRegrasUsadas(analise, usadas);
    // The answers' first bytes as a suite too: its counts, marks and comments. A few dozen
    // words keep each input fast, as above.
    {
        const std::string suite(reinterpret_cast<const char*>(respostas),
                                std::min<size_t>(tamanhoRespostas, 64));
        const std::string bateria = naPasta(pasta, "bateria");
        Saida s(bateria);
        s.escreve(suite);
        s.fecha();
        OpcoesTeste teste;
        teste.gramatica = arquivo;
        teste.suite = bateria;
        std::istringstream nada;
        std::ostringstream resultado;
        DialogosBytes dialogosTeste(respostas, 0, tamanhoGramatica);
        executaTeste(teste, dialogosTeste, nada, resultado, resultado);
    }
    // The shortest sentences, as generate lists them by default; two words keep every input
    // within the fuzzer's time per run.
    if (frases->prolog) {
        std::vector<std::string> avisos;
        for (int32_t n = 0; n <= 2; ++n) frasesProlog(analisador, n, avisos);
    }
    Gerador gerador(*frases);
    int32_t geradas = 0;
    for (int32_t n = 0; n <= 2; ++n)
        gerador.frases(frases->inicial, n,
                       [&](const std::vector<int32_t>&) { return ++geradas < 100; });
}
