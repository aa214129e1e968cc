/*
 * Compares, reads and writes files byte for byte for the tests, and loads a grammar from a text in
 * memory. A comparison builds its report only on a difference, and cuts the line to show out of
 * each side separately. Files are opened in binary mode both ways, so no line end is translated
 * between disk and memory. The grammar loader first puts its text on disk and then goes through
 * the file reader, so a test exercises the same path as a real file.
 */
#include "apoio/arquivos.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "reduction/reducao.h"

namespace {

// The line of texto that holds offset (the last one, when offset is past the end), escaped.
std::string linhaEm(const std::string& texto, size_t offset) {
    const size_t ate = offset < texto.size() ? offset : texto.size();
    // The line starts after the last line end before offset.
    size_t inicio = 0;
    // Guards ate - 1 from wrapping at offset 0. The search starts before offset, so an offset
    // resting on a line end belongs to the line it closes: in "a\nb\n", offset 1 gives the line
    // "a", not "b".
    if (ate > 0) {
        const size_t quebra = texto.rfind('\n', ate - 1);
        if (quebra != std::string::npos) inicio = quebra + 1;
    }
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string r = "\"";
    const char* hexa = "0123456789ABCDEF";
    for (size_t i = inicio; i < fim; ++i) {
        // Unsigned, so that a byte such as 0xC9 indexes hexa at 12 and 9 ("\xC9"); a negative char
        // would index before the table.
        auto c = static_cast<unsigned char>(texto[i]);
        if (c == '\\' || c == '"') {
            r += '\\';
            r += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            r += static_cast<char>(c);
        } else {
            r += "\\x";
            r += hexa[c >> 4];
            r += hexa[c & 15];
        }
    }
    // A visible \n tells a complete line from one cut short by the end of the text.
    if (fim < texto.size()) r += "\\n";
    return r + "\"";
}

}  // namespace

testing::AssertionResult bytesIguais(const char* expressaoObtido, const char* expressaoEsperado,
                                     const std::string& obtido, const std::string& esperado) {
    if (obtido == esperado) return testing::AssertionSuccess();
    size_t offset = 0;
    // Stops at the end of the shorter text when it is a prefix of the other: "a\nb\n" against
    // "a\n" gives offset 2.
    while (offset < obtido.size() && offset < esperado.size() && obtido[offset] == esperado[offset])
        ++offset;
    size_t linha = 1;
    // The first offset bytes are equal in both texts, so counting line ends in esperado gives the
    // line for both.
    for (size_t i = 0; i < offset; ++i) linha += esperado[i] == '\n';
    return testing::AssertionFailure()
           << expressaoObtido << " and " << expressaoEsperado << " differ first at byte " << offset
           << ", line " << linha << " (sizes " << obtido.size() << " and " << esperado.size()
           << ")\n  expected line: " << linhaEm(esperado, offset)
           << "\n  obtained line: " << linhaEm(obtido, offset);
}

std::string leArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed open
    // the result is an empty string.
    EXPECT_TRUE(f.good()) << "cannot read " << caminho;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void escreveArquivo(const std::string& caminho, const std::string& bytes) {
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f << bytes;
    // ASSERT leaves this function only: the caller goes on, with the failure recorded.
    ASSERT_TRUE(f.good()) << "cannot write " << caminho;
}

bool leTexto(Gramatica& g, Dialogos& dialogos, const std::string& texto,
             const PastaTemporaria& pasta) {
    escreveArquivo(pasta / "gramatica", texto);
    return leComEstruturas(g, pasta / "gramatica", pasta.caminho().string(), dialogos);
}
