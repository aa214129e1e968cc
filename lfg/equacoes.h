#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grammar/categorias.h"
#include "grammar/gramatica.h"

// One equation (↑ atributo) = valor of a word, as the "LFG" file lists them.
struct Equacao {
    std::string atributo;
    std::string valor;  // PRED's is the word between single quotes
};

// Pairs a lexicon entry's pattern (its attributes) with its argument text, as "LFG" lists the
// entry's equations: par(virgula, atributo, valor) for each pair in order, virgula true when a
// comma of the pattern came before it. The comma skip steps over one character of the argument
// text, whatever it is.
template <class Par>
void emparelha(const std::string& padrao, const std::string& argumentos, Par par) {
    size_t l = 0, k = 0;
    while (l < padrao.size() && k < argumentos.size()) {
        const bool virgula = padrao[l] == ',';
        if (virgula) {
            ++l;
            ++k;
        }
        const std::string_view atributo = argumentoEm(padrao, l);
        const std::string_view valor = argumentoEm(argumentos, k);
        par(virgula, atributo, valor);
    }
}

// The equations of lexicon row q, PRED first, paired exactly as the "LFG" file pairs them; a
// value that is a variable (or nothing) says nothing about the structure.
std::vector<Equacao> equacoesDaPalavra(const Gramatica& g, int32_t q);
