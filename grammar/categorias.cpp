#include "grammar/categorias.h"

#include <algorithm>

namespace {

int contaVirgulas(const std::string& texto) {
    int n = 0;
    for (char c : texto) n += c == ',';
    return n;
}

// Appends a new entry for termo with the given pattern.
void acrescenta(Gramatica& g, const std::string& padrao, int32_t ocorrencias) {
    bloco& novo = g.vetor.em(g.nvetor);
    novo.nome = g.termo;
    novo.args = padrao;
    novo.ocorrencias = ocorrencias;
    novo.lexical = false;
    g.indice[g.termo] = g.nvetor;
    ++g.nvetor;
}

}  // namespace

std::string_view argumentoEm(const std::string& texto, size_t& pos) {
    const size_t inicio = pos;
    pos = std::min(texto.find(',', inicio), texto.size());
    return std::string_view(texto).substr(inicio, pos - inicio);
}

bool ehVariavel(std::string_view argumento) {
    return !argumento.empty() && argumento[0] >= 'A' && argumento[0] <= 'Z';
}

int32_t registraCabeca(Gramatica& g, Relatos& dialogos, Posicao onde) {
    int32_t k = procuraCategoria(g, g.termo);
    if (k != 0) {
        // The count grows before the merge, so it grows even when the merge refuses the text.
        ++g.vetor.em(k).ocorrencias;
        // A head without a list leaves args holding some earlier list; it merges nothing.
        if (g.temlista) combina(g, k, dialogos, onde);
        return k;
    }
    acrescenta(g, g.temlista ? g.args : std::string(), 1);
    return g.nvetor - 1;
}

void registraFilho(Gramatica& g, Relatos& dialogos, Posicao onde) {
    int32_t k = procuraCategoria(g, g.termo);
    if (k != 0) {
        combina(g, k, dialogos, onde);
        return;
    }
    // Met only as a daughter so far: it heads no rule yet.
    acrescenta(g, g.args, 0);
}

void combina(Gramatica& g, int32_t entrada, Relatos& dialogos, Posicao onde) {
    std::string& armazenado = g.vetor.em(entrada).args;
    const std::string& novo = g.args;
    if (contaVirgulas(armazenado) != contaVirgulas(novo)) {
        dialogos.falha(mensagemCombina, onde,
                       "o número de argumentos difere do de outra ocorrência desta categoria");
        return;
    }
    // A variable wins over a constant; between two of a kind the stored argument stays. The
    // merge stops when either text is used up, so an empty text empties the pattern.
    std::string resultado;
    size_t ps = 0;
    size_t pn = 0;
    while (ps < armazenado.size() && pn < novo.size()) {
        const std::string_view a = argumentoEm(armazenado, ps);
        const std::string_view b = argumentoEm(novo, pn);
        if (ehVariavel(a))
            resultado += a;
        else if (ehVariavel(b))
            resultado += b;
        else
            resultado += a;
        if (ps < armazenado.size() && armazenado[ps] == ',') {
            resultado += ',';
            ++ps;
            ++pn;
        }
    }
    armazenado = resultado;
}

void marcaLexical(Gramatica& g) {
    marcaLexical(g, procuraCategoria(g, g.termo));
}

void marcaLexical(Gramatica& g, int32_t entrada) {
    if (entrada != 0) g.vetor.em(entrada).lexical = true;
}
