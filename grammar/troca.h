#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The arrangement's exchange sort over texts 1..n (texts[0] unused):
//
//     for i in 1..n: for j in i+1..n: exchange i and j when texts[i] is greater than texts[j]
//     at their first difference
//
// "Greater at the first difference" compares bytes as unsigned codes and is false when one text
// begins the other, so two texts may be neither greater nor smaller than each other while each
// is ordered against a third. This is no sort in the usual sense; its order is the one these
// loops give, ties included, and a textbook sort would differ. What is computed is exactly that
// order, faster than the loops.
struct Troca {
    // origem[p]: the position the text at final position p came from (origem[0] = 0).
    std::vector<int32_t> origem;
    // The texts at final positions n - 1 and n, the last pair the loops compared (null when
    // n < 2).
    const std::string* ultimaA = nullptr;
    const std::string* ultimaB = nullptr;
};

Troca ordenaPorTroca(const std::vector<const std::string*>& textos);
