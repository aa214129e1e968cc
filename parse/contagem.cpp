#include "parse/contagem.h"

#include <algorithm>
#include <unordered_map>

#include "parse/grafo.h"

namespace {

// Renumbers the variables of a pattern by first appearance, in place.
void canoniza(Padrao& p, std::vector<int32_t>& nomes) {
    nomes.clear();
    for (int32_t& v : p) {
        if (v >= 0) continue;
        auto achado = std::find(nomes.begin(), nomes.end(), v);
        if (achado == nomes.end()) {
            nomes.push_back(v);
            v = -static_cast<int32_t>(nomes.size());
        } else {
            v = -1 - static_cast<int32_t>(achado - nomes.begin());
        }
    }
}

int32_t variaveisEm(const Padrao& p) {
    int32_t n = 0;
    for (int32_t v : p) n = std::max(n, -v);
    return n;
}

struct HashPadrao {
    size_t operator()(const Padrao& p) const {
        size_t h = p.size();
        for (int32_t v : p) h = h * 0x100000001B3ull ^ static_cast<uint32_t>(v);
        return h;
    }
};

// A node's table while it is filled: a linear search while it is small, an index beyond.
class Acumulador {
public:
    explicit Acumulador(std::vector<EntradaTabela>& tabela) : tabela_(tabela) {
        for (size_t k = 0; k < tabela_.size() && tabela_.size() > limite; ++k)
            indice_.emplace(tabela_[k].padrao, static_cast<int32_t>(k));
    }
    // The entry for p, made (with a zero count) when missing.
    int32_t entrada(const Padrao& p) {
        if (tabela_.size() <= limite) {
            for (size_t k = 0; k < tabela_.size(); ++k)
                if (tabela_[k].padrao == p) return static_cast<int32_t>(k);
        } else {
            if (indice_.empty())
                for (size_t k = 0; k < tabela_.size(); ++k)
                    indice_.emplace(tabela_[k].padrao, static_cast<int32_t>(k));
            auto achado = indice_.find(p);
            if (achado != indice_.end()) return achado->second;
        }
        tabela_.push_back({{}, p});
        const auto k = static_cast<int32_t>(tabela_.size() - 1);
        if (!indice_.empty()) indice_.emplace(p, k);
        return k;
    }

private:
    static constexpr size_t limite = 8;
    std::vector<EntradaTabela>& tabela_;
    std::unordered_map<Padrao, int32_t, HashPadrao> indice_;
};

// The value when it fits a machine word, as nearly every count does: the big integer's own
// arithmetic costs far more than the sum it makes.
bool pequeno(const boost::multiprecision::cpp_int& v, uint64_t& saida) {
    const auto& b = v.backend();
    if (b.size() != 1 || b.sign()) return false;
    saida = b.limbs()[0];
    return true;
}

}  // namespace

void soma(Contagem& a, const Contagem& b) {
    if (b.infinita) a.infinita = true;
    if (a.infinita) return;
    uint64_t x = 0, y = 0;
    if (pequeno(a.valor, x) && pequeno(b.valor, y) && x + y >= x) {
        a.valor = x + y;
        return;
    }
    a.valor += b.valor;
}

Contagem produto(const Contagem& a, const Contagem& b) {
    Contagem c;
    c.infinita = a.infinita || b.infinita;
    if (!c.infinita) {
        if (a.valor == 1)
            c.valor = b.valor;
        else if (b.valor == 1)
            c.valor = a.valor;
        else
            c.valor = a.valor * b.valor;
    }
    return c;
}

namespace {

// destino += a × b, without the product's own number when either is infinite.
void somaProduto(Contagem& destino, const Contagem& a, const Contagem& b) {
    if (a.infinita || b.infinita) {
        destino.infinita = true;
        return;
    }
    if (destino.infinita) return;
    uint64_t x = 0, y = 0, z = 0;
    if (pequeno(a.valor, x) && pequeno(b.valor, y) && pequeno(destino.valor, z)) {
        uint64_t r = 0;
        if (!__builtin_mul_overflow(x, y, &r) && !__builtin_add_overflow(r, z, &r)) {
            destino.valor = r;
            return;
        }
    }
    // The product into a number kept for it, whose digits' storage is made once.
    thread_local boost::multiprecision::cpp_int produto;
    boost::multiprecision::multiply(produto, a.valor, b.valor);
    destino.valor += produto;
}

}  // namespace

Padrao estadoInicial(const RegraFrases& regra) {
    Padrao p(regra.variaveis.size());
    for (size_t k = 0; k < p.size(); ++k) p[k] = -1 - static_cast<int32_t>(k);
    return p;
}

Padrao cabecaDe(const RegraFrases& regra, const Padrao& estado) {
    Padrao p;
    p.reserve(regra.cabeca.argumentos.size());
    for (Argumento a : regra.cabeca.argumentos) p.push_back(ehSlot(a) ? estado[slotDe(a)] : a);
    std::vector<int32_t> nomes;
    canoniza(p, nomes);
    return p;
}

bool unifica(const Padrao& estado, const TermoFrases& filho, const Padrao& obtido,
             Padrao& resultado) {
    if (filho.argumentos.empty()) {
        resultado = estado;
        return true;
    }
    const int32_t k = variaveisEm(estado);
    const int32_t n = k + variaveisEm(obtido);
    // Union-find over the estado's variables, then the obtido's, each bound to a constant or not.
    thread_local std::vector<int32_t> pai, valor, nomes;
    pai.resize(n);
    valor.assign(n, -1);
    for (int32_t v = 0; v < n; ++v) pai[v] = v;
    auto raiz = [&](int32_t v) {
        while (pai[v] != v) v = pai[v] = pai[pai[v]];
        return v;
    };
    // A term as a variable index (>= 0) or a constant (-1 - id).
    auto une = [&](int32_t a, int32_t b) {
        if (a < 0 && b < 0) return a == b;
        if (a < 0) std::swap(a, b);
        a = raiz(a);
        if (b < 0) {
            const int32_t c = -1 - b;
            if (valor[a] >= 0) return valor[a] == c;
            valor[a] = c;
            return true;
        }
        b = raiz(b);
        if (a == b) return true;
        if (valor[a] >= 0 && valor[b] >= 0 && valor[a] != valor[b]) return false;
        if (valor[a] < 0) valor[a] = valor[b];
        pai[b] = a;
        return true;
    };
    for (size_t p = 0; p < filho.argumentos.size(); ++p) {
        const Argumento a = filho.argumentos[p];
        const int32_t v = ehSlot(a) ? estado[slotDe(a)] : a;
        // The same formula maps a constant to its term and the variable -1 - i to index i.
        const int32_t termoA = -1 - v;
        const int32_t o = obtido[p];
        const int32_t termoB = o >= 0 ? -1 - o : k + (-1 - o);
        if (!une(termoA, termoB)) return false;
    }
    resultado.resize(estado.size());
    for (size_t s = 0; s < estado.size(); ++s) {
        const int32_t v = estado[s];
        if (v >= 0) {
            resultado[s] = v;
            continue;
        }
        const int32_t r = raiz(-1 - v);
        resultado[s] = valor[r] >= 0 ? valor[r] : -1 - r;
    }
    canoniza(resultado, nomes);
    return true;
}

namespace {

// Every way the node's children combine, as f(result, child, entry, child, entry): the children
// as table indices (symbol nodes first, then item nodes), -1 where there is none. tabela(n) is
// node n's table; antecipa(n, dados) asks for its place (dados false) or its entries ahead.
template <class Tabela, class Antecipa, class F>
void combinacoes(const Chart& chart, Tabela&& tabela, Antecipa&& antecipa, int32_t no, F&& f) {
    const GramaticaFrases& g = *chart.preparada.gramatica;
    const auto nsimb = static_cast<int32_t>(chart.simbolos.size());
    if (no < nsimb) {
        const NoSimbolo& s = chart.simbolos[no];
        // In rule order, phrase and lexical merged, so a node's results are listed in the order
        // of the first rule that gives each, as Prolog meets them.
        size_t k = 0, l = 0;
        while (k < s.itens.size() || l < s.lexicais.size()) {
            if (l == s.lexicais.size() ||
                (k < s.itens.size() && chart.itens[s.itens[k]].regra < s.lexicais[l])) {
                const int32_t x = s.itens[k++];
                const RegraFrases& regra = g.regras[chart.itens[x].regra];
                const auto t = tabela(nsimb + x);
                for (size_t e = 0; e < t.size(); ++e)
                    f(cabecaDe(regra, t[e].padrao), nsimb + x, static_cast<int32_t>(e), -1, -1);
            } else {
                const RegraFrases& regra = g.regras[s.lexicais[l++]];
                f(cabecaDe(regra, estadoInicial(regra)), -1, -1, -1, -1);
            }
        }
        return;
    }
    const NoItem& item = chart.itens[no - nsimb];
    const RegraFrases& regra = g.regras[item.regra];
    if (item.ponto == 0) {
        f(estadoInicial(regra), -1, -1, -1, -1);
        return;
    }
    const TermoFrases& filho = regra.filhos[item.ponto - 1];
    Padrao resultado;
    const auto& alts = item.alternativas;
    for (size_t k = 0; k < alts.size(); ++k) {
        const Alternativa& alt = alts[k];
        // The tables of a node's alternatives lie all over memory; asking for those a few
        // alternatives ahead keeps the loop from waiting on each in turn.
        if (k + 8 < alts.size()) {
            antecipa(nsimb + alts[k + 8].anterior, false);
            antecipa(alts[k + 8].simbolo, false);
        }
        if (k + 4 < alts.size()) {
            antecipa(nsimb + alts[k + 4].anterior, true);
            antecipa(alts[k + 4].simbolo, true);
        }
        const auto ta = tabela(nsimb + alt.anterior);
        const auto tb = tabela(alt.simbolo);
        // A daughter without arguments binds nothing: each pair leaves the slots as they were.
        if (filho.argumentos.empty()) {
            for (size_t a = 0; a < ta.size(); ++a)
                for (size_t b = 0; b < tb.size(); ++b)
                    f(ta[a].padrao, nsimb + alt.anterior, static_cast<int32_t>(a), alt.simbolo,
                      static_cast<int32_t>(b));
            continue;
        }
        for (size_t a = 0; a < ta.size(); ++a)
            for (size_t b = 0; b < tb.size(); ++b)
                if (unifica(ta[a].padrao, filho, tb[b].padrao, resultado))
                    f(resultado, nsimb + alt.anterior, static_cast<int32_t>(a), alt.simbolo,
                      static_cast<int32_t>(b));
    }
}

}  // namespace

Tabelas::Tabelas(const Chart& chart) : chart_(chart) {
    const auto nsimb = static_cast<int32_t>(chart.simbolos.size());
    const auto n = static_cast<int32_t>(nsimb + chart.itens.size());
    faixas_.resize(n);
    // Most nodes have one entry, and a reservation touches no memory it does not use.
    entradas_.reserve(n);
    ciclico_.assign(nsimb, 0);
    const auto& categorias = chart.preparada.gramatica->categorias;
    semArgumentos_ = std::all_of(categorias.begin(), categorias.end(),
                                 [](const CategoriaFrases& c) { return c.aridade == 0; });
    if (chart.raiz < 0) return;
    auto grau = [&](int32_t v) -> int32_t {
        if (v < nsimb) return static_cast<int32_t>(chart.simbolos[v].itens.size());
        return static_cast<int32_t>(2 * chart.itens[v - nsimb].alternativas.size());
    };
    auto sucessor = [&](int32_t v, int32_t k) -> int32_t {
        if (v < nsimb) return nsimb + chart.simbolos[v].itens[k];
        const Alternativa& alt = chart.itens[v - nsimb].alternativas[k / 2];
        return k % 2 == 0 ? nsimb + alt.anterior : alt.simbolo;
    };
    componentes(n, {chart.raiz}, grau, sucessor, [&](const std::vector<int32_t>& nos) {
        if (nos.size() == 1) {
            avalia(nos[0]);
            return;
        }
        for (int32_t v : nos)
            if (v < nsimb) ciclico_[v] = 1;
        resolveCiclo(nos);
    });
    for (const EntradaTabela& e : de(chart.raiz)) soma(total_, e.contagem);
}

void Tabelas::guarda(int32_t no, std::vector<EntradaTabela>& tabela) {
    faixas_[no] = {static_cast<int32_t>(entradas_.size()), static_cast<int32_t>(tabela.size())};
    for (EntradaTabela& e : tabela) entradas_.push_back(std::move(e));
    tabela.clear();
}

// Without arguments every derivation leaves the one empty pattern: a node's table is its count
// alone, a sum of products over its children, as the general case would find it.
void Tabelas::avaliaSemArgumentos(int32_t no) {
    const auto nsimb = static_cast<int32_t>(chart_.simbolos.size());
    Contagem total;
    bool alguma = false;
    const auto contagemDe = [&](int32_t n) -> const Contagem* {
        const Tabela t = de(n);
        return t.empty() ? nullptr : &t[0].contagem;
    };
    if (no < nsimb) {
        const NoSimbolo& s = chart_.simbolos[no];
        for (int32_t x : s.itens)
            if (const Contagem* c = contagemDe(nsimb + x)) {
                soma(total, *c);
                alguma = true;
            }
        if (!s.lexicais.empty()) {
            total.valor += static_cast<int64_t>(s.lexicais.size());
            alguma = true;
        }
    } else {
        const NoItem& item = chart_.itens[no - nsimb];
        if (item.ponto == 0) {
            total.valor = 1;
            alguma = true;
        }
        for (const Alternativa& alt : item.alternativas) {
            const Contagem* a = contagemDe(nsimb + alt.anterior);
            const Contagem* b = contagemDe(alt.simbolo);
            if (a == nullptr || b == nullptr) continue;
            alguma = true;
            somaProduto(total, *a, *b);
        }
    }
    if (!alguma) return;
    faixas_[no] = {static_cast<int32_t>(entradas_.size()), 1};
    entradas_.push_back({std::move(total), {}});
}

void Tabelas::avalia(int32_t no) {
    if (semArgumentos_) return avaliaSemArgumentos(no);
    // Made apart, since filing while the children's tables are read could move them.
    std::vector<EntradaTabela>& tabela = aberta_;
    Acumulador acumulador(tabela);
    const auto antecipa = [&](int32_t n, bool dados) {
        if (dados)
            __builtin_prefetch(entradas_.data() + faixas_[n].inicio);
        else
            __builtin_prefetch(&faixas_[n]);
    };
    combinacoes(
        chart_, [&](int32_t n) { return de(n); }, antecipa, no,
        [&](const Padrao& p, int32_t a, int32_t ea, int32_t b, int32_t eb) {
            Contagem& destino = tabela[acumulador.entrada(p)].contagem;
            if (a < 0) {
                destino.valor += 1;
                return;
            }
            const Contagem& ca = de(a)[ea].contagem;
            if (b < 0) {
                soma(destino, ca);
                return;
            }
            somaProduto(destino, ca, de(b)[eb].contagem);
        });
    guarda(no, tabela);
}

void Tabelas::resolveCiclo(const std::vector<int32_t>& nos) {
    // First the patterns each node of the cycle can leave: a least fixed point, as sets.
    std::unordered_map<int32_t, int32_t> posicao;  // node -> its index in nos
    for (size_t k = 0; k < nos.size(); ++k) posicao.emplace(nos[k], static_cast<int32_t>(k));
    // The cycle's tables grow together, so they are kept apart until the counts are done.
    std::vector<std::vector<EntradaTabela>> locais(nos.size());
    const auto tabela = [&](int32_t n) -> Tabela {
        auto achado = posicao.find(n);
        return achado == posicao.end() ? de(n) : Tabela(locais[achado->second]);
    };
    const auto semAntecipar = [](int32_t, bool) {};
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (size_t k = 0; k < nos.size(); ++k) {
            std::vector<Padrao> novos;
            combinacoes(
                chart_, tabela, semAntecipar, nos[k],
                [&](const Padrao& p, int32_t, int32_t, int32_t, int32_t) { novos.push_back(p); });
            Acumulador acumulador(locais[k]);
            for (const Padrao& p : novos) {
                const size_t antes = locais[k].size();
                acumulador.entrada(p);
                mudou |= locais[k].size() != antes;
            }
        }
    }
    // Then each (node, pattern) pair with the ways to make it. A pair that can be made from
    // itself has infinitely many derivations, and so has every pair made from such a one.
    std::vector<int32_t> base(nos.size() + 1, 0);
    for (size_t k = 0; k < nos.size(); ++k)
        base[k + 1] = base[k] + static_cast<int32_t>(locais[k].size());
    struct Modo {
        int32_t a, ea, b, eb;
    };
    std::vector<std::vector<Modo>> modos(base.back());
    std::vector<std::vector<int32_t>> arestas(base.back());
    auto par = [&](int32_t v, int32_t e) -> int32_t {
        auto achado = posicao.find(v);
        return achado == posicao.end() ? -1 : base[achado->second] + e;
    };
    for (size_t k = 0; k < nos.size(); ++k) {
        Acumulador acumulador(locais[k]);
        combinacoes(chart_, tabela, semAntecipar, nos[k],
                    [&](const Padrao& p, int32_t a, int32_t ea, int32_t b, int32_t eb) {
                        const int32_t eu = base[k] + acumulador.entrada(p);
                        modos[eu].push_back({a, ea, b, eb});
                        for (int32_t filho : {a >= 0 ? par(a, ea) : -1, b >= 0 ? par(b, eb) : -1})
                            if (filho >= 0) arestas[eu].push_back(filho);
                    });
    }
    std::vector<int32_t> raizes(base.back());
    for (int32_t k = 0; k < base.back(); ++k) raizes[k] = k;
    std::vector<Contagem*> contagens(base.back());
    for (size_t k = 0; k < nos.size(); ++k)
        for (size_t e = 0; e < locais[k].size(); ++e)
            contagens[base[k] + e] = &locais[k][e].contagem;
    componentes(
        base.back(), raizes, [&](int32_t v) { return static_cast<int32_t>(arestas[v].size()); },
        [&](int32_t v, int32_t k) { return arestas[v][k]; },
        [&](const std::vector<int32_t>& pares) {
            const bool laco = pares.size() > 1 || std::count(arestas[pares[0]].begin(),
                                                             arestas[pares[0]].end(), pares[0]) > 0;
            for (int32_t eu : pares) {
                Contagem& total = *contagens[eu];
                total = Contagem{};
                if (laco) {
                    total.infinita = true;
                    continue;
                }
                for (const Modo& m : modos[eu]) {
                    Contagem c;
                    c.valor = 1;
                    if (m.a >= 0) c = tabela(m.a)[m.ea].contagem;
                    if (m.b >= 0) c = produto(c, tabela(m.b)[m.eb].contagem);
                    soma(total, c);
                }
            }
        });
    for (size_t k = 0; k < nos.size(); ++k) guarda(nos[k], locais[k]);
}
