#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Tarjan's strongly connected components of a graph of n nodes, from each root in turn, with an
// explicit stack of calls: a chain of many thousand nodes (categories, chart nodes) would
// overflow recursion. grau(v) is the number of v's successors and sucessor(v, k) the k-th;
// componente receives each component, the ones it leads to before it, its members in the order
// they left the stack: the node that roots it last.
template <class Grau, class Sucessor, class Componente>
void componentes(int32_t n, const std::vector<int32_t>& raizes, Grau grau, Sucessor sucessor,
                 Componente componente) {
    std::vector<int32_t> indice(n, -1), baixo(n, 0);
    std::vector<char> naPilha(n, 0);
    std::vector<int32_t> pilha, atual;
    struct Quadro {
        int32_t v, k;
    };
    std::vector<Quadro> chamadas;
    int32_t proximo = 0;
    auto entra = [&](int32_t v) {
        indice[v] = baixo[v] = proximo++;
        pilha.push_back(v);
        naPilha[v] = 1;
        chamadas.push_back({v, 0});
    };
    for (int32_t raiz : raizes) {
        if (indice[raiz] >= 0) continue;
        entra(raiz);
        while (!chamadas.empty()) {
            const int32_t v = chamadas.back().v;
            if (chamadas.back().k < grau(v)) {
                const int32_t w = sucessor(v, chamadas.back().k++);
                if (indice[w] < 0)
                    entra(w);
                else if (naPilha[w])
                    baixo[v] = std::min(baixo[v], indice[w]);
                continue;
            }
            chamadas.pop_back();
            if (!chamadas.empty()) {
                const int32_t u = chamadas.back().v;
                baixo[u] = std::min(baixo[u], baixo[v]);
            }
            if (baixo[v] != indice[v]) continue;
            atual.clear();
            int32_t w;
            do {
                w = pilha.back();
                pilha.pop_back();
                naPilha[w] = 0;
                atual.push_back(w);
            } while (w != v);
            componente(atual);
        }
    }
}

// componentes over adjacency lists, from every node in order.
template <class Componente>
void componentes(const std::vector<std::vector<int32_t>>& vizinhos, Componente componente) {
    const auto n = static_cast<int32_t>(vizinhos.size());
    std::vector<int32_t> raizes(n);
    for (int32_t v = 0; v < n; ++v) raizes[v] = v;
    componentes(
        n, raizes, [&](int32_t v) { return static_cast<int32_t>(vizinhos[v].size()); },
        [&](int32_t v, int32_t k) { return vizinhos[v][k]; }, componente);
}
