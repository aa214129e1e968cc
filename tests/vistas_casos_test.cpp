/*
 * Takes each case folder through the whole path from grammar and sentence to printed output, then
 * compares every text form byte by byte with a stored file. The grammar is read once for parsing
 * and once for the reductions, and both results meet in the views built for each tree. All the
 * forms print from that same list of views, so a difference in only one of them points to its
 * writer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "parse/analise.h"
#include "parse/gramatica_frases.h"
#include "reduction/reducoes.h"
#include "views/textos.h"

namespace {

// Each case folder holds gramatica, frase (one line), respostas when the GPSG questions are to be
// answered (one answer per line), and esperado/ with one file per text form; their lines are
// split as the sentence commands split theirs (linhas).

// Names the first difference: its offset and line, and both lines.
void comparaBytes(const std::string& nome, const std::string& esperado, const std::string& obtido) {
    if (esperado == obtido) return;
    size_t p = 0;
    while (p < esperado.size() && p < obtido.size() && esperado[p] == obtido[p]) ++p;
    // One more than the newlines before p: for "a\nb" against "a\nc", p is 2 and the line is 2.
    const size_t linha = 1 + std::count(esperado.begin(), esperado.begin() + p, '\n');
    auto linhaEm = [p](const std::string& t) {
        // Searching from p - 1 keeps a newline at p itself as the end of the current line, not the
        // start of the next one.
        const size_t ini = t.rfind('\n', p == 0 ? 0 : p - 1);
        const size_t comeco = ini == std::string::npos ? 0 : ini + 1;
        // On a last line without a newline, find gives npos and the count becomes huge; substr
        // then cuts it at the end of the text.
        return t.substr(comeco, t.find('\n', comeco) - comeco);
    };
    ADD_FAILURE() << nome << ": first difference at offset " << p << ", line " << linha
                  << "\n  expected: " << linhaEm(esperado) << "\n  obtained: " << linhaEm(obtido);
}

}  // namespace

TEST(vistasCasos, formasDeTexto) {
    const std::filesystem::path raiz = std::filesystem::path(CALVISTO_CASOS) / "vistas";
    int casos = 0;
    for (const auto& entrada : std::filesystem::directory_iterator(raiz)) {
        const std::filesystem::path pasta = entrada.path();
        SCOPED_TRACE(pasta.filename().string());
        ++casos;
        const std::string texto = leArquivo((pasta / "gramatica").string());
        DialogosRoteiro faltas;
        auto frases = carregaGramaticaDeBytes(texto, "gramatica", faltas);
        // Without a grammar nothing below can run, and this ends the test for the remaining
        // folders too.
        ASSERT_TRUE(frases.has_value());
        std::vector<std::string> respostas;
        if (std::filesystem::exists(pasta / "respostas"))
            respostas = linhas(leArquivo((pasta / "respostas").string()));
        DialogosRoteiro dialogos(respostas);
        const Reducoes reducoes = preparaReducoes(leGramaticaDoTexto(preparaTexto(texto)),
                                                  regrasLexicas(*frases), dialogos);

        const std::string frase = linhas(leArquivo((pasta / "frase").string())).at(0);
        const Analisador analisador(*frases);
        const Analise analise(analisador, separaPalavras(frase));
        std::vector<VistasDaAnalise> vistas;
        CursorArvores cursor = analise.arvores();
        // Trees are drawn one at a time until the cursor has no more; their order here is the
        // order in the expected files.
        for (Arvore a; cursor.proxima(a);) vistas.push_back(vistasDe(a, reducoes, *frases));

        const std::pair<const char*, std::function<void(std::ostream&)>> formas[] = {
            {"tree", [&](std::ostream& s) { escreveTree(s, vistas); }},
            {"lfg", [&](std::ostream& s) { escreveLfg(s, vistas); }},
            {"gpsg", [&](std::ostream& s) { escreveGpsg(s, vistas); }},
            {"forest", [&](std::ostream& s) { escreveForest(s, vistas); }},
            {"json",
             [&](std::ostream& s) {
                 escreveJson(s, frase, escreveContagem(analise.contagem()), vistas);
             }},
            {"json-plano",
             [&](std::ostream& s) {
                 // The same JSON writer called piece by piece: opening, trees numbered from 1,
                 // closing. The calls must keep this order to form one document.
                 comecaJson(s, frase, escreveContagem(analise.contagem()));
                 for (size_t a = 0; a < vistas.size(); ++a) arvoreJson(s, vistas[a], a + 1, true);
                 terminaJson(s, {});
             }},
        };
        for (const auto& [nome, escreve] : formas) {
            std::ostringstream obtido;
            escreve(obtido);
            const auto esperado = pasta / "esperado" / nome;
            if (!std::filesystem::exists(esperado)) {
                // A missing file fails but prints the output, and the other forms are still
                // checked.
                ADD_FAILURE() << "no expected file " << esperado << "; obtained:\n" << obtido.str();
                continue;
            }
            comparaBytes(nome, leArquivo(esperado.string()), obtido.str());
        }
    }
    // Guards against a nearly empty case directory, where the loop would pass having compared
    // little or nothing.
    EXPECT_GE(casos, 2);
}
