#include "cli/comandos_frases.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "parse/analise.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"
#include "platform/erro_arquivo.h"
#include "platform/saida.h"

std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> saida;
    std::string atual;
    for (size_t k = 0; k < texto.size(); ++k) {
        const char c = texto[k];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && k + 1 < texto.size() && texto[k + 1] == '\n') ++k;
            saida.push_back(std::move(atual));
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.empty()) saida.push_back(std::move(atual));
    return saida;
}

Carga carrega(const std::string& arquivo, const std::optional<std::string>& inicio,
              Dialogos& dialogos, std::ostream& erros) {
    Carga c;
    c.gramatica = carregaGramatica(arquivo, dialogos);
    if (!c.gramatica) {
        c.status = 1;
        return c;
    }
    c.inicial = c.gramatica->inicial;
    if (inicio) {
        c.inicial = categoriaPedida(*c.gramatica, deFora(*inicio));
        if (c.inicial < 0) {
            erros << "calvisto: a categoria inicial " << *inicio
                  << " n\xC3\xA3o est\xC3\xA1 na gram\xC3\xA1tica (CAT ou CAT/N)\n";
            c.status = 2;
        }
    }
    return c;
}

// No sentence is this long; the bound stops a device or a binary file given for the sentences at
// once, naming it, where reading on would fill memory.
constexpr size_t maiorLinhaFrases = 1024 * 1024;

std::string leTextoDeFora(const std::string& arquivo, std::istream& entrada) {
    const std::string motivo = "linha de frases com mais de 1 MiB";
    const std::string bytes =
        arquivo == "-" ? bytesDoFluxo(entrada, "entrada padr\xC3\xA3o", maiorLinhaFrases, motivo)
                       : bytesDoArquivo(arquivo, maiorLinhaFrases, motivo);
    // An editor's byte-order mark is no part of the first word.
    const std::string_view marca = "\xEF\xBB\xBF";
    const std::string_view texto = std::string_view(bytes).substr(
        bytes.compare(0, marca.size(), marca) == 0 ? marca.size() : 0);
    return ehUtf8Valido(texto) ? deUtf8(texto) : std::string(texto);
}

int executaTeste(const OpcoesTeste& o, Dialogos& dialogos, std::istream& entrada,
                 std::ostream& saida, std::ostream& erros) {
    const std::vector<std::string> itens = linhas(leTextoDeFora(o.suite, entrada));
    Carga carga = carrega(o.gramatica, o.inicio, dialogos, erros);
    if (carga.status != 0) return carga.status;
    const GramaticaFrases& g = *carga.gramatica;
    const Analisador analisador(g, carga.inicial);
    std::vector<char> usadas(g.regras.size(), 0);
    int32_t passaram = 0, falharam = 0;
    for (size_t n = 0; n < itens.size(); ++n) {
        std::string texto = itens[n];
        if (separaPalavras(texto).empty() || texto[0] == '%') continue;
        // "* sentence": no parse; "sentence (N)": exactly N; else at least one.
        enum { alguma, nenhuma, exatas } esperado = alguma;
        std::string quantas;
        const size_t primeiro = texto.find_first_not_of(" \t");
        if (texto[primeiro] == '*') {
            esperado = nenhuma;
            texto = texto.substr(primeiro + 1);
        } else {
            const size_t fim = texto.find_last_not_of(" \t");
            const size_t abre = texto.rfind('(', fim);
            if (texto[fim] == ')' && abre != std::string::npos && abre + 1 < fim) {
                const std::string dentro = texto.substr(abre + 1, fim - abre - 1);
                const bool numero = dentro.find_first_not_of("0123456789") == std::string::npos;
                if (numero || dentro == "infinitas") {
                    esperado = exatas;
                    // Decimal whatever its leading zeros ("08", "016"), and of any length.
                    const size_t digito = dentro.find_first_not_of('0');
                    quantas = !numero                       ? dentro
                              : digito == std::string::npos ? "0"
                                                            : dentro.substr(digito);
                    texto = texto.substr(0, abre);
                }
            }
        }
        const std::vector<std::string> palavras = separaPalavras(texto);
        const Analise analise(analisador, palavras);
        const std::string obtido = escreveContagem(analise.contagem());
        const bool passou = esperado == alguma    ? analise.temAnalise()
                            : esperado == nenhuma ? !analise.temAnalise()
                                                  : obtido == quantas;
        if (passou) {
            ++passaram;
            marcaRegrasUsadas(analise, usadas);
            continue;
        }
        ++falharam;
        const std::string pedido = esperado == alguma    ? "ao menos uma an\xE1lise"
                                   : esperado == nenhuma ? "nenhuma an\xE1lise"
                                   : quantas == "1"      ? "1 an\xE1lise"
                                                         : quantas + " an\xE1lises";
        saida << o.suite << ':' << n + 1 << ": \"" << paraUtf8Visivel(juntaPalavras(palavras))
              << "\": esperava-se " << paraUtf8(pedido) << ", houve " << obtido << '\n';
    }
    saida << passaram << " passaram, " << falharam << " falharam\n";
    int32_t frasais = 0, lexicais = 0, frasaisUsadas = 0, lexicaisUsadas = 0;
    for (size_t r = 0; r < g.regras.size(); ++r) {
        (g.regras[r].lexical ? lexicais : frasais) += 1;
        if (usadas[r]) (g.regras[r].lexical ? lexicaisUsadas : frasaisUsadas) += 1;
    }
    saida << "cobertura: " << frasaisUsadas << " de " << frasais << " regras sintagm\xC3\xA1ticas, "
          << lexicaisUsadas << " de " << lexicais << " regras lexicais\n";
    for (size_t r = 0; r < g.regras.size(); ++r)
        if (!usadas[r])
            saida << o.gramatica << ':' << g.regras[r].onde.linha
                  << ": regra n\xC3\xA3o usada: " << paraUtf8(g.regras[r].texto) << '\n';
    return falharam == 0 ? 0 : 1;
}
