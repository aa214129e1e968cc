#include "parse/geracao.h"

#include <algorithm>
#include <ostream>
#include <unordered_set>
#include <utility>

#include "parse/analise.h"
#include "parse/contagem.h"
#include "platform/cp1252.h"

namespace {

// One thing a category derives: its words and the arguments its derivation leaves.
struct Derivado {
    std::vector<int32_t> palavras;
    Padrao padrao;
};

std::string chaveDe(const std::vector<int32_t>& palavras, const Padrao& padrao) {
    std::string chave;
    chave.reserve(4 * (palavras.size() + padrao.size()) + 1);
    auto poe = [&chave](int32_t v) { chave.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (int32_t p : palavras) poe(p);
    chave += '|';
    for (int32_t p : padrao) poe(p);
    return chave;
}

// What one category derives with one number of words, each pair once.
struct Conjunto {
    std::vector<Derivado> itens;
    std::unordered_set<std::string> vistos;

    bool junta(Derivado d) {
        if (!vistos.insert(chaveDe(d.palavras, d.padrao)).second) return false;
        itens.push_back(std::move(d));
        return true;
    }
};

}  // namespace

struct Gerador::Tabelas {
    std::vector<std::vector<Conjunto>> porComprimento;  // [words][category]
};

Gerador::Gerador(const GramaticaFrases& gramatica) : g(gramatica), t(std::make_unique<Tabelas>()) {}

Gerador::~Gerador() = default;

void Gerador::calculaAte(int32_t n) {
    const size_t ncat = g.categorias.size();
    while (static_cast<int32_t>(t->porComprimento.size()) <= n) {
        const auto l = static_cast<int32_t>(t->porComprimento.size());
        t->porComprimento.emplace_back(ncat);
        std::vector<Conjunto>& nivel = t->porComprimento.back();
        for (const RegraFrases& r : g.regras) {
            if (!r.lexical) continue;
            const int32_t palavras = r.palavra < 0 ? 0 : 1;
            if (palavras != l) continue;
            Derivado d;
            if (r.palavra >= 0) d.palavras.push_back(r.palavra);
            d.padrao = cabecaDe(r, estadoInicial(r));
            nivel[r.cabeca.categoria].junta(std::move(d));
        }
        // Shorter lengths are complete, so a pass that meets nothing new ends the level: what a
        // rule takes from this very level (a daughter with all l words, the others empty) can
        // only grow through what the previous pass added, and the tables are finite.
        for (bool primeira = true, mudou = true; mudou; primeira = false) {
            mudou = false;
            for (const RegraFrases& r : g.regras) {
                if (r.lexical) continue;
                std::vector<Derivado> novos;
                std::vector<int32_t> palavras;
                // Daughter i from estado on, with resta words still to cover; cheia: some
                // daughter took all l words (only those can change after the first pass).
                auto combina = [&](auto&& self, size_t i, int32_t resta, const Padrao& estado,
                                   bool cheia) -> void {
                    if (i == r.filhos.size()) {
                        if (resta == 0 && (primeira || cheia))
                            novos.push_back({palavras, cabecaDe(r, estado)});
                        return;
                    }
                    const TermoFrases& filho = r.filhos[i];
                    const bool ultimo = i + 1 == r.filhos.size();
                    for (int32_t k = ultimo ? resta : 0; k <= resta; ++k) {
                        const Conjunto& c = t->porComprimento[k][filho.categoria];
                        // Indices, not iterators: the level being built may grow meanwhile.
                        for (size_t e = 0; e < c.itens.size(); ++e) {
                            Padrao depois;
                            if (!unifica(estado, filho, c.itens[e].padrao, depois)) continue;
                            const size_t antes = palavras.size();
                            palavras.insert(palavras.end(), c.itens[e].palavras.begin(),
                                            c.itens[e].palavras.end());
                            self(self, i + 1, resta - k, depois,
                                 cheia || (k == l && l > 0) || (l == 0));
                            palavras.resize(antes);
                        }
                    }
                };
                combina(combina, 0, l, estadoInicial(r), false);
                for (Derivado& d : novos)
                    if (nivel[r.cabeca.categoria].junta(std::move(d))) mudou = true;
            }
        }
    }
}

std::vector<std::vector<int32_t>> Gerador::frases(int32_t categoria, int32_t n) {
    calculaAte(n);
    std::vector<std::vector<int32_t>> resultado;
    std::unordered_set<std::string> vistas;
    for (const Derivado& d : t->porComprimento[n][categoria].itens)
        if (vistas.insert(chaveDe(d.palavras, {})).second) resultado.push_back(d.palavras);
    std::sort(resultado.begin(), resultado.end(),
              [this](const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
                  return std::lexicographical_compare(
                      a.begin(), a.end(), b.begin(), b.end(), [this](int32_t x, int32_t y) {
                          // Bytes as unsigned codes, as names compare everywhere.
                          const std::string& px = g.palavras[x];
                          const std::string& py = g.palavras[y];
                          return std::lexicographical_compare(
                              px.begin(), px.end(), py.begin(), py.end(), [](char p, char q) {
                                  return static_cast<unsigned char>(p) <
                                         static_cast<unsigned char>(q);
                              });
                      });
              });
    return resultado;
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
    Gerador gerador(*g);
    int64_t escritas = 0;
    for (int64_t n = menor; n <= maior; ++n) {
        for (const std::vector<int32_t>& ids : gerador.frases(inicial, static_cast<int32_t>(n))) {
            if (o.limite > 0 && escritas == o.limite) return 0;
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
            ++escritas;
        }
    }
    return escritas > 0 ? 0 : 1;
}
