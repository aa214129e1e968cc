#include "parse/analise.h"

#include "parse/motivos.h"

Analisador::Analisador(const GramaticaFrases& gramatica, int32_t inicial)
    : preparada_(prepara(gramatica, inicial == -2 ? gramatica.inicial : inicial)) {}

Analise::Analise(const Analisador& analisador, const std::vector<std::string>& palavras) {
    const GramaticaFrases& g = analisador.gramatica();
    std::vector<int32_t> ids;
    ids.reserve(palavras.size());
    for (const std::string& p : palavras) ids.push_back(g.palavra(p));
    chart_ = std::make_unique<Chart>(analisador.preparada(), std::move(ids));
    tabelas_ = std::make_unique<Tabelas>(*chart_);
    if (!temAnalise()) motivos_ = ::motivos(*chart_, *tabelas_, palavras);
}

std::vector<std::string> separaPalavras(const std::string& frase) {
    std::vector<std::string> palavras;
    std::string atual;
    for (char c : frase) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!atual.empty()) palavras.push_back(std::move(atual));
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.empty()) palavras.push_back(std::move(atual));
    return palavras;
}

std::string escreveContagem(const Contagem& c) {
    return c.infinita ? std::string("infinitas") : c.valor.str();
}
