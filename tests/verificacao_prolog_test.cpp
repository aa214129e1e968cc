// The singleton variables check names what SWI-Prolog's own loader warns about, on the real
// grammars we ship and keep. Skipped where swipl is not installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "apoio/arquivos.h"
#include "apoio/prolog.h"
#include "apoio/roteiro.h"
#include "parse/gramatica_frases.h"
#include "check/verificacao.h"

namespace {

// "LINE VAR" for each singleton Prolog's loader reports, LINE the clause's first line.
std::set<std::string> dePrologo(const std::string& arquivo) {
    std::set<std::string> vistas;
    const std::string comando = "swipl -q -g halt '" + arquivo + "' 2>&1";
    const std::optional<std::string> lida = saidaDe(comando);
    if (!lida) return vistas;
    const std::string& saida = *lida;
    // Warning: FILE:LINE:\nWarning:    Singleton variables: [A,B]
    const std::string marca = "Singleton variables: [";
    size_t linha = 0;
    for (size_t i = 0; (i = saida.find("Warning: ", i)) != std::string::npos; ++i) {
        const size_t fim = saida.find('\n', i);
        const std::string texto = saida.substr(i, fim - i);
        const size_t pos = texto.find(arquivo + ":");
        if (pos != std::string::npos) {
            linha = std::stoul(texto.substr(pos + arquivo.size() + 1));
            continue;
        }
        const size_t m = texto.find(marca);
        if (m == std::string::npos) continue;
        std::string lista = texto.substr(m + marca.size());
        lista = lista.substr(0, lista.find(']'));
        for (size_t a = 0; a <= lista.size();) {
            size_t b = lista.find(',', a);
            if (b == std::string::npos) b = lista.size();
            vistas.insert(std::to_string(linha) + " " + lista.substr(a, b - a));
            a = b + 1;
        }
    }
    return vistas;
}

// The same from check, each finding taken back to the first line of the rule that holds it.
std::set<std::string> deCheck(const std::string& arquivo) {
    const std::string bytes = leArquivo(arquivo);
    DialogosRoteiro dialogos;
    const std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(bytes, arquivo, dialogos);
    std::set<std::string> vistas;
    if (!g) return vistas;
    bool inicioValido = true;
    const std::string prefixo = "vari\xE1vel ";  // "variável"
    for (const Achado& a : verificaTexto(bytes, arquivo, "", inicioValido)) {
        if (a.texto.rfind(prefixo, 0) != 0) continue;
        int linha = 0;
        for (const RegraFrases& r : g->regras)
            if (r.cabeca.onde.deslocamento <= a.onde.deslocamento) linha = r.cabeca.onde.linha;
        const std::string nome =
            a.texto.substr(prefixo.size(), a.texto.find(' ', prefixo.size()) - prefixo.size());
        vistas.insert(std::to_string(linha) + " " + nome);
    }
    return vistas;
}

}  // namespace

TEST(verificacaoPrologo, solitariasComoAsDoProlog) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    std::vector<std::string> arquivos;
    for (const char* pasta : {CALVISTO_FONTE "/examples", CALVISTO_COMPARTILHADO "/corpus"}) {
        if (!std::filesystem::is_directory(pasta)) continue;
        for (const auto& e : std::filesystem::directory_iterator(pasta))
            // Prolog names a file by its canonical path in its warnings.
            if (e.path().extension() == ".pl")
                arquivos.push_back(std::filesystem::canonical(e.path()).string());
    }
    ASSERT_FALSE(arquivos.empty());
    size_t solitarias = 0;
    for (const std::string& arquivo : arquivos) {
        SCOPED_TRACE(arquivo);
        const std::set<std::string> esperadas = dePrologo(arquivo);
        EXPECT_EQ(deCheck(arquivo), esperadas);
        solitarias += esperadas.size();
    }
    // The corpus has them: a comparison of two empty sets would prove nothing.
    EXPECT_GT(solitarias, 0u);
}
