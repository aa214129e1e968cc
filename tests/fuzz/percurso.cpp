#include "percurso.h"

#include <cstring>
#include <sstream>

#include "dialogos_bytes.h"
#include "grammar/gramatica.h"
#include "parse/analise.h"
#include "parse/geracao.h"
#include "check/verificacao.h"
#include "platform/saida.h"
#include "reduction/reducao.h"
#include "reduction/reducoes.h"
#include "views/textos.h"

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
    escreveJson(formas, "", "0", vistas);
    std::vector<char> usadas(frases->regras.size(), 0);
    marcaRegrasUsadas(analise, usadas);
    // The shortest sentences, as generate lists them by default; two words keep every input
    // within the fuzzer's time per run.
    Gerador gerador(*frases, 100);
    for (int32_t n = 0; n <= 2; ++n) gerador.frases(frases->inicial, n);
}
