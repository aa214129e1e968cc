#include "platform/cp1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's own Windows-1252 converter, as an oracle independent of our table; empty for the
// bytes that it leaves undefined.
std::string peloIconv(char byte) {
    iconv_t conversor = iconv_open("UTF-8", "CP1252");
    EXPECT_NE(conversor, reinterpret_cast<iconv_t>(-1));
    char entrada[1] = {byte};
    char saida[8];
    char* de = entrada;
    char* para = saida;
    size_t faltaLer = 1, faltaEscrever = sizeof saida;
    size_t r = iconv(conversor, &de, &faltaLer, &para, &faltaEscrever);
    iconv_close(conversor);
    return r == static_cast<size_t>(-1) ? std::string() : std::string(saida, para);
}

TEST(cp1252, bytesAltosComoOCodigoDaPagina) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const char byte = static_cast<char>(b);
        const std::string oraculo = peloIconv(byte);
        // The five undefined bytes become the C1 control of the same code, so they survive a
        // conversion there and back.
        const bool indefinido = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(oraculo.empty(), indefinido);
        const std::string esperado =
            indefinido ? std::string{static_cast<char>(0xC2), byte} : oraculo;
        EXPECT_EQ(paraUtf8(std::string(1, byte)), esperado);
        EXPECT_EQ(deUtf8(esperado), std::string(1, byte));
    }
    std::string todos;
    for (int b = 0; b <= 0xFF; ++b) todos += static_cast<char>(b);
    EXPECT_EQ(deUtf8(paraUtf8(todos)), todos);
    EXPECT_TRUE(ehUtf8Valido(paraUtf8(todos)));
}

TEST(cp1252, deUtf8) {
    struct Caso {
        const char* nome;
        std::string utf8;
        std::string cp1252;
        bool valido;
    };
    const Caso casos[] = {
        {"ascii", "s --> a.", "s --> a.", true},
        {"acentos", "a\xC3\xA7\xC3\xA3o", "a\xE7\xE3o", true},
        {"euro e aspas", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D", "\x80 \x93x\x94", true},
        {"fora da pagina", "\xCE\xBB \xF0\x9F\x98\x80", "? ?", true},
        {"continuacao sozinha",
         "a\x80"
         "b",
         "a?b", false},
        {"sequencia cortada", "a\xE2\x82", "a??", false},
        {"sequencia cortada no meio", "\xE2\x82z", "??z", false},
        {"forma longa", "\xC0\xAF", "??", false},
        {"metade de par substituto", "\xED\xA0\x80", "???", false},
        {"alem de U+10FFFF", "\xF4\x90\x80\x80", "????", false},
        {"byte de cinco", "\xF8\x88\x80\x80\x80", "?????", false},
        {"latin-1 cru", "ol\xE1", "ol?", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(deUtf8(c.utf8), c.cp1252);
        EXPECT_EQ(ehUtf8Valido(c.utf8), c.valido);
        // Text from outside that is not UTF-8 is taken as Windows-1252 already, byte for byte.
        EXPECT_EQ(deFora(c.utf8), c.valido ? c.cp1252 : c.utf8);
    }
}

// Texts written in the source as UTF-8 become, when compiled, the bytes the run-time conversion
// gives: one, two and three byte sequences, the 0x80-0x9F range and the plain ASCII around them.
TEST(cp1252, literaisConvertidosAoCompilar) {
    constexpr auto texto = cp1252("Gramática: € ‰ Œ “aspas” — Ÿ ÿ ?");
    static_assert(std::string_view(texto) ==
                  "Gram\xE1tica: \x80 \x89 \x8C \x93"
                  "aspas\x94 \x97 \x9F \xFF ?");
    EXPECT_EQ(texto.str(), deUtf8("Gramática: € ‰ Œ “aspas” — Ÿ ÿ ?"));
    static_assert(std::string_view(cp1252("")).empty());
}

}  // namespace
