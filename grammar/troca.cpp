#include "grammar/troca.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <numeric>
#include <utility>

// Why integers are enough. Rank every distinct text once in byte order (a text before the texts
// it begins). The texts that y begins are exactly the ranks rank(y) .. fim(y), one run, since in
// byte order everything that starts with y comes right after y and before whatever is greater
// than y without starting with it. Now x is greater than y at their first difference exactly when
// rank(x) > fim(y): if x is greater there, x comes after y in byte order and does not start with
// y, so its rank lies past the run; if its rank lies past the run, x comes after y, y does not
// begin x, and x cannot begin y (it would come first), so they differ at a position both have,
// where x's byte is the greater. The runs of two texts are nested or apart.
//
// Why the loops need not run. Pass i carries the text at i down the table: whenever it is greater
// than the text at j, the two change places. So the pass is a chain of records, each the first
// later text below the one carried, each moving to the place of the next, the last one to i. On
// shuffled names the chains grow as long as the table, which makes the loops quadratic however
// cheap a comparison is. Instead, cut the texts into groups at the ranks where no run crosses:
// every text of a lower group is below every text of a higher one, and within a group each text
// lies in the run of the group's first (its root). Take one group E, the lower groups L and the
// higher ones G. In a pass, while any L is left, the chain runs through leading G, then through
// the E that stand before the first L, then through the L; so the E before the first L undergo
// one "turn": the chain of records among them from the first, each record moving to the place of
// the next and the last one to just behind them; the E after the first L stay, and an L leaves
// the table. Counting the passes by the L that leave, the E before the t-th L of the original
// order are those of the first t stretches between L. So E's final order comes from its own
// texts alone: start with an empty queue; for t = 1 .. number of L, append the E met before the
// t-th L and turn the queue (when it holds any); append the E after the last L; then, with no L
// left, the passes over E are the loops over E's queue. A turn is a pass over the queue with one
// lower text behind it, so the queue's life is itself a table: E's texts, and a text below all
// of them wherever a turn comes, which is the same problem again, its lower texts all alike.
//
// Why one level down is the same problem. In a group the copies of the root are below and above
// nothing in it. A turn that starts at one of them carries it to the end untouched: the others
// move up one place and keep their order. A turn that starts at another text never swaps with a
// copy, so it is a turn of the other texts among themselves, the copies keeping their places.
// Either way the pattern of copies and other texts rotates by one. So the group's queue is the
// pattern (the copies in it, a place-holder for each other text), turned by moving its first
// place to the end; the other texts form a table of their own, with a lower text wherever a
// place-holder comes first; and the closing loops leave the copies in place too. Nothing turns a
// queue one comparison at a time but very small or very deeply nested ones.

namespace {

struct Item {
    int32_t posto;   // rank of the text in byte order
    int32_t fim;     // last rank of a text that this one begins
    int32_t origem;  // position before the sort
};

// The rank and fim of every text 1..n, into itens[0..n - 1].
void atribuiPostos(const std::vector<const std::string*>& textos, std::vector<Item>& itens) {
    const int32_t n = static_cast<int32_t>(textos.size()) - 1;
    std::vector<int32_t> porTexto(n);
    std::iota(porTexto.begin(), porTexto.end(), 1);
    // std::string compares bytes as unsigned codes, and a text before those it begins.
    std::sort(porTexto.begin(), porTexto.end(),
              [&](int32_t a, int32_t b) { return *textos[a] < *textos[b]; });

    std::vector<const std::string*> distintos;
    for (int32_t k : porTexto) {
        if (distintos.empty() || *distintos.back() != *textos[k]) distintos.push_back(textos[k]);
        itens[k - 1].posto = static_cast<int32_t>(distintos.size()) - 1;
        itens[k - 1].origem = k;
    }

    // A stack of the texts that begin the current one, each beginning the next: a text leaves it
    // at the first text it does not begin, which ends its run.
    const int32_t m = static_cast<int32_t>(distintos.size());
    std::vector<int32_t> fimDoPosto(m);
    std::vector<int32_t> pilha;
    for (int32_t d = 0; d < m; ++d) {
        while (!pilha.empty() && !distintos[d]->starts_with(*distintos[pilha.back()])) {
            fimDoPosto[pilha.back()] = d - 1;
            pilha.pop_back();
        }
        pilha.push_back(d);
    }
    for (int32_t p : pilha) fimDoPosto[p] = m - 1;
    for (Item& item : itens) item.fim = fimDoPosto[item.posto];
}

// x greater than y at their first difference.
constexpr bool ehMaior(const Item& x, const Item& y) {
    return x.posto > y.fim;
}

// The loops themselves, for short tables and as the way out of a very deep nesting of runs.
void lacos(std::vector<Item>& tabela) {
    for (size_t i = 0; i < tabela.size(); ++i) {
        Item atual = tabela[i];
        for (size_t j = i + 1; j < tabela.size(); ++j)
            if (ehMaior(atual, tabela[j])) std::swap(atual, tabela[j]);
        tabela[i] = atual;
    }
}

// One turn of a queue: the chain of records from the first text, each the first later text
// below the one carried; each record takes the place of the next, the last one goes behind the
// queue, and the first place is given up.
void gira(std::vector<Item>& fila) {
    Item atual = fila[0];
    for (size_t j = 1; j < fila.size(); ++j) {
        if (ehMaior(atual, fila[j])) {
            fila[j - 1] = atual;
            atual = fila[j];
        } else {
            fila[j - 1] = fila[j];
        }
    }
    fila.back() = atual;
}

// A table as its items meet the passes: a text arriving, or some number of texts below every
// one of these leaving the table. Each text that leaves turns the queue of those that arrived
// before it; after the last event the passes over what is left are the loops.
// A table may hold millions of texts, so an event is an item: a text, or (rank -1) the texts
// that leave, counted in origem. They never number more than the table's texts.
using Evento = Item;
constexpr bool ehVoltas(const Evento& e) {
    return e.posto == -1;
}

void acrescentaVoltas(std::vector<Evento>& eventos, int64_t voltas) {
    if (voltas <= 0) return;
    if (!eventos.empty() && ehVoltas(eventos.back())) {
        eventos.back().origem += static_cast<int32_t>(voltas);
        return;
    }
    eventos.push_back(Evento{-1, 0, static_cast<int32_t>(voltas)});
}

std::vector<Item> resolve(std::vector<Evento> eventos, int profundidade);

// The events turned one at a time: for small queues, and as the way out of a very deep
// nesting of runs (texts that begin each other forty levels down).
std::vector<Item> umaAUma(const std::vector<Evento>& eventos) {
    std::vector<Item> fila;
    for (const Evento& e : eventos) {
        if (!ehVoltas(e)) {
            fila.push_back(e);
        } else if (fila.size() > 1) {
            for (int32_t v = 0; v < e.origem; ++v) gira(fila);
        }
    }
    lacos(fila);
    return fila;
}

// One group, whose texts all lie in the run of its root. The copies of the root are below and
// above nothing in the group, so a turn that starts at one of them moves it behind the queue
// and changes nothing else; a turn that starts at any other text is a turn of the other texts
// among themselves, the copies keeping their places. So the queue is kept as the copies and a
// place-holder for each other text, turned by moving its first place to the end; the other
// texts receive a turn each time a place-holder is moved, and go through the same problem one
// level down. The closing loops leave the copies in place too.
std::vector<Item> resolveGrupo(std::vector<Evento> eventos, int32_t raiz, int profundidade) {
    std::deque<Item> fila;
    int64_t lugares = 0;  // place-holders in fila
    std::vector<Evento> resto;
    Item lugar{};
    lugar.posto = -1;
    for (const Evento& e : eventos) {
        if (!ehVoltas(e)) {
            if (e.posto == raiz) {
                fila.push_back(e);
            } else {
                fila.push_back(lugar);
                ++lugares;
                resto.push_back(e);
            }
            continue;
        }
        if (fila.empty()) continue;
        const auto tamanho = static_cast<int64_t>(fila.size());
        int64_t voltasDoResto = (e.origem / tamanho) * lugares;
        for (int64_t v = e.origem % tamanho; v > 0; --v) {
            const Item primeiro = fila.front();
            fila.pop_front();
            fila.push_back(primeiro);
            if (primeiro.posto == -1) ++voltasDoResto;
        }
        acrescentaVoltas(resto, voltasDoResto);
    }
    eventos = {};
    std::vector<Item> outros = resolve(std::move(resto), profundidade + 1);
    std::vector<Item> final;
    final.reserve(fila.size());
    size_t r = 0;
    for (const Item& item : fila) final.push_back(item.posto == -1 ? outros[r++] : item);
    return final;
}

// Counts, for each position, the items already met of lower groups.
class Contagem {
public:
    explicit Contagem(size_t n) : soma_(n + 1, 0) {}
    void conta(size_t grupo) {
        for (size_t k = grupo + 1; k < soma_.size(); k += k & (~k + 1)) ++soma_[k];
    }
    // Items met so far of the groups below grupo.
    int64_t abaixo(size_t grupo) const {
        int64_t total = 0;
        for (size_t k = grupo; k > 0; k -= k & (~k + 1)) total += soma_[k];
        return total;
    }

private:
    std::vector<int64_t> soma_;
};

// The final order of the texts of eventos.
std::vector<Item> resolve(std::vector<Evento> eventos, int profundidade) {
    size_t nitens = 0;
    int64_t voltas = 0;
    for (const Evento& e : eventos) {
        if (!ehVoltas(e))
            ++nitens;
        else
            voltas += e.origem;
    }
    if (nitens == 0) return {};
    // Below some size the loops cost less than the bookkeeping.
    if (voltas == 0 && nitens <= 32) {
        lacos(eventos);
        return eventos;
    }
    if (profundidade > 40 || (nitens <= 8 && voltas <= 64)) return umaAUma(eventos);

    // The groups: runs of ranks that no text's run crosses, numbered in rank order.
    std::vector<std::pair<int32_t, int32_t>> runs;  // (rank, fim) of each distinct text
    runs.reserve(nitens);
    for (const Evento& e : eventos)
        if (!ehVoltas(e)) runs.emplace_back(e.posto, e.fim);
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    std::vector<int32_t> grupoDoTexto(runs.size());
    std::vector<int32_t> raiz;  // the rank of each group's first text
    int32_t fimDoGrupo = -1;
    for (size_t d = 0; d < runs.size(); ++d) {
        if (raiz.empty() || runs[d].first > fimDoGrupo) {
            raiz.push_back(runs[d].first);
            fimDoGrupo = runs[d].second;
        }
        grupoDoTexto[d] = static_cast<int32_t>(raiz.size()) - 1;
    }
    auto grupoDe = [&](const Item& item) {
        auto onde =
            std::lower_bound(runs.begin(), runs.end(), std::make_pair(item.posto, item.fim));
        return static_cast<size_t>(grupoDoTexto[onde - runs.begin()]);
    };
    const size_t ngrupos = raiz.size();
    if (ngrupos == 1) return resolveGrupo(std::move(eventos), raiz[0], profundidade);

    // Each group's own events: its texts, and between them the texts that left of the lower
    // groups and from below all of them.
    std::vector<std::vector<Evento>> doGrupo(ngrupos);
    std::vector<int64_t> visto(ngrupos, 0);  // lower texts counted into each group so far
    std::vector<int64_t> tamanho(ngrupos, 0);
    Contagem contagem(ngrupos);
    int64_t deFora = 0;
    for (const Evento& e : eventos) {
        if (ehVoltas(e)) {
            deFora += e.origem;
            continue;
        }
        const size_t g = grupoDe(e);
        const int64_t abaixo = contagem.abaixo(g) + deFora;
        if (!doGrupo[g].empty()) acrescentaVoltas(doGrupo[g], abaixo - visto[g]);
        visto[g] = abaixo;
        doGrupo[g].push_back(e);
        contagem.conta(g);
        ++tamanho[g];
    }
    eventos = {};
    runs = {};
    grupoDoTexto = {};
    std::vector<Item> final;
    final.reserve(nitens);
    int64_t abaixo = deFora;
    for (size_t g = 0; g < ngrupos; ++g) {
        acrescentaVoltas(doGrupo[g], abaixo - visto[g]);
        abaixo += tamanho[g];
        std::vector<Item> parte = resolve(std::move(doGrupo[g]), profundidade);
        final.insert(final.end(), parte.begin(), parte.end());
    }
    return final;
}

}  // namespace

Troca ordenaPorTroca(const std::vector<const std::string*>& textos) {
    const int32_t n = static_cast<int32_t>(textos.size()) - 1;
    Troca t;
    t.origem.assign(std::max(n, 0) + 1, 0);
    if (n < 1) return t;

    std::vector<Evento> eventos(n);
    atribuiPostos(textos, eventos);
    const std::vector<Item> tabela = resolve(std::move(eventos), 0);
    for (int32_t p = 1; p <= n; ++p) t.origem[p] = tabela[p - 1].origem;
    if (n >= 2) {
        t.ultimaA = textos[t.origem[n - 1]];
        t.ultimaB = textos[t.origem[n]];
    }
    return t;
}
