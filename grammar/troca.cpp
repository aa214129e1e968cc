#include "grammar/troca.h"

#include <algorithm>
#include <cstddef>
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
// left, the passes over E are the loops over E's queue. Among texts equal to each other a turn
// moves the first to the end, so the queue of a group of one text only rotates. In a group of
// several texts the copies of the root are below and above nothing in it: they stay in their
// places through the loops, and the other texts go through the loops among themselves, which is
// the same problem one level down.

namespace {

struct Item {
    int32_t posto;   // rank of the text in byte order
    int32_t fim;     // last rank of a text that this one begins
    int32_t origem;  // position before the sort
};

// The rank and fim of every text 1..n, into itens[1..n].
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
        itens[k].posto = static_cast<int32_t>(distintos.size()) - 1;
        itens[k].origem = k;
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
    for (int32_t k = 1; k <= n; ++k) itens[k].fim = fimDoPosto[itens[k].posto];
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

// One turn of a group's queue: the chain of records from the first text, each the first later
// text below the one carried; each record takes the place of the next, the last one goes behind
// the queue, and the first place is given up.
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

// The queue of one group while the lower groups leave the table.
struct Fila {
    std::vector<Item> itens;
    int64_t passos = 0;   // turns counted so far, whether or not the queue held anything
    size_t inicio = 0;    // a group of one text: its queue starts here (turns are rotations)
    bool umTexto = true;  // every text of the group is the same
};

void avanca(Fila& fila, int64_t ate) {
    const int64_t voltas = ate - fila.passos;
    fila.passos = ate;
    if (voltas <= 0 || fila.itens.empty()) return;
    if (fila.umTexto) {
        fila.inicio =
            (fila.inicio + static_cast<size_t>(voltas % static_cast<int64_t>(fila.itens.size()))) %
            fila.itens.size();
        return;
    }
    for (int64_t v = 0; v < voltas; ++v) gira(fila.itens);
}

void acrescenta(Fila& fila, const Item& item) {
    if (fila.inicio != 0) {
        std::rotate(fila.itens.begin(),
                    fila.itens.begin() + static_cast<std::ptrdiff_t>(fila.inicio),
                    fila.itens.end());
        fila.inicio = 0;
    }
    if (!fila.itens.empty() && fila.itens[0].posto != item.posto) fila.umTexto = false;
    fila.itens.push_back(item);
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

// The loops over tabela, in place.
void ordena(std::vector<Item>& tabela, int profundidade) {
    // Below some length the loops cost less than the bookkeeping; and a nesting of runs as deep
    // as this one (texts that begin each other forty levels down) is not worth a deeper stack.
    if (tabela.size() <= 32 || profundidade > 40) {
        lacos(tabela);
        return;
    }

    // The groups: runs of ranks that no text's run crosses, numbered in rank order.
    std::vector<std::pair<int32_t, int32_t>> runs;  // (rank, fim) of each distinct text
    runs.reserve(tabela.size());
    for (const Item& item : tabela) runs.emplace_back(item.posto, item.fim);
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
    if (ngrupos == 1 && runs.size() == 1) return;  // all texts equal: nothing is ever exchanged

    // Each group's queue, turned once for every lower text met before each of its own.
    std::vector<Fila> filas(ngrupos);
    std::vector<int64_t> tamanho(ngrupos, 0);
    Contagem contagem(ngrupos);
    for (const Item& item : tabela) {
        const size_t g = grupoDe(item);
        avanca(filas[g], contagem.abaixo(g));
        acrescenta(filas[g], item);
        contagem.conta(g);
        ++tamanho[g];
    }
    int64_t abaixo = 0;
    size_t p = 0;
    for (size_t g = 0; g < ngrupos; ++g) {
        Fila& fila = filas[g];
        avanca(fila, abaixo);
        abaixo += tamanho[g];
        if (fila.inicio != 0)
            std::rotate(fila.itens.begin(),
                        fila.itens.begin() + static_cast<std::ptrdiff_t>(fila.inicio),
                        fila.itens.end());
        if (!fila.umTexto) {
            // The copies of the root keep their places; the rest go through the loops.
            std::vector<Item> resto;
            for (const Item& item : fila.itens)
                if (item.posto != raiz[g]) resto.push_back(item);
            ordena(resto, profundidade + 1);
            size_t r = 0;
            for (Item& item : fila.itens)
                if (item.posto != raiz[g]) item = resto[r++];
        }
        for (const Item& item : fila.itens) tabela[p++] = item;
    }
}

}  // namespace

Troca ordenaPorTroca(const std::vector<const std::string*>& textos) {
    const int32_t n = static_cast<int32_t>(textos.size()) - 1;
    Troca t;
    t.origem.assign(std::max(n, 0) + 1, 0);
    if (n < 1) return t;

    std::vector<Item> itens(n + 1);
    atribuiPostos(textos, itens);

    std::vector<Item> tabela(itens.begin() + 1, itens.end());
    ordena(tabela, 0);
    for (int32_t p = 1; p <= n; ++p) t.origem[p] = tabela[p - 1].origem;
    if (n >= 2) {
        t.ultimaA = textos[t.origem[n - 1]];
        t.ultimaB = textos[t.origem[n]];
    }
    return t;
}
