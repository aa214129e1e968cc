/*
 * Converts between Windows-1252 and UTF-8 by way of code points. Each direction first measures the
 * leading ASCII, which is copied as it stands, and only the rest goes byte by byte or sequence by
 * sequence. decodifica is the one judge of valid UTF-8: deUtf8 turns its refusal into a question
 * mark, ehUtf8Valido into false, and deFora relies on the latter to choose whether to convert.
 */
#include "platform/cp1252.h"

#include <cstdint>
#include <cstring>

namespace {

char32_t paraCodigo(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return altosCp1252[b - 0x80];
    return b;
}

void poeUtf8(std::string& saida, char32_t c) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else if (c < 0x800) {
        saida += static_cast<char>(0xC0 | (c >> 6));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes suffice, since the highest code point in the table is 0x2122. The euro sign,
        // 0x20AC, gives E2 82 AC.
        saida += static_cast<char>(0xE0 | (c >> 12));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at bytes[i]; returns its length, or 0 when it is not valid UTF-8.
size_t decodifica(std::string_view bytes, size_t i, char32_t& c) {
    auto b = static_cast<unsigned char>(bytes[i]);
    size_t n;
    char32_t minimo;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, minimo = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, minimo = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, minimo = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which then reads the n - 1 continuation bytes without testing
    // bounds.
    if (i + n > bytes.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        auto d = static_cast<unsigned char>(bytes[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        c = (c << 6) | (d & 0x3F);
    }
    // minimo refuses overlong forms: C1 81 decodes to 0x41, below 0x80. Surrogates and codes past
    // 0x10FFFF are refused too.
    if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// The length of the run of ASCII bytes at the start, eight at a time: most grammars are
// ASCII from end to end, and both encodings write ASCII alike.
size_t inicioAscii(std::string_view bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t oito;
        std::memcpy(&oito, bytes.data() + i, 8);
        // A set high bit marks a non-ASCII byte somewhere in the eight; the loop below finds which
        // one.
        if (oito & 0x8080808080808080ull) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

}  // namespace

std::string paraUtf8(std::string_view cp1252) {
    const size_t ascii = inicioAscii(cp1252);
    if (ascii == cp1252.size()) return std::string(cp1252);
    std::string saida(cp1252.substr(0, ascii));
    cp1252.remove_prefix(ascii);
    saida.reserve(cp1252.size());
    for (char b : cp1252) poeUtf8(saida, paraCodigo(static_cast<unsigned char>(b)));
    return saida;
}

std::string deUtf8(std::string_view utf8) {
    const size_t ascii = inicioAscii(utf8);
    if (ascii == utf8.size()) return std::string(utf8);
    std::string saida;
    saida.reserve(utf8.size());
    saida.append(utf8.substr(0, ascii));
    for (size_t i = ascii; i < utf8.size();) {
        char32_t c;
        size_t n = decodifica(utf8, i, c);
        if (n == 0) {
            saida += '?';
            // Only one byte is skipped, so the next one may start a character: E2 41 gives ?A.
            ++i;
        } else {
            saida += byteCp1252(c);
            i += n;
        }
    }
    return saida;
}

bool ehUtf8Valido(std::string_view bytes) {
    for (size_t i = inicioAscii(bytes); i < bytes.size();) {
        char32_t c;
        size_t n = decodifica(bytes, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool ehAscii(std::string_view bytes) {
    return inicioAscii(bytes) == bytes.size();
}

std::string deFora(std::string_view bytes) {
    // The bytes C3 A9 come back as E9, while a lone E9 is not valid UTF-8 and stays as it is.
    return ehUtf8Valido(bytes) ? deUtf8(bytes) : std::string(bytes);
}

std::string paraUtf8Visivel(std::string_view cp1252) {
    std::string visivel;
    for (const char c : paraUtf8(cp1252)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            visivel += c;
            continue;
        }
        const char* const hex = "0123456789ABCDEF";
        visivel += "\\x";
        // High half first: 0x1B gives 1, then B.
        visivel += hex[b >> 4];
        visivel += hex[b & 15];
    }
    return visivel;
}
