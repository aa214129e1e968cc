// Parses checked against brute force on random small grammars with what Prolog cannot run: left
// recursion, empty rules, nullable prefixes. Every derivation over the sentence is listed
// outright (a rule at every node, every split of the words), each kept when all its
// arguments unify, and the kept ones printed; the parser's count and its trees must be exactly
// these. Sentences whose derivations can meet their own node again (a cycle), or that have
// thousands of derivations, are left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "apoio/roteiro.h"
#include "parse/analise.h"

namespace {

struct No {
    int32_t regra;
    std::vector<No> filhos;
};

class ForcaBruta {
public:
    ForcaBruta(const GramaticaFrases& g, const std::vector<int32_t>& palavras)
        : g_(g), palavras_(palavras) {}

    bool ciclo = false;
    bool demais = false;  // too many derivations to list: the sentence is left out

    // Every derivation of the category over words i to j - 1.
    std::vector<No> deriva(int32_t c, int32_t i, int32_t j) {
        const auto chave = std::make_tuple(c, i, j);
        if (auto achado = memo_.find(chave); achado != memo_.end()) return achado->second;
        if (!caminho_.insert(chave).second) {
            ciclo = true;
            return {};
        }
        std::vector<No> saida;
        for (size_t r = 0; r < g_.regras.size(); ++r) {
            const RegraFrases& regra = g_.regras[r];
            if (regra.cabeca.categoria != c) continue;
            if (regra.lexical) {
                const bool vazia = regra.palavra < 0;
                if ((vazia && i == j) || (!vazia && j == i + 1 && palavras_[i] == regra.palavra))
                    saida.push_back({static_cast<int32_t>(r), {}});
                continue;
            }
            std::vector<std::vector<No>> parciais = {{}};
            for (size_t d = 0; d < regra.filhos.size(); ++d)
                parciais = expande(parciais, regra.filhos[d].categoria, i, j,
                                   d + 1 == regra.filhos.size());
            for (std::vector<No>& filhos : parciais)
                saida.push_back({static_cast<int32_t>(r), std::move(filhos)});
        }
        caminho_.erase(chave);
        memo_[chave] = saida;
        return saida;
    }

private:
    int32_t fimDe(const No& no, int32_t inicio) const {
        const RegraFrases& regra = g_.regras[no.regra];
        if (regra.lexical) return regra.palavra < 0 ? inicio : inicio + 1;
        for (const No& f : no.filhos) inicio = fimDe(f, inicio);
        return inicio;
    }

    // Extends each list of daughters (starting at i) by one daughter of category c; the last
    // daughter must end at j.
    std::vector<std::vector<No>> expande(const std::vector<std::vector<No>>& parciais, int32_t c,
                                         int32_t i, int32_t j, bool ultima) {
        std::vector<std::vector<No>> novas;
        for (const std::vector<No>& p : parciais) {
            int32_t inicio = i;
            for (const No& f : p) inicio = fimDe(f, inicio);
            for (int32_t fim = ultima ? j : inicio; fim <= j; ++fim) {
                if (novas.size() > 5000) {
                    demais = true;
                    return {};
                }
                for (const No& d : deriva(c, inicio, fim)) {
                    std::vector<No> q = p;
                    q.push_back(d);
                    novas.push_back(std::move(q));
                }
            }
        }
        return novas;
    }

    const GramaticaFrases& g_;
    const std::vector<int32_t>& palavras_;
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<No>> memo_;
    std::set<std::tuple<int32_t, int32_t, int32_t>> caminho_;
};

// The tree printed if its arguments unify, else empty: fresh variables per node, each daughter's
// head bound to its place in the mother's rule.
std::string imprime(const GramaticaFrases& g, const No& raiz) {
    std::vector<const No*> nos;
    std::vector<int32_t> mae, lugar;
    std::vector<const No*> pilha{&raiz};
    std::vector<std::pair<int32_t, int32_t>> origem{{-1, -1}};
    while (!pilha.empty()) {
        const No* n = pilha.back();
        auto [m, l] = origem.back();
        pilha.pop_back();
        origem.pop_back();
        nos.push_back(n);
        mae.push_back(m);
        lugar.push_back(l);
        const int32_t eu = static_cast<int32_t>(nos.size() - 1);
        for (size_t k = n->filhos.size(); k-- > 0;) {
            pilha.push_back(&n->filhos[k]);
            origem.push_back({eu, static_cast<int32_t>(k)});
        }
    }
    std::vector<int32_t> base(nos.size() + 1, 0);
    for (size_t k = 0; k < nos.size(); ++k)
        base[k + 1] = base[k] + static_cast<int32_t>(g.regras[nos[k]->regra].variaveis.size());
    // Values: a variable's index, or a constant as -1 - id.
    std::vector<int32_t> valor(base.back());
    for (int32_t v = 0; v < base.back(); ++v) valor[v] = v;
    auto acha = [&](int32_t t) {
        while (t >= 0 && valor[t] != t) t = valor[t];
        return t;
    };
    auto termo = [&](size_t no, Argumento a) { return ehSlot(a) ? base[no] + slotDe(a) : -1 - a; };
    for (size_t k = 1; k < nos.size(); ++k) {
        const TermoFrases& t = g.regras[nos[mae[k]]->regra].filhos[lugar[k]];
        const TermoFrases& cabeca = g.regras[nos[k]->regra].cabeca;
        for (size_t p = 0; p < t.argumentos.size(); ++p) {
            const int32_t a = acha(termo(mae[k], t.argumentos[p]));
            const int32_t b = acha(termo(k, cabeca.argumentos[p]));
            if (a == b) continue;
            if (a < 0 && b < 0) return "";
            if (a >= 0)
                valor[a] = b;
            else
                valor[b] = a;
        }
    }
    std::map<int32_t, int32_t> numeros;
    std::vector<std::string> rotulos(nos.size());
    for (size_t k = 0; k < nos.size(); ++k) {
        const RegraFrases& regra = g.regras[nos[k]->regra];
        std::string r = g.categorias[regra.cabeca.categoria].nome;
        for (size_t p = 0; p < regra.cabeca.argumentos.size(); ++p) {
            const int32_t v = acha(termo(k, regra.cabeca.argumentos[p]));
            r += p == 0 ? "(" : ",";
            if (v < 0) {
                r += g.constantes[-1 - v];
            } else {
                if (!numeros.count(v)) numeros[v] = static_cast<int32_t>(numeros.size()) + 1;
                r += "_" + std::to_string(numeros[v]);
            }
        }
        if (!regra.cabeca.argumentos.empty()) r += ")";
        if (regra.lexical && regra.palavra >= 0) r += " " + g.palavras[regra.palavra];
        rotulos[k] = r;
    }
    // Preorder with the closing brackets: a node closes before the next node that is not
    // below it.
    std::string texto;
    std::vector<int32_t> abertos;
    for (size_t k = 0; k < nos.size(); ++k) {
        while (!abertos.empty() && abertos.back() != mae[k]) {
            texto += "]";
            abertos.pop_back();
        }
        texto += (k > 0 ? " [" : "[") + rotulos[k];
        abertos.push_back(static_cast<int32_t>(k));
    }
    texto += std::string(abertos.size(), ']');
    return texto;
}

std::string gera(std::mt19937& sorteio) {
    auto ate = [&](int n) { return static_cast<int>(sorteio() % static_cast<unsigned>(n)); };
    const std::vector<std::string> nomes = {"s", "a", "b", "x", "y"};  // x, y: lexical
    std::vector<int> aridade(nomes.size());
    for (int& a : aridade) a = ate(3);
    auto termo = [&](int c) {
        std::string t = nomes[c];
        const std::vector<std::string> args = {"p", "q", "X", "Y", "_"};
        for (int k = 0; k < aridade[c]; ++k) t += (k == 0 ? "(" : ",") + args[ate(5)];
        return aridade[c] > 0 ? t + ")" : t;
    };
    std::string texto;
    for (int c = 0; c < 3; ++c)
        for (int r = 0, n = 1 + ate(3); r < n; ++r) {
            std::string regra = termo(c) + " --> ";
            for (int f = 0, m = 1 + ate(3); f < m; ++f)
                regra += (f > 0 ? ", " : "") + termo(ate(5));
            texto += regra + ".\n";
        }
    texto += termo(3) + " --> [u].\n" + termo(3) + " --> [v].\n" + termo(4) + " --> [u].\n";
    if (ate(2) == 0) texto += termo(4) + " --> [].\n";
    if (ate(3) == 0) texto += termo(1) + " --> [].\n";
    return texto;
}

}  // namespace

TEST(forcaBrutaFrases, arvoresEContagens) {
    std::mt19937 sorteio(7);
    int comparadas = 0, comAnalise = 0;
    for (int n = 0; n < 150; ++n) {
        const std::string texto = gera(sorteio);
        SCOPED_TRACE(texto);
        DialogosRoteiro d;
        std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(texto, "g.pl", d);
        ASSERT_TRUE(g.has_value());
        const Analisador analisador(*g);
        // The same grammar with both filters switched off, as a grammar past their limits
        // runs: the same count and the same trees in the same order.
        const Analisador semFiltros(*g, -2, {0, 0});
        ASSERT_FALSE(semFiltros.preparada().filtra());
        ASSERT_TRUE(semFiltros.preparada().cantos.empty());
        for (int tamanho = 0; tamanho <= 3; ++tamanho) {
            std::vector<std::string> frase;
            for (int w = 0; w < tamanho; ++w) frase.push_back(sorteio() % 2 ? "u" : "v");
            std::vector<int32_t> ids;
            for (const std::string& w : frase) ids.push_back(g->palavra(w));
            ForcaBruta forca(*g, ids);
            const std::vector<No> todas = forca.deriva(g->inicial, 0, tamanho);
            if (forca.ciclo || forca.demais) continue;
            std::vector<std::string> esperadas;
            for (const No& no : todas) {
                std::string t = imprime(*g, no);
                if (!t.empty()) esperadas.push_back(t);
            }
            const Analise analise(analisador, frase);
            std::vector<std::string> obtidas;
            CursorArvores cursor = analise.arvores();
            Arvore arvore;
            while (obtidas.size() <= esperadas.size() && cursor.proxima(arvore))
                obtidas.push_back(escreveArvore(arvore));
            std::sort(esperadas.begin(), esperadas.end());
            std::sort(obtidas.begin(), obtidas.end());
            std::string f;
            for (const std::string& w : frase) f += w + " ";
            SCOPED_TRACE(f);
            EXPECT_EQ(escreveContagem(analise.contagem()), std::to_string(esperadas.size()));
            EXPECT_EQ(obtidas, esperadas);
            const Analise direta(semFiltros, frase);
            EXPECT_EQ(escreveContagem(direta.contagem()), escreveContagem(analise.contagem()));
            std::vector<std::string> emOrdem, diretas;
            for (CursorArvores c = analise.arvores(); emOrdem.size() < 50 && c.proxima(arvore);)
                emOrdem.push_back(escreveArvore(arvore));
            for (CursorArvores c = direta.arvores(); diretas.size() < 50 && c.proxima(arvore);)
                diretas.push_back(escreveArvore(arvore));
            EXPECT_EQ(diretas, emOrdem);
            ++comparadas;
            comAnalise += !esperadas.empty();
        }
    }
    // The generator must give parses for the comparison to bite.
    EXPECT_GT(comparadas, 100);
    EXPECT_GT(comAnalise, comparadas / 10);
}
