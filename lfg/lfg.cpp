#include "lfg/lfg.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "grammar/arranjo.h"
#include "grammar/categorias.h"
#include "lfg/equacoes.h"
#include "platform/saida.h"

namespace {

constexpr std::string_view cinco = "     ";

// The schema row of every daughter occurrence, as the arrangement numbered them: 0 when the
// daughter takes none. Rows that the writer never prints (rules of a lexical head) still take
// their numbers here, so every later daughter keeps the name the user saw for it. A grammar may
// hold millions of rules, so the rows' numbers lie in one array, row r from inicio[r] on, cell
// j at inicio[r] + j, up to the row's last daughter that takes a schema.
struct EsquemasDasFilhas {
    std::vector<size_t> inicio;  // rows 1..nregras, and one past the last
    std::vector<int32_t> numeros;
};

EsquemasDasFilhas numeraEsquemas(const Gramatica& g) {
    EsquemasDasFilhas e;
    const auto nlinhas = static_cast<size_t>(std::max(g.nregras, 0));
    e.inicio.assign(nlinhas + 2, 0);
    size_t atual = 0;  // the last row given its start
    percorreEsquemas(g, [&](int32_t r, int32_t j, int32_t n) {
        // The walk goes through the rows in order and along each row from left to right.
        for (; atual < static_cast<size_t>(r); ++atual) e.inicio[atual + 1] = e.numeros.size();
        const size_t celula = e.inicio[atual] + static_cast<size_t>(j);
        if (celula >= e.numeros.size()) e.numeros.resize(celula + 1, 0);
        e.numeros[celula] = n;
    });
    for (; atual <= nlinhas; ++atual) e.inicio[atual + 1] = e.numeros.size();
    return e;
}

int32_t esquemaEm(const EsquemasDasFilhas& e, int32_t r, int32_t j) {
    const size_t celula = e.inicio[static_cast<size_t>(r)] + static_cast<size_t>(j);
    return celula < e.inicio[static_cast<size_t>(r) + 1] ? e.numeros[celula] : 0;
}

// The rule rows of every head, in table order. A head's rows need not stand together after the
// arrangement's sort (heads s, sn, s keep that order), so a category's block is gathered by head
// rather than taken as a run of rows.
std::unordered_map<std::string, std::vector<int32_t>> agrupaPorCabeca(const Gramatica& g) {
    std::unordered_map<std::string, std::vector<int32_t>> linhasDe;
    for (int32_t r = 1; r <= g.nregras; ++r) linhasDe[g.regras[r][1]].push_back(r);
    return linhasDe;
}

// "REGRAS:": each category of the term order with its rules, alternatives between braces, and
// under each rule that carries a schema the annotation line.
void gravaRegras(Gramatica& g, Saida& saida) {
    const auto esquemaDe = numeraEsquemas(g);
    const auto linhasDe = agrupaPorCabeca(g);
    std::string& anotacao = g.maior;
    std::string recuo;  // the continuation indent of the alternatives after the first
    for (int32_t b = 1; g.ordem[b] != livre; ++b) {
        const std::string& categoria = g.ordem[b];
        anotacao.clear();
        recuo.clear();
        const auto achado = linhasDe.find(categoria);
        // Every category of the term order heads a rule; one that heads none has nothing to show.
        if (achado == linhasDe.end()) continue;
        const std::vector<int32_t>& linhas = achado->second;
        const size_t total = linhas.size();
        for (size_t m = 1; m <= total; ++m) {
            const int32_t r = linhas[m - 1];
            const Regras::Vista linha = g.regras[r];
            if (m == 1) {
                saida.escreve(categoria);
                anotacao.append(categoria.size(), ' ');
                recuo.append(categoria.size(), ' ');
                saida.escreve(" --> ");
                anotacao.append(5, ' ');
                recuo.append(4, ' ');
                if (total > 1) {
                    saida.escreve("{");
                    anotacao += ' ';
                }
            } else {
                saida.escreve("\n");
                saida.escreve(recuo);
            }
            bool anotada = false;
            for (int32_t j = 2; linha[j] != livre; ++j) {
                const std::string& filha = linha[j];
                saida.escreve(cinco);
                anotacao += cinco;
                // Deliberate: the indent grows by five spaces with every alternative, so each one
                // starts further right than the one before.
                if (j == 2) recuo += cinco;
                saida.escreve(filha);
                if (const int32_t n = esquemaEm(esquemaDe, r, j); n != 0) {
                    anotacao += "i ";
                    anotacao += g.esquemas[n][2];
                    anotacao += " =!";
                    anotada = true;
                } else {
                    anotacao.append(filha.size(), ' ');
                }
                saida.escreve(cinco);
                anotacao += cinco;
            }
            if (m == total && total > 1) saida.escreve(" }");
            // Deliberate: the annotation line is cleared only once it is written, so the spaces
            // of unannotated alternatives before it stay at its start, and it never takes in the
            // continuation indent. An annotated alternative ends in LF, and the next alternative
            // begins with one, which leaves an empty line between them.
            if (anotada) {
                saida.escreve("\n");
                saida.escreve(anotacao);
                saida.escreve("\n");
                anotacao.clear();
            } else if (m == total) {
                saida.escreve("\n");
            }
        }
        saida.escreve("\n");
    }
}

// Lines up the feature equations under the word's predicate: one space per character, and three
// more after every third.
void alinha(std::string& recuo, const std::string& texto) {
    for (size_t p = 1; p <= texto.size(); ++p) recuo.append(p % 3 == 0 ? 4 : 1, ' ');
}

// "LÉXICO:": each lexicon entry with its predicate and one equation per field that the
// category's pattern and the entry's argument text both have.
void gravaLexico(Gramatica& g, Saida& saida) {
    std::string& recuo = g.maior;  // the feature indent
    for (int32_t i = 1; g.lexico[i][1] != livre; ++i) {
        const Lexico::Vista item = g.lexico[i];
        const std::string& categoria = item[1];
        const std::string& palavra = item[2];
        const std::string& padrao = item[3];
        const std::string& argumentos = item[4];
        recuo.clear();
        saida.escreve("\n");
        saida.escreve(palavra);
        alinha(recuo, palavra);
        saida.escreve(": ");
        recuo += "  ";
        saida.escreve(categoria);
        alinha(recuo, categoria);
        saida.escreve(", ");
        recuo += "  ";
        saida.escreve("(i pred)=");
        saida.escreve(palavra);
        saida.escreve("\n");
        if (padrao.empty()) continue;
        // Deliberate: the indent is written before the pairing starts, so an entry whose argument
        // text is empty still leaves a line of spaces, and a pattern that begins with a comma
        // writes it twice.
        saida.escreve(recuo);
        emparelha(padrao, argumentos,
                  [&](bool virgula, std::string_view atributo, std::string_view valor) {
                      if (virgula) saida.escreve(recuo);
                      saida.escreve("(i ");
                      saida.escreve(atributo);
                      saida.escreve(")=");
                      saida.escreve(valor);
                      saida.escreve("\n");
                  });
    }
}

}  // namespace

void gravaLFG(Gramatica& g, const std::string& pasta) {
    Saida saida(naPasta(pasta, "LFG"));
    saida.escreve("REGRAS:\n\n");
    gravaRegras(g, saida);
    saida.escreve(cp1252("\nLÉXICO:\n"));
    gravaLexico(g, saida);
    saida.fecha();
}
