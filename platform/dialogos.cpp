/*
 * Lowers ASCII capitals and compares the whole answer, so an empty one means No.
 */
#include "platform/dialogos.h"

bool ehSim(const std::string& resposta) {
    std::string r = resposta;
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return r == "s" || r == "sim" || r == "y" || r == "yes";
}
