#include "parse/geracao.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>
#include <utility>

#include "parse/analise.h"
#include "parse/avaliacao_prolog.h"
#include "parse/pilha.h"
#include "parse/contagem.h"
#include "platform/cp1252.h"
#include "platform/saida.h"

namespace {

// A goal of the chart: where it was set and which one of that set's goals it is.
struct RefMeta {
    int32_t conjunto = 0;
    int32_t meta = 0;
    auto operator<=>(const RefMeta&) const = default;
};

// What follows when a goal is met: the item waiting on it moves past its daughter with these
// slots' values (item -1: the goal is the sentence itself).
struct Continuacao {
    int32_t item;
    Padrao estado;
};

// A category to derive from this position with exactly palavras words, leaving padrao.
struct Meta {
    int32_t categoria;
    int32_t palavras;
    Padrao padrao;
    std::vector<Continuacao> seguem;
};

// A rule under way towards a goal: its daughters before filho are derived, up to this position,
// with the slots' values in estado.
struct Item {
    int32_t regra;
    int32_t filho;
    Padrao estado;
    RefMeta meta;
};

// The Earley set of one position of the prefix.
struct Conjunto {
    std::vector<Meta> metas;
    std::map<std::tuple<int32_t, int32_t, Padrao>, int32_t> indiceMetas;
    std::vector<Item> itens;
    std::set<std::tuple<int32_t, int32_t, Padrao, RefMeta>> indiceItens;
    size_t processados = 0;        // items before this one have made their predictions
    std::set<RefMeta> concluidas;  // the goals met here
    std::vector<std::pair<int32_t, RefMeta>> leituras;  // a word, and the one-word goal it meets
    bool frase = false;                                 // the sentence's goal is met here
};

}  // namespace

struct Gerador::Tabelas {
    std::vector<int32_t> posto;  // beside g.palavras: the rank of each word's bytes
    // [words][category]: the patterns its derivations of that many words leave.
    std::vector<std::vector<std::set<Padrao>>> deriva;
    std::vector<std::vector<int32_t>> comprimentos;  // by category: the numbers of words it derives
    std::vector<std::vector<int32_t>> regrasDe;      // by category: the rules it heads
    // By category: the rules and the daughter it stands as.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> ocorrencias;
    std::vector<Padrao> inicio;        // by rule: the slots before its first daughter
    std::vector<Padrao> cabecaLexica;  // by rule: a lexical rule's head pattern
    std::map<std::tuple<int32_t, int32_t, Padrao, int32_t, Padrao>, bool> podeMemo;

    // The head patterns rule r leaves over exactly l words: with fixo < 0, with every daughter
    // under l words; else with daughter fixo over all l words leaving padraoFixo and the others
    // over none.
    void combina(const RegraFrases& r, int32_t l, int32_t fixo, const Padrao& padraoFixo,
                 std::vector<Padrao>& cabecas) const {
        std::set<std::pair<int32_t, Padrao>> prefixos{{0, estadoInicial(r)}};
        Padrao novo;
        for (size_t i = 0; i < r.filhos.size() && !prefixos.empty(); ++i) {
            const TermoFrases& filho = r.filhos[i];
            const int32_t c = filho.categoria;
            const bool ultimo = i + 1 == r.filhos.size();
            std::set<std::pair<int32_t, Padrao>> seguintes;
            for (const auto& prefixo : prefixos) {
                const int32_t feitas = prefixo.first;
                const Padrao& estado = prefixo.second;
                const auto tenta = [&](int32_t k, const Padrao& p) {
                    if (unifica(estado, filho, p, novo)) seguintes.emplace(feitas + k, novo);
                };
                if (fixo >= 0) {
                    if (static_cast<int32_t>(i) == fixo)
                        tenta(l, padraoFixo);
                    else
                        for (const Padrao& p : deriva[0][c]) tenta(0, p);
                    continue;
                }
                for (int32_t k : comprimentos[c]) {
                    if (k >= l || feitas + k > l) break;
                    if (ultimo && feitas + k != l) continue;
                    for (const Padrao& p : deriva[k][c]) tenta(k, p);
                }
            }
            prefixos = std::move(seguintes);
        }
        for (const auto& [feitas, estado] : prefixos)
            if (feitas == l) cabecas.push_back(cabecaDe(r, estado));
    }

    // The numbers of words daughter i of regra may take when it and the daughters after it take
    // resto: the last one takes what is left, and the one before it what the last one leaves
    // (so a left-recursive rule does not try every length of its first daughter).
    void tamanhos(const RegraFrases& regra, int32_t i, int32_t resto,
                  std::vector<int32_t>& saida) const {
        saida.clear();
        const auto n = static_cast<int32_t>(regra.filhos.size());
        const int32_t c = regra.filhos[i].categoria;
        if (i + 1 == n) {
            if (!deriva[resto][c].empty()) saida.push_back(resto);
        } else if (i + 2 == n) {
            for (int32_t x : comprimentos[regra.filhos[i + 1].categoria]) {
                if (x > resto) break;
                if (!deriva[resto - x][c].empty()) saida.push_back(resto - x);
            }
        } else {
            for (int32_t k : comprimentos[c]) {
                if (k > resto) break;
                saida.push_back(k);
            }
        }
    }

    // Whether daughters i onwards of rule r, from the slots' values in estado, derive exactly
    // resto words and leave the head pattern alvo. The tables up to resto words are complete.
    bool pode(const GramaticaFrases& g, int32_t r, int32_t i, const Padrao& estado, int32_t resto,
              const Padrao& alvo) {
        const RegraFrases& regra = g.regras[r];
        const auto n = static_cast<int32_t>(regra.filhos.size());
        if (i == n) return resto == 0 && cabecaDe(regra, estado) == alvo;
        const TermoFrases& filho = regra.filhos[i];
        Padrao novo;
        // The last daughter takes what is left: a look at one table, cheaper than the memo.
        if (i + 1 == n) {
            if (resto >= static_cast<int32_t>(deriva.size())) return false;
            for (const Padrao& p : deriva[resto][filho.categoria])
                if (unifica(estado, filho, p, novo) && cabecaDe(regra, novo) == alvo) return true;
            return false;
        }
        auto chave = std::make_tuple(r, i, estado, resto, alvo);
        if (auto it = podeMemo.find(chave); it != podeMemo.end()) return it->second;
        bool sim = false;
        std::vector<int32_t> ks;
        tamanhos(regra, i, resto, ks);
        for (int32_t k : ks) {
            if (sim) break;
            for (const Padrao& p : deriva[k][filho.categoria])
                if (unifica(estado, filho, p, novo) && pode(g, r, i + 1, novo, resto - k, alvo)) {
                    sim = true;
                    break;
                }
        }
        podeMemo.emplace(std::move(chave), sim);
        return sim;
    }
};

// The charts of the prefix walked so far, one set per position.
struct Gerador::Caminho {
    const GramaticaFrases& g;
    Tabelas& t;
    std::vector<Conjunto> conjuntos;

    void junta(int32_t k, Item item) {
        Conjunto& c = conjuntos[k];
        if (c.indiceItens.emplace(item.regra, item.filho, item.estado, item.meta).second)
            c.itens.push_back(std::move(item));
    }

    void conclui(int32_t k, RefMeta ref) {
        if (!conjuntos[k].concluidas.insert(ref).second) return;
        const size_t n = conjuntos[ref.conjunto].metas[ref.meta].seguem.size();
        for (size_t s = 0; s < n; ++s) {
            const Continuacao& segue = conjuntos[ref.conjunto].metas[ref.meta].seguem[s];
            if (segue.item < 0) {
                conjuntos[k].frase = true;
                continue;
            }
            const Item& pai = conjuntos[ref.conjunto].itens[segue.item];
            Item seguinte{pai.regra, pai.filho + 1, segue.estado, pai.meta};
            junta(k, std::move(seguinte));
        }
    }

    // The goal of set k: found, or made and predicted.
    int32_t meta(int32_t k, int32_t categoria, int32_t palavras, const Padrao& padrao) {
        Conjunto& c = conjuntos[k];
        const auto [it, nova] = c.indiceMetas.emplace(std::make_tuple(categoria, palavras, padrao),
                                                      static_cast<int32_t>(c.metas.size()));
        if (!nova) return it->second;
        const int32_t m = it->second;
        c.metas.push_back(Meta{categoria, palavras, padrao, {}});
        for (int32_t r : t.regrasDe[categoria]) {
            const RegraFrases& regra = g.regras[r];
            if (regra.lexical) {
                if (t.cabecaLexica[r] != padrao) continue;
                if (regra.palavra < 0 && palavras == 0) conclui(k, RefMeta{k, m});
                if (regra.palavra >= 0 && palavras == 1)
                    conjuntos[k].leituras.emplace_back(regra.palavra, RefMeta{k, m});
            } else if (t.pode(g, r, 0, t.inicio[r], palavras, padrao)) {
                junta(k, Item{r, 0, t.inicio[r], RefMeta{k, m}});
            }
        }
        return m;
    }

    // Set k's items, each predicting its next daughter or meeting its goal, until none is left.
    void fecha(int32_t k) {
        Padrao novo;
        std::vector<int32_t> tamanhos;
        while (conjuntos[k].processados < conjuntos[k].itens.size()) {
            const auto indice = static_cast<int32_t>(conjuntos[k].processados++);
            const Item item = conjuntos[k].itens[indice];
            const Meta& alvo = conjuntos[item.meta.conjunto].metas[item.meta.meta];
            const int32_t resto = item.meta.conjunto + alvo.palavras - k;
            const Padrao padraoAlvo = alvo.padrao;
            const RegraFrases& regra = g.regras[item.regra];
            if (item.filho == static_cast<int32_t>(regra.filhos.size())) {
                if (resto == 0) conclui(k, item.meta);
                continue;
            }
            const TermoFrases& filho = regra.filhos[item.filho];
            t.tamanhos(regra, item.filho, resto, tamanhos);
            for (int32_t palavras : tamanhos) {
                for (const Padrao& p : t.deriva[palavras][filho.categoria]) {
                    if (!unifica(item.estado, filho, p, novo) ||
                        !t.pode(g, item.regra, item.filho + 1, novo, resto - palavras, padraoAlvo))
                        continue;
                    const int32_t m = meta(k, filho.categoria, palavras, p);
                    conjuntos[k].metas[m].seguem.push_back(Continuacao{indice, novo});
                    if (conjuntos[k].concluidas.count(RefMeta{k, m}))
                        junta(k, Item{item.regra, item.filho + 1, novo, item.meta});
                }
            }
        }
    }
};

Gerador::Gerador(const GramaticaFrases& gramatica) : g(gramatica), t(std::make_unique<Tabelas>()) {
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

    const size_t ncat = g.categorias.size();
    t->comprimentos.resize(ncat);
    t->regrasDe.resize(ncat);
    t->ocorrencias.resize(ncat);
    for (size_t r = 0; r < g.regras.size(); ++r) {
        const RegraFrases& regra = g.regras[r];
        const auto id = static_cast<int32_t>(r);
        t->regrasDe[regra.cabeca.categoria].push_back(id);
        for (size_t i = 0; i < regra.filhos.size(); ++i)
            t->ocorrencias[regra.filhos[i].categoria].emplace_back(id, static_cast<int32_t>(i));
        t->inicio.push_back(estadoInicial(regra));
        t->cabecaLexica.push_back(regra.lexical ? cabecaDe(regra, t->inicio.back()) : Padrao());
    }
}

Gerador::~Gerador() = default;

void Gerador::calculaAte(int32_t n) {
    while (static_cast<int32_t>(t->deriva.size()) <= n) {
        const auto l = static_cast<int32_t>(t->deriva.size());
        t->deriva.emplace_back(g.categorias.size());
        std::vector<std::pair<int32_t, Padrao>> fila;
        const auto junta = [&](int32_t categoria, Padrao padrao) {
            std::set<Padrao>& padroes = t->deriva[l][categoria];
            if (padroes.empty()) t->comprimentos[categoria].push_back(l);
            if (padroes.insert(padrao).second) fila.emplace_back(categoria, std::move(padrao));
        };
        // Derivations in which no daughter takes all l words need only the shorter tables,
        // which are complete.
        std::vector<Padrao> cabecas;
        for (size_t r = 0; r < g.regras.size(); ++r) {
            const RegraFrases& regra = g.regras[r];
            if (regra.lexical) {
                if ((regra.palavra < 0 ? 0 : 1) == l)
                    junta(regra.cabeca.categoria, t->cabecaLexica[r]);
                continue;
            }
            cabecas.clear();
            t->combina(regra, l, -1, {}, cabecas);
            for (Padrao& p : cabecas) junta(regra.cabeca.categoria, std::move(p));
        }
        // In the others one daughter takes all l words and the rest none: each pattern this
        // level gains is tried once in every place its category stands as a daughter, against
        // what the rest derive with no word (at level 0, as known so far: a pattern found later
        // is tried in its own turn). A chain of rules costs one step per rule.
        while (!fila.empty()) {
            const auto [categoria, padrao] = std::move(fila.back());
            fila.pop_back();
            for (const auto& [r, i] : t->ocorrencias[categoria]) {
                cabecas.clear();
                t->combina(g.regras[r], l, i, padrao, cabecas);
                for (Padrao& p : cabecas) junta(g.regras[r].cabeca.categoria, std::move(p));
            }
        }
    }
}

bool Gerador::frases(int32_t categoria, int32_t n,
                     const std::function<bool(const std::vector<int32_t>&)>& visita) {
    calculaAte(n);
    Caminho caminho{g, *t, {}};
    std::vector<Conjunto>& conjuntos = caminho.conjuntos;
    conjuntos.emplace_back();
    for (const Padrao& p : t->deriva[n][categoria]) {
        const int32_t m = caminho.meta(0, categoria, n, p);
        conjuntos[0].metas[m].seguem.push_back(Continuacao{-1, {}});
        if (conjuntos[0].concluidas.count(RefMeta{0, m})) conjuntos[0].frase = true;
    }
    caminho.fecha(0);
    if (n == 0) return !conjuntos[0].frase || visita({});

    // The words a set can read next, in byte order.
    const auto candidatas = [&](const Conjunto& c) {
        std::vector<int32_t> palavras;
        for (const auto& [palavra, meta] : c.leituras) palavras.push_back(palavra);
        std::sort(palavras.begin(), palavras.end(),
                  [this](int32_t x, int32_t y) { return t->posto[x] < t->posto[y]; });
        palavras.erase(std::unique(palavras.begin(), palavras.end()), palavras.end());
        return palavras;
    };
    // One step per position of the prefix: the words still to try there.
    struct Passo {
        std::vector<int32_t> palavras;
        size_t proxima = 0;
    };
    std::vector<Passo> passos{Passo{candidatas(conjuntos[0])}};
    std::vector<int32_t> frase;
    while (!passos.empty()) {
        const auto k = static_cast<int32_t>(passos.size()) - 1;
        if (passos[k].proxima == passos[k].palavras.size()) {
            passos.pop_back();
            conjuntos.pop_back();
            if (k > 0) frase.pop_back();
            continue;
        }
        const int32_t palavra = passos[k].palavras[passos[k].proxima++];
        conjuntos.emplace_back();
        for (size_t s = 0; s < conjuntos[k].leituras.size(); ++s)
            if (conjuntos[k].leituras[s].first == palavra)
                caminho.conclui(k + 1, conjuntos[k].leituras[s].second);
        caminho.fecha(k + 1);
        frase.push_back(palavra);
        if (k + 1 < n) {
            passos.push_back(Passo{candidatas(conjuntos[k + 1])});
            continue;
        }
        if (conjuntos[n].frase && !visita(frase)) return false;
        conjuntos.pop_back();
        frase.pop_back();
    }
    return true;
}

std::vector<std::vector<std::string>> frasesProlog(const Analisador& analisador, int32_t n,
                                                   std::vector<std::string>& avisos) {
    const GramaticaFrases& g = analisador.gramatica();
    std::optional<FinsPorMetas> fins;
    if (!g.porMeta.empty()) fins.emplace(g, std::vector<std::string>{}, n, *analisador.reserva());
    const auto pergunta = [&](int32_t c, int32_t inicio, std::vector<int32_t>& f) {
        (*fins)(c, inicio, f);
    };
    const FinsDeMeta ref(pergunta);
    const Chart chart(analisador.preparada(), std::vector<int32_t>(n, palavraQualquer),
                      fins ? &ref : nullptr);
    AvaliacaoProlog avaliacao(chart, *analisador.reserva());
    std::set<std::vector<std::string>> frases;
    // Every derivation is walked, and a very ambiguous grammar has more of them than sentences:
    // past this many the length's list stops, and says so.
    constexpr long long maisDerivacoes = 1'000'000;
    long long derivacoes = 0;
    const auto gera = [&] {
        avaliacao.frases([&](const std::vector<std::string>& palavras) {
            frases.insert(palavras);
            return ++derivacoes < maisDerivacoes;
        });
    };
    if (fundo(chart))
        comPilhaGrande(gera);
    else
        gera();
    if (derivacoes >= maisDerivacoes)
        avisos.push_back(analisador.gramatica().arquivo + ": " + cp1252("as frases de ").str() +
                         std::to_string(n) +
                         cp1252(" palavras param depois de 1000000 derivações").str());
    // Each rule's first warning, once over every length: a goal's text differs from one
    // length to the next, its rule does not ("GRAMMAR:LINE: ..., na regra RULE").
    const auto regraDe = [](const std::string& aviso) {
        const size_t fim = aviso.find(": ", aviso.find(':') + 1);
        const size_t regra = aviso.rfind(", na regra ");
        if (fim == std::string::npos || regra == std::string::npos) return aviso;
        return aviso.substr(0, fim) + aviso.substr(regra);
    };
    for (const std::string& a : avaliacao.avisos())
        if (std::none_of(avisos.begin(), avisos.end(),
                         [&](const std::string& b) { return regraDe(b) == regraDe(a); }))
            avisos.push_back(a);
    return {frases.begin(), frases.end()};
}
