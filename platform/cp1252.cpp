#include "platform/cp1252.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char32_t altos[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t paraCodigo(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return altos[b - 0x80];
    return b;
}

void poeUtf8(std::string& saida, char32_t c) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else if (c < 0x800) {
        saida += static_cast<char>(0xC0 | (c >> 6));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        saida += static_cast<char>(0xE0 | (c >> 12));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char deCodigo(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (altos[i] == c) return static_cast<char>(0x80 + i);
    return '?';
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
    if (i + n > bytes.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        auto d = static_cast<unsigned char>(bytes[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        c = (c << 6) | (d & 0x3F);
    }
    if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string paraUtf8(std::string_view cp1252) {
    std::string saida;
    saida.reserve(cp1252.size());
    for (char b : cp1252) poeUtf8(saida, paraCodigo(static_cast<unsigned char>(b)));
    return saida;
}

std::string deUtf8(std::string_view utf8) {
    std::string saida;
    saida.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t n = decodifica(utf8, i, c);
        if (n == 0) {
            saida += '?';
            ++i;
        } else {
            saida += deCodigo(c);
            i += n;
        }
    }
    return saida;
}

bool ehUtf8Valido(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t c;
        size_t n = decodifica(bytes, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string deFora(std::string_view bytes) {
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
        visivel += hex[b >> 4];
        visivel += hex[b & 15];
    }
    return visivel;
}
