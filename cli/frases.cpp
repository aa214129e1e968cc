#include "cli/frases.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "parse/analise.h"
#include "parse/bateria.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"
#include "platform/erro_arquivo.h"
#include "platform/saida.h"

namespace {

// Counts the reader's faults on their way out: a grammar read with faults is still parsed with
// the clauses that could be read, but the run then ends with status 1.
class ContaFalhas : public Relatos {
public:
    explicit ContaFalhas(Relatos& fora) : fora_(fora) {}
    void mensagem(const std::string& texto) override { fora_.mensagem(texto); }
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override {
        ++falhas;
        fora_.falha(texto, onde, descricao);
    }
    int falhas = 0;

private:
    Relatos& fora_;
};

}  // namespace

Carga carrega(const std::string& arquivo, const std::optional<std::string>& inicio,
              Dialogos& dialogos, std::ostream& erros) {
    Carga c;
    ContaFalhas conta(dialogos);
    c.gramatica = carregaGramatica(arquivo, conta);
    c.falhas = conta.falhas > 0;
    if (!c.gramatica) {
        c.status = 1;
        return c;
    }
    c.inicial = c.gramatica->inicial;
    if (inicio) {
        c.inicial = categoriaPedida(*c.gramatica, deFora(*inicio));
        if (c.inicial < 0) {
            erros << "calvisto: a categoria inicial " << *inicio
                  << " não está na gramática (CAT ou CAT/N)\n";
            c.status = 2;
        }
    }
    return c;
}

// No sentence is this long; the bound stops a device or a binary file given for the sentences at
// once, naming it, where reading on would fill memory.
constexpr size_t maiorLinhaFrases = 1024 * 1024;

std::string leBytesDeFora(const std::string& arquivo, std::istream& entrada) {
    const std::string motivo = "linha de frases com mais de 1 MiB";
    return arquivo == "-" ? bytesDoFluxo(entrada, "entrada padrão", maiorLinhaFrases, motivo)
                          : bytesDoArquivo(arquivo, maiorLinhaFrases, motivo);
}

std::string leTextoDeFora(const std::string& arquivo, std::istream& entrada) {
    const std::string bytes = leBytesDeFora(arquivo, entrada);
    // An editor's byte-order mark is no part of the first word.
    const std::string_view marca = "\xEF\xBB\xBF";
    const std::string_view texto = std::string_view(bytes).substr(
        bytes.compare(0, marca.size(), marca) == 0 ? marca.size() : 0);
    return ehUtf8Valido(texto) ? deUtf8(texto) : std::string(texto);
}
