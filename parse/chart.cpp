#include "parse/chart.h"

#include <algorithm>
#include <span>
#include <utility>

#include "parse/grafo.h"

namespace {

bool cruza(const uint64_t* a, const uint64_t* b, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        if (a[k] & b[k]) return true;
    return false;
}

bool une(uint64_t* destino, const uint64_t* origem, int32_t n) {
    bool mudou = false;
    for (int32_t k = 0; k < n; ++k) {
        const uint64_t novo = destino[k] | origem[k];
        mudou |= novo != destino[k];
        destino[k] = novo;
    }
    return mudou;
}

// The least rows with row(x) holding row(y) for every y in depende[x], starting from the rows
// given. The members of a strongly connected component end with one row, and components are
// finished sinks first (Tarjan's order), so each edge merges one finished row once: linear in
// the graph times the row's width, where repeated passes over the rules were quadratic on a
// long chain.
void fecha(const std::vector<std::vector<int32_t>>& depende, uint64_t* linhas, int32_t n) {
    auto linha = [&](int32_t x) { return linhas + static_cast<size_t>(x) * n; };
    componentes(depende, [&](const std::vector<int32_t>& componente) {
        // Rows inside the component still hold their starting bits, which belong in the union
        // anyway; rows outside it are finished.
        const int32_t x = componente.back();
        uint64_t* raiz = linha(x);
        for (int32_t m : componente) {
            if (m != x) une(raiz, linha(m), n);
            for (int32_t y : depende[m]) une(raiz, linha(y), n);
        }
        for (int32_t m : componente)
            if (m != x) std::copy(raiz, raiz + n, linha(m));
    });
}

}  // namespace

Preparada prepara(const GramaticaFrases& g, int32_t inicial, LimitesFiltros limites) {
    Preparada p;
    p.gramatica = &g;
    p.inicial = inicial;
    const size_t ncat = g.categorias.size();
    p.frasais.resize(ncat);
    p.vazias.resize(ncat);
    p.inicioPalavra.assign(g.palavras.size() + 1, 0);
    p.anulavel.assign(ncat, 0);
    p.preterminal.assign(ncat, -1);
    int32_t npre = 0;
    // One pass over the rules, which on a large lexicon are mostly lexical: the later passes
    // walk the phrase rules or the words' rules by these lists, not the whole table again. A
    // phrase rule's head and daughters are copied out flat (its daughters are a block of their
    // own on the heap), where each of the passes below would fetch them again.
    std::vector<int32_t> frasaisEmOrdem, palavraDe, cabecas, inicioFilhos{0}, filhos;
    // The daughters of the k-th phrase rule in file order.
    const auto filhosDe = [&](size_t k) {
        return std::span<const int32_t>(filhos.data() + inicioFilhos[k],
                                        filhos.data() + inicioFilhos[k + 1]);
    };
    for (size_t r = 0; r < g.regras.size(); ++r) {
        const RegraFrases& regra = g.regras[r];
        const int32_t c = regra.cabeca.categoria;
        if (!regra.lexical) {
            p.frasais[c].push_back(static_cast<int32_t>(r));
            frasaisEmOrdem.push_back(static_cast<int32_t>(r));
            cabecas.push_back(c);
            for (const TermoFrases& f : regra.filhos) filhos.push_back(f.categoria);
            inicioFilhos.push_back(static_cast<int32_t>(filhos.size()));
        } else if (regra.palavra < 0) {
            p.vazias[c].push_back(static_cast<int32_t>(r));
            p.anulavel[c] = 1;
        } else {
            ++p.inicioPalavra[regra.palavra + 1];
            if (p.preterminal[c] < 0) p.preterminal[c] = npre++;
            p.comPalavra.push_back(static_cast<int32_t>(r));
            palavraDe.push_back(regra.palavra);
        }
    }
    // A word a goal reads is read by no preterminal: each such category is one of its own,
    // which every word of the sentence may begin.
    for (size_t c = 0; c < ncat && c < g.porMeta.size(); ++c)
        if (g.porMeta[c] && p.preterminal[c] < 0) p.preterminal[c] = npre++;
    for (size_t w = 0; w < g.palavras.size(); ++w) p.inicioPalavra[w + 1] += p.inicioPalavra[w];
    p.regrasPalavras.resize(p.inicioPalavra.back());
    {
        std::vector<int32_t> proxima(p.inicioPalavra.begin(), p.inicioPalavra.end() - 1);
        for (size_t k = 0; k < p.comPalavra.size(); ++k)
            p.regrasPalavras[proxima[palavraDe[k]]++] = p.comPalavra[k];
    }
    if (g.curinga >= 0) {
        // The rules whose word is a variable take every word: each word's list gets them too,
        // in the file's order among its own.
        std::vector<int32_t> curingas;
        for (int32_t r : p.porPalavra(g.curinga)) curingas.push_back(r);
        std::vector<int32_t> inicio{0}, regras;
        for (size_t w = 0; w < g.palavras.size(); ++w) {
            const auto proprias = p.porPalavra(static_cast<int32_t>(w));
            const size_t antes = regras.size();
            regras.insert(regras.end(), proprias.begin(), proprias.end());
            if (static_cast<int32_t>(w) != g.curinga)
                regras.insert(regras.end(), curingas.begin(), curingas.end());
            std::sort(regras.begin() + static_cast<std::ptrdiff_t>(antes), regras.end());
            inicio.push_back(static_cast<int32_t>(regras.size()));
        }
        p.inicioPalavra = std::move(inicio);
        p.regrasPalavras = std::move(regras);
    }
    {
        // Nullable categories by a worklist: each phrase rule counts its daughters not yet known
        // nullable, and a category found nullable lowers the counts of the rules that use it.
        std::vector<int32_t> faltam(cabecas.size(), 0), novas;
        std::vector<std::vector<int32_t>> usam(ncat);
        for (size_t k = 0; k < cabecas.size(); ++k) {
            for (int32_t f : filhosDe(k)) {
                usam[f].push_back(static_cast<int32_t>(k));
                ++faltam[k];
            }
        }
        for (size_t c = 0; c < ncat; ++c)
            if (p.anulavel[c]) novas.push_back(static_cast<int32_t>(c));
        while (!novas.empty()) {
            const int32_t c = novas.back();
            novas.pop_back();
            for (int32_t k : usam[c]) {
                const int32_t cabeca = cabecas[k];
                if (--faltam[k] == 0 && !p.anulavel[cabeca]) {
                    p.anulavel[cabeca] = 1;
                    novas.push_back(cabeca);
                }
            }
        }
    }
    p.porMeta.assign(ncat, 0);
    for (size_t c = 0; c < ncat && c < g.porMeta.size(); ++c) p.porMeta[c] = g.porMeta[c];
    p.porPrimeira.resize(ncat);
    p.previstas.resize(ncat);
    for (size_t k = 0; k < cabecas.size(); ++k) {
        const int32_t primeira = filhosDe(k)[0];
        if (p.anulavel[primeira])
            p.previstas[cabecas[k]].push_back(frasaisEmOrdem[k]);
        else
            p.porPrimeira[primeira].push_back(frasaisEmOrdem[k]);
    }
    // What a category may begin with: each daughter up to the first that is not nullable. Both
    // the left corners and the FIRST sets close over it.
    std::vector<std::vector<int32_t>> comeca(ncat);
    for (size_t k = 0; k < cabecas.size(); ++k) {
        for (int32_t f : filhosDe(k)) {
            comeca[cabecas[k]].push_back(f);
            if (!p.anulavel[f]) break;
        }
    }
    if (ncat <= limites.categoriasCantos) {
        // A category's left corners: itself and the closure of "begins".
        const auto nb = static_cast<int32_t>((ncat + 63) / 64);
        p.palavrasPorCanto = nb;
        p.cantos.assign(ncat * nb, 0);
        for (size_t a = 0; a < ncat; ++a) p.cantos[a * nb + a / 64] |= 1ull << (a % 64);
        fecha(comeca, p.cantos.data(), nb);
    }
    if (npre + 1 > limites.preterminais || inicial < 0) return p;

    const int32_t n = (npre + 1 + 63) / 64;
    p.palavrasPorConjunto = n;
    p.primeiros.assign(ncat * n, 0);
    p.seguintes.assign(ncat * n, 0);
    auto primeiros = [&](int32_t c) { return &p.primeiros[static_cast<size_t>(c) * n]; };
    auto seguintes = [&](int32_t c) { return &p.seguintes[static_cast<size_t>(c) * n]; };
    for (size_t c = 0; c < ncat; ++c)
        if (p.preterminal[c] >= 0)
            primeiros(c)[p.preterminal[c] / 64] |= 1ull << (p.preterminal[c] % 64);
    // What a goal reads may begin with any word.
    for (size_t c = 0; c < ncat; ++c)
        if (p.porMeta[c]) {
            std::fill(primeiros(c), primeiros(c) + n, ~uint64_t{0});
            p.bitsMeta.resize(n, 0);
            p.bitsMeta[p.preterminal[c] / 64] |= 1ull << (p.preterminal[c] % 64);
        }
    fecha(comeca, p.primeiros.data(), n);
    seguintes(inicial)[npre / 64] |= 1ull << (npre % 64);
    // From the last daughter back: what may follow each daughter within its rule comes from the
    // FIRST sets, now final, and, while the daughters after it are all nullable, from what
    // follows the head, which the closure carries.
    std::vector<std::vector<int32_t>> acaba(ncat);
    std::vector<uint64_t> resto(n);
    for (size_t k = 0; k < cabecas.size(); ++k) {
        const std::span<const int32_t> fs = filhosDe(k);
        std::fill(resto.begin(), resto.end(), 0);
        bool noFim = true, restoVazio = true;
        for (size_t i = fs.size(); i-- > 0;) {
            const int32_t c = fs[i];
            if (!restoVazio) une(seguintes(c), resto.data(), n);
            if (noFim) acaba[c].push_back(cabecas[k]);
            if (!p.anulavel[c]) {
                std::fill(resto.begin(), resto.end(), 0);
                noFim = false;
            }
            une(resto.data(), primeiros(c), n);
            restoVazio = false;
        }
    }
    // What \+ parses is taken from where it starts to any end, whatever follows there.
    for (int32_t c : g.abertas) std::fill(seguintes(c), seguintes(c) + n, ~uint64_t{0});
    fecha(acaba, p.seguintes.data(), n);
    return p;
}

uint64_t Chart::hashItem(int32_t regra, int32_t ponto, int32_t origem, int32_t fim) {
    uint64_t h = static_cast<uint32_t>(regra) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(ponto)) << 32 |
          static_cast<uint32_t>(origem)) *
         0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint32_t>(fim) * 0x165667B19E3779F9ull;
    return h ^ (h >> 29);
}

uint64_t Chart::hashSimbolo(int32_t categoria, int32_t inicio, int32_t fim) {
    return hashItem(categoria, -1, inicio, fim);
}

uint64_t Chart::hashEspera(int32_t categoria, int32_t posicao) {
    return hashItem(categoria, -2, posicao, posicao);
}

Chart::Chart(const Preparada& p, std::vector<int32_t> palavrasFrase, const FinsDeMeta* fins)
    : preparada(p), palavras(std::move(palavrasFrase)), fins_(fins) {
    const auto n = static_cast<int32_t>(palavras.size());
    if (fins_ != nullptr) metasAte_.assign(static_cast<size_t>(n) + 1, {});
    processados_.assign(n + 1, 0);
    inicioFila_.assign(n + 1, -1);
    inicioFila_[0] = 0;
    // Sized for a sentence that is not ambiguous, a few items a word (the slots are all
    // written at once, so a table larger than the sentence needs costs its pages); an
    // ambiguous one grows them as it goes.
    casasItens_.inicia(4 * static_cast<size_t>(n + 1));
    casasSimbolos_.inicia(2 * static_cast<size_t>(n + 1));
    casasEsperas_.inicia(static_cast<size_t>(n + 1));
    // As many as the tables expect: a long sentence's nodes are then not copied as they grow,
    // and what is reserved and never used is never touched.
    itens.reserve(8 * static_cast<size_t>(n + 1));
    simbolos.reserve(4 * static_cast<size_t>(n + 1));
    if (p.inicial < 0) {
        fins_ = nullptr;
        return;
    }
    if (p.cantos.empty())
        tudoPrevisto_.assign(n + 1, 0);
    else
        desejadas_.assign(static_cast<size_t>(n + 1) * p.palavrasPorCanto, 0);
    if (p.filtra()) {
        const int32_t nb = p.palavrasPorConjunto;
        lexicaisEm_.assign(static_cast<size_t>(n + 1) * nb, 0);
        for (int32_t j = 0; j < n; ++j) {
            if (!p.bitsMeta.empty())
                for (int32_t k = 0; k < nb; ++k)
                    lexicaisEm_[static_cast<size_t>(j) * nb + k] |= p.bitsMeta[k];
            if (palavras[j] < 0 && palavras[j] != palavraQualquer) continue;
            for (int32_t r : regrasDaPalavra(palavras[j])) {
                const int32_t b = p.preterminal[p.gramatica->regras[r].cabeca.categoria];
                lexicaisEm_[static_cast<size_t>(j) * nb + b / 64] |= 1ull << (b % 64);
            }
        }
        // The end of the sentence is the bit just past the preterminals.
        int32_t npre = 0;
        for (int32_t b : p.preterminal) npre = std::max(npre, b + 1);
        lexicaisEm_[static_cast<size_t>(n) * nb + npre / 64] |= 1ull << (npre % 64);
    }

    deseja(p.inicial, 0);
    fecha(0);
    std::vector<int32_t> lidos;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t w = palavras[j - 1];
        inicioFila_[j] = static_cast<int32_t>(fila_.size());
        lidos.clear();
        if (w >= 0 || w == palavraQualquer) {
            // The scan: each lexical rule of the word whose head some item at j - 1 waits for.
            for (int32_t r : regrasDaPalavra(w)) {
                const int32_t c = p.gramatica->regras[r].cabeca.categoria;
                if (!desejada(c, j - 1)) continue;
                const size_t antes = simbolos.size();
                const int32_t s = simbolo(c, j - 1, j);
                if (simbolos.size() != antes) lidos.push_back(s);
                simbolos[s].lexicais.push_back(r);
            }
        }
        if (!metasAte_.empty())
            for (auto [c, inicio] : metasAte_[j]) {
                const size_t antes = simbolos.size();
                const int32_t s = simbolo(c, inicio, j);
                if (simbolos.size() == antes) continue;
                lidos.push_back(s);
                // Its [] rule stands for the goal, which the terms' search runs.
                simbolos[s].lexicais.push_back(p.vazias[c].front());
            }
        for (int32_t s : lidos) completa(s, j);
        // A category spanned by a goal that ends further on goes over j.
        if (lidos.empty() && fila_.size() == static_cast<size_t>(inicioFila_[j]) &&
            maiorFimMeta_ <= j) {
            inicioFila_[j] = -1;
            break;
        }
        alcance = j;
        fecha(j);
    }
    // Each symbol node's rules in file order, which the counts and the trees follow.
    for (NoSimbolo& s : simbolos)
        std::sort(s.itens.begin(), s.itens.end(),
                  [&](int32_t x, int32_t y) { return itens[x].regra < itens[y].regra; });
    if (alcance == n) raiz = simboloEm(p.inicial, 0, n);
    // Asked only while the chart is built: releasing what lookahead held back asks no more.
    fins_ = nullptr;
}

int32_t Chart::simboloEm(int32_t categoria, int32_t inicio, int32_t fim) const {
    const size_t k = casasSimbolos_.procura(hashSimbolo(categoria, inicio, fim), [&](int32_t id) {
        return simboloEh(id, categoria, inicio, fim);
    });
    return casasSimbolos_.ids[k];
}

bool Chart::podeComecar(int32_t categoria, int32_t j) const {
    const Preparada& p = preparada;
    if (!filtro_ || !p.filtra() || p.anulavel[categoria]) return true;
    if (j >= static_cast<int32_t>(palavras.size())) return false;
    const int32_t nb = p.palavrasPorConjunto;
    return cruza(&p.primeiros[static_cast<size_t>(categoria) * nb],
                 &lexicaisEm_[static_cast<size_t>(j) * nb], nb);
}

bool Chart::podeSeguir(int32_t categoria, int32_t j) const {
    const Preparada& p = preparada;
    if (!filtro_ || !p.filtra()) return true;
    const int32_t nb = p.palavrasPorConjunto;
    return cruza(&p.seguintes[static_cast<size_t>(categoria) * nb],
                 &lexicaisEm_[static_cast<size_t>(j) * nb], nb);
}

int32_t Chart::item(int32_t regra, int32_t ponto, int32_t origem, int32_t fim, bool naFila) {
    return casasItens_.achaOuPoe(
        hashItem(regra, ponto, origem, fim),
        [&](int32_t id) {
            const NoItem& x = itens[id];
            return hashItem(x.regra, x.ponto, x.origem, x.fim);
        },
        [&](int32_t id) {
            const NoItem& x = itens[id];
            return x.regra == regra && x.ponto == ponto && x.origem == origem && x.fim == fim;
        },
        [&] {
            const auto id = static_cast<int32_t>(itens.size());
            itens.push_back({regra, ponto, origem, fim, {}});
            if (naFila) fila_.push_back(id);
            return id;
        });
}

int32_t Chart::simbolo(int32_t categoria, int32_t inicio, int32_t fim) {
    return casasSimbolos_.achaOuPoe(
        hashSimbolo(categoria, inicio, fim),
        [&](int32_t id) {
            const NoSimbolo& s = simbolos[id];
            return hashSimbolo(s.categoria, s.inicio, s.fim);
        },
        [&](int32_t id) { return simboloEh(id, categoria, inicio, fim); },
        [&] {
            simbolos.push_back({categoria, inicio, fim, {}, {}, false});
            return static_cast<int32_t>(simbolos.size() - 1);
        });
}

void Chart::espera(int32_t categoria, int32_t j, int32_t x) {
    const auto elo = static_cast<int32_t>(elos_.size());
    elos_.push_back({x, -1});
    bool nova = false;
    const int32_t id = casasEsperas_.achaOuPoe(
        hashEspera(categoria, j),
        [&](int32_t e) { return hashEspera(esperas_[e].categoria, esperas_[e].posicao); },
        [&](int32_t e) { return esperas_[e].categoria == categoria && esperas_[e].posicao == j; },
        [&] {
            nova = true;
            esperas_.push_back({categoria, j, elo, elo});
            return static_cast<int32_t>(esperas_.size() - 1);
        });
    if (nova) return;
    Espera& e = esperas_[id];
    elos_[e.ultimo].proximo = elo;
    e.ultimo = elo;
}

bool Chart::desejada(int32_t categoria, int32_t j) const {
    if (preparada.cantos.empty()) return true;
    return desejadasEm(j)[categoria / 64] & (1ull << (categoria % 64));
}

void Chart::deseja(int32_t categoria, int32_t j) {
    const Preparada& p = preparada;
    if (p.cantos.empty()) {
        if (tudoPrevisto_[j]) return;
        tudoPrevisto_[j] = 1;
        for (size_t c = 0; c < p.previstas.size(); ++c) comecaPrevistas(static_cast<int32_t>(c), j);
        return;
    }
    const int32_t nb = p.palavrasPorCanto;
    uint64_t* desejadas = desejadasEm(j);
    if (desejadas[categoria / 64] & (1ull << (categoria % 64))) return;
    // A wanted category's left corners are wanted too; those new here start their top-down
    // rules now. The bottom-up ones start when their first daughter is found.
    const uint64_t* linha = &p.cantos[static_cast<size_t>(categoria) * nb];
    for (int32_t k = 0; k < nb; ++k) {
        uint64_t novas = linha[k] & ~desejadas[k];
        desejadas[k] |= linha[k];
        while (novas != 0) {
            const int32_t bit = __builtin_ctzll(novas);
            novas &= novas - 1;
            comecaPrevistas(k * 64 + bit, j);
        }
    }
}

void Chart::comecaPrevistas(int32_t categoria, int32_t j) {
    if (!podeComecar(categoria, j)) return;
    if (fins_ != nullptr && preparada.porMeta[categoria]) {
        // Once per start: left corners are wanted once per position.
        finsAchados_.clear();
        (*fins_)(categoria, j, finsAchados_);
        for (int32_t fim : finsAchados_)
            if (fim > j && fim < static_cast<int32_t>(metasAte_.size())) {
                metasAte_[fim].emplace_back(categoria, j);
                maiorFimMeta_ = std::max(maiorFimMeta_, fim);
            }
    }
    for (int32_t r : preparada.previstas[categoria]) item(r, 0, j, j);
    if (!preparada.vazias[categoria].empty()) {
        const int32_t s = simbolo(categoria, j, j);
        for (int32_t r : preparada.vazias[categoria]) simbolos[s].lexicais.push_back(r);
    }
}

void Chart::completa(int32_t s, int32_t j) {
    NoSimbolo& no = simbolos[s];
    if (no.propagado) return;
    // An empty span needs no propagation: whatever waits for a category that derives the
    // empty string steps over it when it is processed (Aycock and Horspool).
    if (no.inicio == j) {
        no.propagado = true;
        return;
    }
    if (!podeSeguir(no.categoria, j)) {
        if (posicaoRetidos_ != j) {
            retidos_.clear();
            posicaoRetidos_ = j;
        }
        retidos_.push_back(s);
        return;
    }
    propaga(s, j);
}

void Chart::propaga(int32_t s, int32_t j) {
    simbolos[s].propagado = true;
    const int32_t categoria = simbolos[s].categoria, inicio = simbolos[s].inicio;
    const size_t k = casasEsperas_.procura(hashEspera(categoria, inicio), [&](int32_t id) {
        return esperas_[id].categoria == categoria && esperas_[id].posicao == inicio;
    });
    // Advancing adds items at j, and waiters only when j is processed, never at the earlier
    // position read here: the list stays as it is while it is walked.
    if (casasEsperas_.ids[k] >= 0)
        for (int32_t e = esperas_[casasEsperas_.ids[k]].primeiro; e >= 0; e = elos_[e].proximo)
            avanca(elos_[e].item, s, j);
    // The rules it begins, where their head is wanted.
    const GramaticaFrases& g = *preparada.gramatica;
    for (int32_t r : preparada.porPrimeira[categoria])
        if (desejada(g.regras[r].cabeca.categoria, inicio))
            avanca(item(r, 0, inicio, inicio, false), s, j);
}

void Chart::avanca(int32_t x, int32_t s, int32_t j) {
    const NoItem& de = itens[x];
    const int32_t y = item(de.regra, de.ponto + 1, de.origem, j);
    itens[y].alternativas.push_back({x, s});
}

void Chart::fecha(int32_t j) {
    const GramaticaFrases& g = *preparada.gramatica;
    for (int32_t& k = processados_[j]; inicioFila_[j] + k < fimFila(j);) {
        const int32_t x = fila_[inicioFila_[j] + k++];
        const RegraFrases& regra = g.regras[itens[x].regra];
        const auto ponto = static_cast<size_t>(itens[x].ponto);
        if (ponto < regra.filhos.size()) {
            const int32_t b = regra.filhos[ponto].categoria;
            espera(b, j, x);
            deseja(b, j);
            if (preparada.anulavel[b]) avanca(x, simbolo(b, j, j), j);
        } else {
            const int32_t s = simbolo(regra.cabeca.categoria, itens[x].origem, j);
            simbolos[s].itens.push_back(x);
            completa(s, j);
        }
    }
}

void Chart::completaSemFiltro() {
    filtro_ = false;
    if (posicaoRetidos_ != alcance) retidos_.clear();
    while (!retidos_.empty()) {
        std::vector<int32_t> retidos = std::move(retidos_);
        retidos_.clear();
        for (int32_t s : retidos)
            if (!simbolos[s].propagado) propaga(s, alcance);
        fecha(alcance);
    }
    fecha(alcance);
}
