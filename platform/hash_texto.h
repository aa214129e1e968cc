#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A text's bytes mixed eight at a time: the names and words of a grammar are short, and this
// takes a few multiplications where a byte-by-byte hash takes a step per byte.
inline uint64_t hashTexto(std::string_view texto) {
    const char* p = texto.data();
    size_t n = texto.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // The last 1 to 7 bytes as wyhash reads them: two overlapping 4-byte words, or the first,
    // middle and last byte, so that no call of memcpy with a variable size is made.
    uint64_t k = 0;
    if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        k = (static_cast<uint64_t>(a) << 32) | b;
    } else if (n > 0) {
        k = (static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
            (static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
            static_cast<unsigned char>(p[n - 1]);
    }
    h = (h ^ k) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

// A text hashed as its bytes, so that a table keyed by std::string is searched with a view.
struct HashTexto {
    using is_transparent = void;
    size_t operator()(std::string_view texto) const { return hashTexto(texto); }
};
