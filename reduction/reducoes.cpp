#include "reduction/reducoes.h"

#include <algorithm>
#include <utility>

#include "grammar/arranjo.h"
#include "grammar/leitor.h"
#include "platform/entrada.h"

Gramatica leGramaticaDoTexto(const std::string& bytes) {
    // Faults are the sentence loader's to report; the views only need what the reading stored.
    DialogosMudos mudos;
    return leGramaticaDoTexto(bytes, mudos);
}

Gramatica leGramaticaDoTexto(const std::string& bytes, Relatos& faltas) {
    Gramatica g;
    Entrada entrada = Entrada::deBytes(bytes);
    inicializa(g);
    analisa(g, entrada, faltas);
    return g;
}

Reducoes preparaReducoes(Gramatica g, const std::vector<char>& lexicas, Dialogos& dialogos) {
    Reducoes r;
    r.g = std::move(g);
    r.gpsg = decideGPSG(r.g, dialogos);
    r.esquema.resize(std::max(r.g.nregras, 0) + 1);
    percorreEsquemas(r.g, [&](int32_t l, int32_t j, int32_t n) {
        r.esquema[l].resize(j + 1, 0);  // j grows along the row
        r.esquema[l][j] = n;
    });
    // The reading stores phrase rules in rows and lexical rules in lexicon rows, each in file
    // order; the arrangement then sorts the rows, and origem says where each one came from.
    const Gramatica& s = r.g;
    std::vector<int32_t> linhaLida(s.origem.size(), 0);
    for (size_t l = 1; l < s.origem.size(); ++l)
        if (s.origem[l] >= 1 && static_cast<size_t>(s.origem[l]) < linhaLida.size())
            linhaLida[s.origem[l]] = static_cast<int32_t>(l);
    r.linha.assign(lexicas.size() + 1, 0);
    int32_t frase = 0, lexical = 0;
    for (size_t k = 1; k <= lexicas.size(); ++k) {
        if (lexicas[k - 1]) {
            ++lexical;
            if (s.lexico[lexical][1] != livre) r.linha[k] = lexical;
        } else {
            ++frase;
            if (static_cast<size_t>(frase) < linhaLida.size()) r.linha[k] = linhaLida[frase];
        }
    }
    return r;
}

const std::string* Reducoes::esquemaDe(int32_t r, int32_t j) const {
    if (r < 1 || static_cast<size_t>(r) >= esquema.size()) return nullptr;
    if (j < 0 || static_cast<size_t>(j) >= esquema[r].size() || esquema[r][j] == 0) return nullptr;
    return &g.esquemas[esquema[r][j]][2];
}

int32_t Reducoes::linhaDe(int32_t regra) const {
    return regra >= 1 && static_cast<size_t>(regra) < linha.size() ? linha[regra] : 0;
}
