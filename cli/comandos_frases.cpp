/*
 * Reads the sentence commands' inputs and runs a suite of test items against a grammar. The suite
 * is read first, then the grammar is loaded and its start category settled, and a single analyser
 * parses the whole suite before the first line is printed. The results are then written item by
 * item as text, TAP or JSON, with the escaping each form needs. Text is Windows-1252 inside and
 * becomes UTF-8 on its way out.
 */
#include "cli/comandos_frases.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "parse/analise.h"
#include "parse/bateria.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"
#include "platform/erro_arquivo.h"
#include "platform/saida.h"

// Takes "\n", "\r\n" and a lone "\r" as line ends. Empty lines are kept, but a final line end
// opens no further line: "a\r\nb\n\nc" gives "a", "b", "" and "c".
std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> saida;
    std::string atual;
    for (size_t k = 0; k < texto.size(); ++k) {
        const char c = texto[k];
        if (c == '\n' || c == '\r') {
            // Steps over the "\n" of a "\r\n" pair, which would otherwise count as a second, empty
            // line.
            if (c == '\r' && k + 1 < texto.size() && texto[k + 1] == '\n') ++k;
            saida.push_back(std::move(atual));
            // A moved-from string has no specified content, so it is cleared before the next line
            // grows in it.
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.empty()) saida.push_back(std::move(atual));
    return saida;
}

// Callers must test status before anything else: at 1 gramatica is null, and at 2 inicial is
// negative. Without inicio the grammar's own start category stands.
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

// The limit holds for a line, not for the whole input, so a long file of ordinary lines passes.
std::string leBytesDeFora(const std::string& arquivo, std::istream& entrada) {
    const std::string motivo = "linha de frases com mais de 1 MiB";
    return arquivo == "-" ? bytesDoFluxo(entrada, "entrada padr\xC3\xA3o", maiorLinhaFrases, motivo)
                          : bytesDoArquivo(arquivo, maiorLinhaFrases, motivo);
}

// The encoding is decided for the text as a whole: a single byte sequence that is not UTF-8 makes
// all of it count as Windows-1252. So C3 A9 becomes the one byte E9, while a lone E9 stays as it
// is.
std::string leTextoDeFora(const std::string& arquivo, std::istream& entrada) {
    const std::string bytes = leBytesDeFora(arquivo, entrada);
    // An editor's byte-order mark is no part of the first word.
    const std::string_view marca = "\xEF\xBB\xBF";
    // compare stops at the end of a text shorter than the mark, which then simply differs. The
    // view points into bytes, so the return has to build a string of its own.
    const std::string_view texto = std::string_view(bytes).substr(
        bytes.compare(0, marca.size(), marca) == 0 ? marca.size() : 0);
    return ehUtf8Valido(texto) ? deUtf8(texto) : std::string(texto);
}

namespace {

// A text inside a JSON string: quotes, backslashes and control characters escaped.
std::string paraJson(const std::string& utf8) {
    std::string saida;
    for (char c : utf8) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters below 0x20; unsigned, they are copied through.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            saida += '\\';
            saida += c;
        } else if (u < 0x20) {
            const char* hex = "0123456789abcdef";
            saida += "\\u00";
            saida += hex[u >> 4];
            saida += hex[u & 15];
        } else {
            saida += c;
        }
    }
    return saida;
}

// A TAP description ends at "#", which would start a directive: the item's own "#" is escaped.
std::string paraTap(const std::string& utf8) {
    std::string saida;
    for (char c : utf8) {
        if (c == '#' || c == '\\') saida += '\\';
        saida += c;
    }
    return saida;
}

}  // namespace

std::optional<FormatoTeste> formatoTeste(const std::string& nome) {
    if (nome == "text") return FormatoTeste::texto;
    if (nome == "tap") return FormatoTeste::tap;
    if (nome == "json") return FormatoTeste::json;
    return std::nullopt;
}

// Returns carrega's status when the grammar or start category fails, before any output on saida;
// otherwise 0 or 1 by the failed items alone. Unused rules are listed but do not change the
// status.
int executaTeste(const OpcoesTeste& o, Dialogos& dialogos, std::istream& entrada,
                 std::ostream& saida, std::ostream& erros) {
    const std::vector<ItemBateria> itens = leBateria(leBytesDeFora(o.suite, entrada));
    Carga carga = carrega(o.gramatica, o.inicio, dialogos, erros);
    if (carga.status != 0) return carga.status;
    // g refers into carga, which therefore has to stay alive as long as g is used.
    const GramaticaFrases& g = *carga.gramatica;
    const Analisador analisador(g, carga.inicial);
    const ResultadoBateria r = rodaBateria(analisador, itens);
    // The plan counts all items, passed or not; an empty suite gives "1..0".
    if (o.formato == FormatoTeste::tap) saida << "1.." << itens.size() << '\n';
    for (size_t k = 0; k < itens.size(); ++k) {
        const ItemBateria& item = itens[k];
        // Relies on rodaBateria giving one result for each item, in the suite's order.
        const ResultadoItem& resultado = r.itens[k];
        // A sentence's control bytes are shown, not sent to the terminal.
        const std::string frase = paraUtf8Visivel(juntaPalavras(item.palavras));
        const std::string onde = o.suite + ':' + std::to_string(item.linha);
        switch (o.formato) {
            case FormatoTeste::texto:
                if (!resultado.passou)
                    saida << onde << ": \"" << frase
                          << "\": " << paraUtf8(textoEsperado(item, resultado)) << '\n';
                break;
            case FormatoTeste::tap:
                saida << (resultado.passou ? "ok " : "not ok ") << k + 1 << " - "
                      << paraTap(paraUtf8Visivel(escreveItem(item))) << '\n';
                // Leaves the switch, not the loop, so confereEscrita below still runs for a passed
                // item.
                if (resultado.passou) break;
                saida << "# " << onde << ": " << paraUtf8(textoEsperado(item, resultado)) << '\n';
                for (const std::string& m : resultado.motivos)
                    saida << "# motivo: " << paraUtf8Visivel(m) << '\n';
                break;
            case FormatoTeste::json:
                // Uses paraUtf8 rather than the visible form, since paraJson escapes the control
                // characters itself and the sentence keeps its real content.
                saida << "{\"line\": " << item.linha << ", \"sentence\": \""
                      << paraJson(paraUtf8(juntaPalavras(item.palavras))) << "\", \"expected\": \""
                      << paraJson(paraUtf8(pedido(item))) << "\", \"got\": \"" << resultado.obtido
                      << "\", \"passed\": " << (resultado.passou ? "true" : "false") << "}\n";
                break;
        }
        confereEscrita(saida);
    }
    // Returns before the summary, which is plain text and would break the one-object-per-line
    // output.
    if (o.formato == FormatoTeste::json) return r.falharam == 0 ? 0 : 1;
    // In TAP the closing lines must be comments, or a reader would take them for stray output.
    const char* antes = o.formato == FormatoTeste::tap ? "# " : "";
    saida << antes << resumoBateria(r) << '\n';
    saida << antes << paraUtf8(linhaCobertura(g, r)) << '\n';
    if (o.formato == FormatoTeste::texto)
        for (int32_t k : regrasNaoUsadas(g, r))
            saida << o.gramatica << ':' << g.regras[k].onde.linha
                  << ": regra n\xC3\xA3o usada: " << paraUtf8(g.regras[k].texto) << '\n';
    return r.falharam == 0 ? 0 : 1;
}
