#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Windows-1252 <-> UTF-8, our own table: the logic's texts are Windows-1252 bytes, and Qt decodes
// that code page only in builds that include ICU.

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined map to the
// C1 control of the same code, so a conversion there and back gives the same bytes.
std::string paraUtf8(std::string_view cp1252);

// Characters that Windows-1252 lacks become "?".
std::string deUtf8(std::string_view utf8);

bool ehUtf8Valido(std::string_view bytes);
// Every byte below 0x80: the text is the same in UTF-8 and in Windows-1252.
bool ehAscii(std::string_view bytes);

// paraUtf8 for a line a terminal shows: a control byte (below 0x20, and 0x7F) becomes "\xHH",
// so a sentence's bytes cannot move the cursor or change the terminal's state.
std::string paraUtf8Visivel(std::string_view cp1252);

// Text from outside (a terminal, an answers file): UTF-8 when it is valid UTF-8, else taken to be
// Windows-1252 already.
std::string deFora(std::string_view bytes);

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1. The five
// bytes that Windows-1252 leaves undefined stand for the C1 control of the same code.
inline constexpr char32_t altosCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The byte of code point c; "?" for a character the code page lacks.
constexpr char byteCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (altosCp1252[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

// A text written in the source as readable UTF-8 and kept, as every text of the logic, in
// Windows-1252 bytes. The conversion runs when the program is compiled: a character the code
// page lacks, or a literal that is not UTF-8, does not compile.
template <size_t N>
struct TextoCp1252 {
    char bytes[N] = {};
    size_t tamanho = 0;
    constexpr operator std::string_view() const { return {bytes, tamanho}; }
    std::string str() const { return std::string(bytes, tamanho); }
    operator std::string() const { return str(); }
};

template <size_t N>
consteval TextoCp1252<N> cp1252(const char (&utf8)[N]) {
    TextoCp1252<N> t;
    for (size_t i = 0; i + 1 < N;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        size_t n = 1;
        if (b >= 0xF0) throw "fora do Windows-1252";
        if (b >= 0xE0) {
            c = b & 0x0F, n = 3;
        } else if (b >= 0xC0) {
            c = b & 0x1F, n = 2;
        } else if (b >= 0x80) {
            throw "UTF-8 inválido";
        }
        for (size_t k = 1; k < n; ++k) {
            const auto seguinte = static_cast<unsigned char>(utf8[i + k]);
            if ((seguinte & 0xC0) != 0x80) throw "UTF-8 inválido";
            c = (c << 6) | (seguinte & 0x3F);
        }
        const char byte = byteCp1252(c);
        if (byte == '?' && c != '?') throw "fora do Windows-1252";
        t.bytes[t.tamanho++] = byte;
        i += n;
    }
    return t;
}
