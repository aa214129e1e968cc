#include "percurso.h"

#include <cstring>

#include "dialogos_bytes.h"
#include "grammar/gramatica.h"
#include "parse/geracao.h"
#include "parse/verificacao.h"
#include "platform/saida.h"
#include "reduction/reducao.h"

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

    // The checks the grammar pane runs as one types, and the shortest sentences, on the same
    // bytes. Two words keep every input within the fuzzer's time per run.
    const std::string texto(reinterpret_cast<const char*>(dados), tamanhoGramatica);
    bool inicioValido = true;
    verificaTexto(texto, arquivo, "", inicioValido);
    DialogosBytes calados(respostas, tamanhoRespostas, tamanhoGramatica);
    if (std::optional<GramaticaFrases> frases = carregaGramaticaDeBytes(texto, arquivo, calados))
        if (frases->inicial >= 0) {
            Gerador gerador(*frases);
            for (int32_t n = 0; n <= 2; ++n) gerador.frases(frases->inicial, n);
        }
}
