#include "parse/geracao.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "parse/analise.h"
#include "parse/contagem.h"
#include "platform/cp1252.h"
#include "platform/saida.h"

namespace {

using Palavras = std::vector<int32_t>;

// Word sequences of one length in byte order of their words: each word id compared by its rank
// among the words sorted by their bytes.
struct PorPosto {
    const std::vector<int32_t>* posto;
    bool operator()(const Palavras& a, const Palavras& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [this](int32_t x, int32_t y) { return (*posto)[x] < (*posto)[y]; });
    }
};

// The sequences of one group, sorted, at most limite of them (0: all).
struct Lista {
    std::set<Palavras, PorPosto> frases;

    // True when frase is now in the list.
    bool junta(Palavras frase, int64_t limite) {
        if (limite > 0 && static_cast<int64_t>(frases.size()) == limite &&
            !frases.key_comp()(frase, *frases.rbegin()))
            return false;
        if (!frases.insert(std::move(frase)).second) return false;
        if (limite > 0 && static_cast<int64_t>(frases.size()) > limite)
            frases.erase(std::prev(frases.end()));
        return true;
    }
};

// What one category derives with one number of words: by the arguments the derivation leaves.
using PorPadrao = std::map<Padrao, Lista>;

}  // namespace

struct Gerador::Tabelas {
    std::vector<int32_t> posto;                          // beside g.palavras
    std::vector<std::vector<PorPadrao>> porComprimento;  // [words][category]
    // The fewest words each category derives, arguments aside (nenhum: none at all). A split of
    // a rule's words that leaves a daughter fewer than these is never tried.
    std::vector<int64_t> minimo;
    static constexpr int64_t nenhum = INT64_MAX / 4;

    Lista novaLista() const { return Lista{std::set<Palavras, PorPosto>(PorPosto{&posto})}; }
    Lista& lista(PorPadrao& tabela, const Padrao& padrao) const {
        auto it = tabela.find(padrao);
        if (it == tabela.end()) it = tabela.emplace(padrao, novaLista()).first;
        return it->second;
    }
};

Gerador::Gerador(const GramaticaFrases& gramatica, int64_t limite)
    : g(gramatica), limite(limite), t(std::make_unique<Tabelas>()) {
    std::vector<int32_t> ordem(g.palavras.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = static_cast<int32_t>(i);
    std::sort(ordem.begin(), ordem.end(), [this](int32_t x, int32_t y) {
        // Bytes as unsigned codes, as names compare everywhere.
        return std::lexicographical_compare(
            g.palavras[x].begin(), g.palavras[x].end(), g.palavras[y].begin(), g.palavras[y].end(),
            [](char p, char q) {
                return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
            });
    });
    t->posto.resize(ordem.size());
    for (size_t i = 0; i < ordem.size(); ++i) t->posto[ordem[i]] = static_cast<int32_t>(i);

    t->minimo.assign(g.categorias.size(), Tabelas::nenhum);
    // Bellman-Ford style: a pass that lowers nothing ends it; each pass fixes at least one more
    // category, so there are at most as many passes as categories.
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const RegraFrases& r : g.regras) {
            int64_t soma = r.lexical ? (r.palavra < 0 ? 0 : 1) : 0;
            for (const TermoFrases& f : r.filhos)
                soma = std::min(soma + t->minimo[f.categoria], Tabelas::nenhum);
            int64_t& atual = t->minimo[r.cabeca.categoria];
            if (soma < atual) {
                atual = soma;
                mudou = true;
            }
        }
    }
}

Gerador::~Gerador() = default;

void Gerador::calculaAte(int32_t n) {
    const size_t ncat = g.categorias.size();
    while (static_cast<int32_t>(t->porComprimento.size()) <= n) {
        const auto l = static_cast<int32_t>(t->porComprimento.size());
        t->porComprimento.emplace_back(ncat);
        std::vector<PorPadrao>& nivel = t->porComprimento.back();
        for (const RegraFrases& r : g.regras) {
            if (!r.lexical || (r.palavra < 0 ? 0 : 1) != l) continue;
            Palavras frase;
            if (r.palavra >= 0) frase.push_back(r.palavra);
            t->lista(nivel[r.cabeca.categoria], cabecaDe(r, estadoInicial(r)))
                .junta(std::move(frase), limite);
        }
        // Shorter lengths are complete, so only what takes this very level can still grow: a
        // rule one of whose daughters covers all l words while the others derive nothing. A
        // pass that adds nothing ends the level; the lists are finite, and under a limit they
        // only ever change towards earlier sequences.
        for (bool primeira = true, mudou = true; mudou; primeira = false) {
            mudou = false;
            for (const RegraFrases& r : g.regras) {
                if (r.lexical) continue;
                // The fewest words daughters i onwards need.
                std::vector<int64_t> restoMinimo(r.filhos.size() + 1, 0);
                for (size_t i = r.filhos.size(); i-- > 0;)
                    restoMinimo[i] = std::min(restoMinimo[i + 1] + t->minimo[r.filhos[i].categoria],
                                              Tabelas::nenhum);
                if (restoMinimo[0] > l) continue;
                if (!primeira) {
                    int32_t comPalavras = 0;
                    for (const TermoFrases& f : r.filhos)
                        comPalavras += t->minimo[f.categoria] > 0 ? 1 : 0;
                    if (comPalavras > 1 || (l == 0 && comPalavras > 0)) continue;
                }
                // The daughters from left to right, each step keeping, per number of words so
                // far and the slots' values, the first sequences of what they derive.
                using Chave = std::pair<int32_t, Padrao>;
                std::map<Chave, Lista> prefixos;
                prefixos.emplace(Chave(0, estadoInicial(r)), t->novaLista())
                    .first->second.frases.insert(Palavras());
                for (size_t i = 0; i < r.filhos.size() && !prefixos.empty(); ++i) {
                    const TermoFrases& filho = r.filhos[i];
                    const bool ultimo = i + 1 == r.filhos.size();
                    std::map<Chave, Lista> seguintes;
                    for (const auto& [chave, antes] : prefixos) {
                        const int32_t feitas = chave.first;
                        const int64_t ate = l - feitas - restoMinimo[i + 1];
                        for (int64_t k = ultimo ? l - feitas : 0; k <= ate; ++k) {
                            for (const auto& [padrao, depois] :
                                 t->porComprimento[k][filho.categoria]) {
                                Padrao estado;
                                if (!unifica(chave.second, filho, padrao, estado)) continue;
                                const Chave nova(feitas + static_cast<int32_t>(k), estado);
                                auto it = seguintes.find(nova);
                                if (it == seguintes.end())
                                    it = seguintes.emplace(nova, t->novaLista()).first;
                                // Both lists are sorted and each holds sequences of one length,
                                // so their products come in order: the first K are enough.
                                int64_t feitos = 0;
                                for (const Palavras& x : antes.frases) {
                                    if (limite > 0 && feitos >= limite) break;
                                    for (const Palavras& y : depois.frases) {
                                        if (limite > 0 && feitos >= limite) break;
                                        Palavras z = x;
                                        z.insert(z.end(), y.begin(), y.end());
                                        it->second.junta(std::move(z), limite);
                                        ++feitos;
                                    }
                                }
                            }
                        }
                    }
                    prefixos = std::move(seguintes);
                }
                for (auto& [chave, lista] : prefixos) {
                    if (chave.first != l) continue;
                    Lista& destino = t->lista(nivel[r.cabeca.categoria], cabecaDe(r, chave.second));
                    for (const Palavras& frase : lista.frases)
                        if (destino.junta(frase, limite)) mudou = true;
                }
            }
        }
    }
}

std::vector<std::vector<int32_t>> Gerador::frases(int32_t categoria, int32_t n) {
    calculaAte(n);
    Lista todas = t->novaLista();
    for (const auto& [padrao, lista] : t->porComprimento[n][categoria])
        for (const Palavras& frase : lista.frases) todas.junta(frase, limite);
    return {todas.frases.begin(), todas.frases.end()};
}

int executaGeracao(const OpcoesGeracao& o, Dialogos& dialogos, std::ostream& saida,
                   std::ostream& erros) {
    if (o.comprimento && o.maximo) {
        erros << "calvisto: --length e --max-length n\xC3\xA3o v\xC3\xA3o juntos\n";
        return 2;
    }
    const std::optional<GramaticaFrases> g = carregaGramatica(o.gramatica, dialogos);
    if (!g) return 1;
    int32_t inicial = g->inicial;
    if (o.inicio) {
        inicial = categoriaPedida(*g, deFora(*o.inicio));
        if (inicial < 0) {
            erros << "calvisto: a categoria inicial " << *o.inicio
                  << " n\xC3\xA3o est\xC3\xA1 na gram\xC3\xA1tica (CAT ou CAT/N)\n";
            return 2;
        }
    }
    if (inicial < 0) return 1;  // no rule at all: nothing to generate

    const int64_t menor = o.comprimento ? *o.comprimento : 0;
    const int64_t maior = o.comprimento ? *o.comprimento : o.maximo ? *o.maximo : padraoMaximo;
    const Analisador analisador(*g, inicial);
    const int64_t limite = o.limite ? *o.limite : o.comprimento ? 0 : 100;
    Gerador gerador(*g, limite);
    int64_t escritas = 0;
    for (int64_t n = menor; n <= maior; ++n) {
        for (const std::vector<int32_t>& ids : gerador.frases(inicial, static_cast<int32_t>(n))) {
            if (limite > 0 && escritas == limite) return 0;
            std::vector<std::string> palavras;
            std::string frase;
            for (int32_t id : ids) {
                palavras.push_back(g->palavras[id]);
                if (!frase.empty()) frase += ' ';
                frase += g->palavras[id];
            }
            // The count is parse's own, from its chart, so the two never disagree.
            const Analise analise(analisador, palavras);
            if (!analise.temAnalise()) continue;
            saida << paraUtf8(frase) << "\t(" << escreveContagem(analise.contagem()) << ")\n";
            confereEscrita(saida);
            ++escritas;
        }
    }
    return escritas > 0 ? 0 : 1;
}
