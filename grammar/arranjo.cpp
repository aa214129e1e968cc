#include "grammar/arranjo.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A key of the exchange sort: its first eight bytes packed big-endian (zero-padded), so most
// first-difference comparisons are one integer comparison instead of a call to memcmp. At ten
// thousand rules the sort makes fifty million comparisons, and this is what keeps it fast.
struct Chave {
    uint64_t prefixo;
    size_t tamanho;
    const std::string* texto;
    int32_t origem;
};

Chave chaveDe(const std::string* texto, int32_t origem) {
    uint64_t prefixo = 0;
    for (size_t k = 0; k < 8; ++k) {
        unsigned char c = k < texto->size() ? static_cast<unsigned char>((*texto)[k]) : 0;
        prefixo = (prefixo << 8) | c;
    }
    return {prefixo, texto->size(), texto, origem};
}

// True when a is greater than b at their first difference, bytes compared as unsigned codes;
// false also when one begins the other.
bool ehMaior(const Chave& a, const Chave& b) {
    size_t n = a.tamanho < b.tamanho ? a.tamanho : b.tamanho;
    if (n == 0) return false;
    if (n < 8) {
        // Only the first n bytes of both may be compared.
        uint64_t mascara = ~uint64_t(0) << (8 * (8 - n));
        return (a.prefixo & mascara) > (b.prefixo & mascara);
    }
    if (a.prefixo != b.prefixo) return a.prefixo > b.prefixo;
    return n > 8 && std::memcmp(a.texto->data() + 8, b.texto->data() + 8, n - 8) > 0;
}

// The exchange sort over keys 1..n (key[0] unused): for each i, for each j after it, i and j are
// exchanged when the key at i is greater at a first difference. Names of which one begins the
// other are never exchanged, so this is no sort in the usual sense, and its order is the one
// these loops give; a textbook sort would differ. Returns where each final position came from;
// ultima is the result of the last comparison made (0 when none was made).
struct Troca {
    std::vector<int32_t> origem;
    const std::string* ultimaA = nullptr;
    const std::string* ultimaB = nullptr;
};

Troca ordenaPorTroca(const std::vector<const std::string*>& textos) {
    std::vector<Chave> chave;
    chave.reserve(textos.size());
    for (size_t i = 0; i < textos.size(); ++i)
        chave.push_back(i == 0 ? Chave{0, 0, nullptr, 0}
                               : chaveDe(textos[i], static_cast<int32_t>(i)));
    int32_t n = static_cast<int32_t>(chave.size()) - 1;
    for (int32_t i = 1; i <= n; ++i) {
        // Row i as it stands after each exchange, kept aside for the whole inner loop.
        Chave atual = chave[i];
        for (int32_t j = i + 1; j <= n; ++j) {
            if (ehMaior(atual, chave[j])) std::swap(atual, chave[j]);
        }
        chave[i] = atual;
    }
    Troca t;
    t.origem.resize(chave.size());
    for (int32_t i = 0; i <= n; ++i) t.origem[i] = chave[i].origem;
    if (n >= 2) {
        // The last pair compared was (n - 1, n), as they stood after every exchange.
        t.ultimaA = chave[n - 1].texto;
        t.ultimaB = chave[n].texto;
    }
    return t;
}

void ordenaRegras(Gramatica& g) {
    std::vector<const std::string*> cabecas(1, nullptr);
    for (int32_t r = 1; r <= g.nregras; ++r) cabecas.push_back(&g.regras[r][1]);
    Troca t = ordenaPorTroca(cabecas);
    if (t.ultimaA != nullptr) compara(g, *t.ultimaA, *t.ultimaB);
    // Every cell past a rule is free in every row, so moving whole rows moves whole rules.
    std::vector<Linha> linhas(t.origem.size(), Linha(livre));
    for (int32_t r = 1; r <= g.nregras; ++r) linhas[r] = std::move(g.regras.em(t.origem[r]));
    for (int32_t r = 1; r <= g.nregras; ++r) g.regras.em(r) = std::move(linhas[r]);
    g.origem = std::move(t.origem);
}

void ordenaCategorias(Gramatica& g) {
    std::vector<const std::string*> nomes(1, nullptr);
    for (int32_t k = 1; g.vetor[k].nome != livre; ++k) nomes.push_back(&g.vetor[k].nome);
    Troca t = ordenaPorTroca(nomes);
    if (t.ultimaA != nullptr) compara(g, *t.ultimaA, *t.ultimaB);
    int32_t n = static_cast<int32_t>(nomes.size()) - 1;
    std::vector<bloco> entradas(nomes.size());
    for (int32_t k = 1; k <= n; ++k) entradas[k] = std::move(g.vetor.em(t.origem[k]));
    for (int32_t k = 1; k <= n; ++k) g.vetor.em(k) = std::move(entradas[k]);
    reindexa(g);
}

}  // namespace

void compara(Gramatica& g, const std::string& a, const std::string& b) {
    g.maior.clear();
    for (size_t p = 0; p < a.size() && p < b.size(); ++p) {
        auto ca = static_cast<unsigned char>(a[p]);
        auto cb = static_cast<unsigned char>(b[p]);
        if (cb > ca) {
            g.maior = b;
            return;
        }
        if (cb < ca) {
            g.maior = a;
            return;
        }
    }
}

void arruma(Gramatica& g) {
    // Each lexicon row gets its category's merged pattern.
    for (int32_t i = 1; g.lexico[i][1] != livre; ++i) {
        int32_t k = procuraCategoria(g, g.lexico[i][1]);
        if (k != 0) g.lexico.em(i).em(3) = g.vetor[k].args;
    }

    // The term order is taken before the sorts: the order in which the categories entered the
    // table, not the sorted one.
    int32_t a = 1;
    for (int32_t b = 1; g.vetor[b].nome != livre; ++b) {
        if (!g.vetor[b].lexical && g.vetor[b].ocorrencias != 0) g.ordem.em(a++) = g.vetor[b].nome;
    }

    ordenaRegras(g);
    ordenaCategorias(g);

    // Every daughter occurrence of a registered, non-lexical category gets a schema of its own,
    // numbered in sorted rule order and from left to right.
    g.esquemas.limpa();
    percorreEsquemas(g, [&g](int32_t r, int32_t j, int32_t n) {
        Linha& esquema = g.esquemas.em(n);
        esquema.em(1) = g.regras[r][j];
        esquema.em(2) = "esq" + std::to_string(n);
    });
}
