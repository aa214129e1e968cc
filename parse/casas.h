#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Open addressing over ids: a slot holds an id (or -1), and the key is read from what the id
// names, so one table of integers serves where a map made a node apiece: the chart's items,
// symbol nodes and waiting lists of a sentence, and the reader's categories.
struct Casas {
    std::vector<int32_t> ids;
    size_t usadas = 0;
    // Slots for about esperadas ids (a power of two, at least 16), all empty.
    void inicia(size_t esperadas) {
        size_t n = 16;
        while (n < 2 * esperadas) n *= 2;
        ids.assign(n, -1);
        usadas = 0;
    }
    // The slot where the key of hash h is, or the empty one where it would go.
    template <class Igual>
    size_t procura(uint64_t h, Igual&& igual) const {
        const size_t mascara = ids.size() - 1;
        for (size_t k = h & mascara;; k = (k + 1) & mascara)
            if (ids[k] < 0 || igual(ids[k])) return k;
    }
    // The id filed under the key of hash h, or the one novo() makes, filed there. hash(id)
    // gives a filed id's hash again, for growing.
    template <class Hash, class Igual, class Novo>
    int32_t achaOuPoe(uint64_t h, Hash&& hash, Igual&& igual, Novo&& novo) {
        cresce(hash);
        const size_t k = procura(h, igual);
        if (ids[k] < 0) {
            ids[k] = novo();
            ++usadas;
        }
        return ids[k];
    }
    // Doubles the slots when half are taken; hash(id) gives an id's hash again.
    template <class Hash>
    void cresce(Hash&& hash) {
        if (2 * (usadas + 1) <= ids.size()) return;
        std::vector<int32_t> antigas(ids.size() * 2, -1);
        antigas.swap(ids);
        const size_t mascara = ids.size() - 1;
        for (int32_t id : antigas) {
            if (id < 0) continue;
            size_t k = hash(id) & mascara;
            while (ids[k] >= 0) k = (k + 1) & mascara;
            ids[k] = id;
        }
    }
};
