#include "check/verificacao.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "check/achados_prolog.h"
#include "gpsg/regras_lp.h"
#include "grammar/categorias.h"
#include "grammar/gramatica.h"
#include "grammar/leitor.h"
#include "parse/regras_prolog.h"
#include "parse/grafo.h"
#include "parse/gramatica_frases.h"
#include "parse/regras_prolog.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"
#include "platform/erro_arquivo.h"
#include "prolog/programa.h"

namespace {

// Keeps the reader's faults and answers every question No, as a reduction run without a user
// would: the checks never ask anything.
class DialogosColetados : public DialogosMudos {
public:
    // The reader may report one fault twice over: it is listed once.
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override {
        if (!falhas.empty() && falhas.back().onde.deslocamento == onde.deslocamento &&
            falhas.back().texto == texto)
            return;
        falhas.push_back({onde, true, texto, descricao, {}});
    }
    std::vector<Achado> falhas;
};

std::string nomeCategoria(const GramaticaFrases& g, int32_t c) {
    return g.categorias[c].nome + "/" + std::to_string(g.categorias[c].aridade);
}

// A rule as the user wrote it, without its closing ".".
std::string textoSemPonto(const GramaticaFrases& g, const RegraFrases& r) {
    std::string texto = g.textoDaRegra(r);
    if (!texto.empty() && texto.back() == '.') texto.pop_back();
    while (!texto.empty() && texto.back() == ' ') texto.pop_back();
    return texto;
}

std::string comLinha(const GramaticaFrases& g, const RegraFrases& r) {
    return textoSemPonto(g, r) + " (linha " + std::to_string(r.cabeca.onde.linha) + ")";
}

// A term's arguments with its variables renumbered by first appearance within the term, so that
// two terms of one shape compare equal whatever rule they come from.
std::vector<Argumento> normaliza(const std::vector<Argumento>& args) {
    std::vector<Argumento> resultado;
    std::vector<std::pair<int32_t, int32_t>> vistos;  // slot of the rule, slot of the term
    for (Argumento a : args) {
        if (!ehSlot(a)) {
            resultado.push_back(a);
            continue;
        }
        int32_t local = -1;
        for (const auto& [deRegra, doTermo] : vistos)
            if (deRegra == slotDe(a)) local = doTermo;
        if (local < 0) {
            local = static_cast<int32_t>(vistos.size());
            vistos.push_back({slotDe(a), local});
        }
        resultado.push_back(argumentoDoSlot(local));
    }
    return resultado;
}

struct HashArgumentos {
    size_t operator()(const std::vector<Argumento>& v) const {
        size_t h = v.size();
        for (Argumento a : v) h = h * 1000003u ^ static_cast<uint32_t>(a);
        return h;
    }
};

int32_t quantosSlots(const std::vector<Argumento>& args) {
    int32_t n = 0;
    for (Argumento a : args)
        if (ehSlot(a)) n = std::max(n, slotDe(a) + 1);
    return n;
}

// Whether two normalized argument lists of one category unify: each side's variables are its
// own; a variable that occurs twice in one term forces both places to one value.
bool unificam(const std::vector<Argumento>& a, const std::vector<Argumento>& b) {
    const int32_t ka = quantosSlots(a);
    std::vector<int32_t> pai(ka + quantosSlots(b));
    std::vector<int32_t> valor(pai.size(), -1);
    for (size_t i = 0; i < pai.size(); ++i) pai[i] = static_cast<int32_t>(i);
    auto raiz = [&pai](int32_t x) {
        while (pai[x] != x) x = pai[x] = pai[pai[x]];
        return x;
    };
    auto no = [&](Argumento x, int32_t deslocamento) { return slotDe(x) + deslocamento; };
    auto liga = [&](int32_t n, int32_t constante) {
        const int32_t r = raiz(n);
        if (valor[r] >= 0 && valor[r] != constante) return false;
        valor[r] = constante;
        return true;
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const Argumento x = a[i];
        const Argumento y = b[i];
        if (!ehSlot(x) && !ehSlot(y)) {
            if (x != y) return false;
        } else if (!ehSlot(x)) {
            if (!liga(no(y, ka), x)) return false;
        } else if (!ehSlot(y)) {
            if (!liga(no(x, 0), y)) return false;
        } else {
            const int32_t rx = raiz(no(x, 0));
            const int32_t ry = raiz(no(y, ka));
            if (rx == ry) continue;
            if (valor[rx] >= 0 && valor[ry] >= 0 && valor[rx] != valor[ry]) return false;
            if (valor[rx] < 0) valor[rx] = valor[ry];
            pai[ry] = rx;
        }
    }
    return true;
}

// Strongly connected components of a graph of categories. componente[v] is v's component;
// ciclica[k] is true when component k holds a cycle (two nodes or more, or a loop on one).
struct Componentes {
    std::vector<int32_t> componente;
    std::vector<bool> ciclica;
};

Componentes componentesDe(const std::vector<std::vector<int32_t>>& vizinhos) {
    Componentes c;
    c.componente.assign(vizinhos.size(), -1);
    componentes(vizinhos, [&](const std::vector<int32_t>& membros) {
        const auto k = static_cast<int32_t>(c.ciclica.size());
        for (int32_t w : membros) c.componente[w] = k;
        const int32_t raiz = membros.back();
        bool laco = membros.size() > 1;
        for (int32_t x : vizinhos[raiz]) laco = laco || x == raiz;
        c.ciclica.push_back(laco);
    });
    return c;
}

// One edge of a graph of categories: the rule it comes from, from its head to a daughter.
struct Aresta {
    int32_t regra;
    int32_t de;
    int32_t para;
};

// Every rule of an edge inside a cyclic component, grouped by component, in file order.
std::vector<std::vector<int32_t>> regrasDosCiclos(int32_t ncategorias,
                                                  const std::vector<Aresta>& arestas) {
    std::vector<std::vector<int32_t>> vizinhos(ncategorias);
    for (const Aresta& a : arestas) vizinhos[a.de].push_back(a.para);
    const Componentes c = componentesDe(vizinhos);
    std::vector<std::vector<int32_t>> porComponente(c.ciclica.size());
    for (const Aresta& a : arestas) {
        const int32_t k = c.componente[a.de];
        if (!c.ciclica[k] || c.componente[a.para] != k) continue;
        std::vector<int32_t>& regras = porComponente[k];
        if (regras.empty() || regras.back() != a.regra) regras.push_back(a.regra);
    }
    std::vector<std::vector<int32_t>> ciclos;
    for (std::vector<int32_t>& regras : porComponente) {
        if (regras.empty()) continue;
        std::sort(regras.begin(), regras.end());
        regras.erase(std::unique(regras.begin(), regras.end()), regras.end());
        ciclos.push_back(std::move(regras));
    }
    return ciclos;
}

std::string listaRegras(const GramaticaFrases& g, const std::vector<int32_t>& regras) {
    std::string texto;
    for (size_t i = 0; i < regras.size(); ++i) {
        if (i > 0) texto += "; ";
        texto += comLinha(g, g.regras[regras[i]]);
    }
    return texto;
}

// The checks on one loaded grammar; each appends its findings.
struct Verificador {
    const GramaticaFrases& g;
    int32_t inicial;
    std::vector<Achado>& achados;

    int32_t ncat = 0;
    std::vector<std::vector<int32_t>> regrasDe;  // each category's rules, in file order
    std::vector<bool> produtiva, anulavel;

    // A grammar with pushback parses a category in variants, one per number of words pending,
    // and a rule in as many: what is found is said of the category and the rule of the file.
    int32_t base(int32_t c) const { return g.ehVariante(c) ? g.variantes[c] : c; }
    bool copia(size_t r) const {
        return r >= g.regrasDoArquivo && !g.variantes.empty() &&
               !g.ehAuxiliar(g.regras[r].cabeca.categoria);
    }

    void acha(Posicao onde, std::string texto, std::string termo = {}) {
        achados.push_back({onde, false, std::move(texto), {}, std::move(termo)});
    }

    void prepara() {
        ncat = static_cast<int32_t>(g.categorias.size());
        regrasDe.assign(ncat, {});
        for (size_t r = 0; r < g.regras.size(); ++r)
            regrasDe[g.regras[r].cabeca.categoria].push_back(static_cast<int32_t>(r));
        // A daughter without rules is said once, as such; taking it as productive here keeps
        // every rule above it from repeating that one fault as unproductive.
        std::vector<bool> semRegra(ncat);
        for (int32_t c = 0; c < ncat; ++c) semRegra[c] = regrasDe[c].empty();
        produtiva = pontoFixo(semRegra, [](const RegraFrases& r) { return r.lexical; });
        anulavel = pontoFixo(std::vector<bool>(ncat, false),
                             [](const RegraFrases& r) { return r.lexical && r.palavra < 0; });
    }

    // The least set of categories that holds those of semente and is closed under: a rule for
    // which base holds puts its head in; so does a phrase rule all of whose daughters are in.
    // Linear in the grammar: each rule counts down its daughters not yet in.
    template <class Base>
    std::vector<bool> pontoFixo(const std::vector<bool>& semente, Base base) {
        std::vector<bool> dentro(ncat, false);
        std::vector<int32_t> faltam(g.regras.size(), 0);
        std::vector<std::vector<int32_t>> usos(ncat);  // rule per daughter occurrence
        std::vector<int32_t> fila;
        auto entra = [&](int32_t c) {
            if (!dentro[c]) {
                dentro[c] = true;
                fila.push_back(c);
            }
        };
        for (int32_t c = 0; c < ncat; ++c)
            if (semente[c]) entra(c);
        for (size_t r = 0; r < g.regras.size(); ++r) {
            const RegraFrases& regra = g.regras[r];
            if (base(regra)) {
                entra(regra.cabeca.categoria);
                continue;
            }
            if (regra.lexical) continue;
            faltam[r] = static_cast<int32_t>(regra.filhos.size());
            for (const TermoFrases& f : regra.filhos)
                usos[f.categoria].push_back(static_cast<int32_t>(r));
        }
        while (!fila.empty()) {
            const int32_t c = fila.back();
            fila.pop_back();
            for (int32_t r : usos[c])
                if (--faltam[r] == 0) entra(g.regras[r].cabeca.categoria);
        }
        return dentro;
    }

    // A daughter with no rule of its name and arity.
    void indefinidas() {
        std::unordered_map<std::string, std::vector<int32_t>> comRegras;  // name: arities in use
        for (int32_t c = 0; c < ncat; ++c)
            if (!regrasDe[c].empty()) comRegras[g.categorias[c].nome].push_back(c);
        for (size_t k = 0; k < g.regras.size(); ++k) {
            if (copia(k)) continue;
            for (const TermoFrases& f : g.regras[k].filhos) {
                if (!regrasDe[f.categoria].empty() || g.ehAuxiliar(f.categoria)) continue;
                auto outras = comRegras.find(g.categorias[f.categoria].nome);
                if (outras == comRegras.end()) {
                    acha(f.onde, nomeCategoria(g, f.categoria) + cp1252(" não tem regra").str());
                    continue;
                }
                const std::vector<int32_t>& v = outras->second;
                std::string texto = nomeCategoria(g, f.categoria) + cp1252(" usado, só ").str();
                texto += v.size() == 1 ? "existe " : "existem ";
                for (size_t i = 0; i < v.size(); ++i) {
                    if (i > 0) texto += i + 1 == v.size() ? " e " : ", ";
                    texto += nomeCategoria(g, v[i]);
                }
                acha(f.onde, texto);
            }
        }
    }

    // The nonterminals the file's clauses call as predicates (det(D, S0, S1) in np's clauses,
    // phrase(np, L)): reached through a nonterminal written as clauses, or a goal.
    std::vector<int32_t> chamadosPorClausulas() const {
        std::vector<int32_t> saida;
        if (!g.prolog) return saida;
        const prolog::Atomos& a = g.prolog->programa.atomos;
        for (auto [nome, aridade] : chamadosPelasClausulas(g.prolog->programa)) {
            if (aridade < 2) continue;
            const int32_t c = g.categoria(deUtf8(a.nome(nome)), static_cast<int32_t>(aridade) - 2);
            if (c >= 0) saida.push_back(c);
        }
        return saida;
    }

    void inalcancaveis() {
        if (inicial < 0) return;
        std::vector<bool> alcancada(ncat, false);
        std::vector<int32_t> fila{inicial};
        alcancada[inicial] = true;
        for (const int32_t c : chamadosPorClausulas())
            if (!alcancada[c]) {
                alcancada[c] = true;
                fila.push_back(c);
            }
        while (!fila.empty()) {
            const int32_t c = fila.back();
            fila.pop_back();
            for (int32_t r : regrasDe[c])
                for (const TermoFrases& f : g.regras[r].filhos)
                    for (const int32_t d : {f.categoria, base(f.categoria)})
                        if (!alcancada[d]) {
                            alcancada[d] = true;
                            fila.push_back(d);
                        }
        }
        const std::string sufixo =
            cp1252(" não é alcançável a partir de ").str() + nomeCategoria(g, inicial);
        for (size_t k = 0; k < g.regras.size(); ++k) {
            const RegraFrases& r = g.regras[k];
            const int32_t c = r.cabeca.categoria;
            if (!alcancada[c] && !alcancada[base(c)] && !g.ehAuxiliar(c) && !copia(k))
                acha(r.cabeca.onde, nomeCategoria(g, c) + sufixo);
        }
    }

    void improdutivas() {
        const std::string semFrase = cp1252(" não deriva nenhuma frase finita").str();
        for (int32_t c = 0; c < ncat; ++c)
            if (!regrasDe[c].empty() && !produtiva[c] && !g.ehAuxiliar(c) && !g.ehVariante(c))
                acha(g.regras[regrasDe[c].front()].cabeca.onde, nomeCategoria(g, c) + semFrase);
        // A rule whose own head is unproductive is covered by the line above.
        for (size_t k = 0; k < g.regras.size(); ++k) {
            const RegraFrases& r = g.regras[k];
            if (!produtiva[r.cabeca.categoria] || g.ehAuxiliar(r.cabeca.categoria) || copia(k))
                continue;
            for (const TermoFrases& f : r.filhos)
                if (!regrasDe[f.categoria].empty() && !produtiva[f.categoria] &&
                    !g.ehVariante(f.categoria))
                    acha(f.onde, "regra nunca usada: " + nomeCategoria(g, f.categoria) + semFrase);
        }
    }

    // Arguments that can never meet: checked term against term, which is what any derivation
    // needs first. Terms are grouped by shape, so a lexicon of a hundred thousand entries of a
    // few shapes costs a few comparisons.
    void argumentos() {
        struct Forma {
            std::vector<Argumento> args;
            std::vector<std::pair<int32_t, int32_t>> onde;  // rule, daughter (-1: the head)
            bool unifica = false;
        };
        std::vector<std::vector<Forma>> cabecas(ncat), usos(ncat);
        std::vector<std::unordered_map<std::vector<Argumento>, size_t, HashArgumentos>> indiceCab(
            ncat),
            indiceUso(ncat);
        auto junta = [](std::vector<Forma>& formas,
                        std::unordered_map<std::vector<Argumento>, size_t, HashArgumentos>& indice,
                        std::vector<Argumento> args, int32_t r, int32_t d) {
            auto [it, nova] = indice.emplace(args, formas.size());
            if (nova) formas.push_back({std::move(args), {}, false});
            formas[it->second].onde.push_back({r, d});
        };
        for (size_t r = 0; r < g.regras.size(); ++r) {
            const RegraFrases& regra = g.regras[r];
            const int32_t c = regra.cabeca.categoria;
            if (g.categorias[c].aridade > 0)
                junta(cabecas[c], indiceCab[c], normaliza(regra.cabeca.argumentos),
                      static_cast<int32_t>(r), -1);
            for (size_t d = 0; d < regra.filhos.size(); ++d) {
                const TermoFrases& f = regra.filhos[d];
                if (g.categorias[f.categoria].aridade > 0 && !regrasDe[f.categoria].empty())
                    junta(usos[f.categoria], indiceUso[f.categoria], normaliza(f.argumentos),
                          static_cast<int32_t>(r), static_cast<int32_t>(d));
            }
        }
        for (int32_t c = 0; c < ncat; ++c) {
            for (Forma& u : usos[c])
                for (Forma& h : cabecas[c])
                    if (unificam(u.args, h.args)) {
                        u.unifica = h.unifica = true;
                        break;
                    }
            for (const Forma& u : usos[c]) {
                if (u.unifica) continue;
                for (const auto& [r, d] : u.onde) {
                    const RegraFrases& regra = g.regras[r];
                    const TermoFrases& f = regra.filhos[d];
                    acha(f.onde, escreveTermo(g, regra, f) +
                                     cp1252(" não unifica com nenhuma regra de ").str() +
                                     nomeCategoria(g, c));
                }
            }
            // The start category is used as it stands, at the root of every parse; a category
            // nobody uses is unreachable, which is said elsewhere.
            if (c == inicial || usos[c].empty()) continue;
            for (Forma& h : cabecas[c]) {
                if (h.unifica) continue;
                for (const Forma& u : usos[c])
                    if (unificam(u.args, h.args)) {
                        h.unifica = true;
                        break;
                    }
                if (h.unifica) continue;
                for (const auto& [r, d] : h.onde) {
                    const RegraFrases& regra = g.regras[r];
                    acha(regra.cabeca.onde, "regra nunca usada: nenhum uso de " +
                                                nomeCategoria(g, c) + " unifica com " +
                                                escreveTermo(g, regra, regra.cabeca));
                }
            }
        }
    }

    // Unary or empty cycles give some sentence infinitely many parses; left recursion makes
    // Prolog's depth-first phrase/2 loop, though the chart parser terminates on it.
    void ciclos() {
        std::vector<Aresta> unarias, esquerdas;
        for (size_t r = 0; r < g.regras.size(); ++r) {
            const RegraFrases& regra = g.regras[r];
            const auto k = static_cast<int32_t>(r);
            const int32_t h = regra.cabeca.categoria;
            // call(G, ...) with G bound while parsing may be any nonterminal here, but is the one
            // G names there: its rules would make cycles of every category Prolog never takes.
            if (g.categorias[h].nome.rfind("$chama", 0) == 0) continue;
            int32_t naoAnulaveis = 0;
            for (const TermoFrases& f : regra.filhos) naoAnulaveis += anulavel[f.categoria] ? 0 : 1;
            for (const TermoFrases& f : regra.filhos) {
                // A daughter spans the whole of the head's words when all the others are empty.
                if (naoAnulaveis == 0 || (naoAnulaveis == 1 && !anulavel[f.categoria]))
                    unarias.push_back({k, h, f.categoria});
            }
            for (const TermoFrases& f : regra.filhos) {
                esquerdas.push_back({k, h, f.categoria});
                if (!anulavel[f.categoria]) break;
            }
        }
        for (const std::vector<int32_t>& ciclo : regrasDosCiclos(ncat, unarias)) {
            // A cycle that derives no sentence gives no parse at all, and is said as unproductive.
            if (!produtiva[g.regras[ciclo.front()].cabeca.categoria]) continue;
            acha(g.regras[ciclo.front()].cabeca.onde,
                 cp1252("ciclo de regras unárias ou vazias (infinitas análises): ").str() +
                     // "análises"
                     listaRegras(g, ciclo));
        }
        for (const std::vector<int32_t>& ciclo : regrasDosCiclos(ncat, esquerdas))
            acha(g.regras[ciclo.front()].cabeca.onde,
                 cp1252("recursão à esquerda: ").str() + listaRegras(g, ciclo) +
                     cp1252("; o Calvisto analisa, mas phrase/2 do Prolog entra em laço").str());
    }

    void repetidas() {
        std::unordered_map<std::vector<int32_t>, int32_t, HashArgumentos> primeira;
        std::unordered_map<std::string, int32_t> formas;
        for (size_t r = 0; r < g.regrasDoArquivo; ++r) {
            const RegraFrases& regra = g.regras[r];
            if (g.ehAuxiliar(regra.cabeca.categoria)) continue;  // a rule that could not be read
            const std::string* forma = g.prolog ? &g.prolog->regras[r].forma : nullptr;
            if (forma != nullptr && !forma->empty()) {
                auto [it, nova] = formas.emplace(*forma, static_cast<int32_t>(r));
                if (!nova)
                    acha(regra.cabeca.onde,
                         cp1252("regra repetida (já escrita na linha ").str() +
                             std::to_string(g.regras[it->second].cabeca.onde.linha) +
                             "): " + textoSemPonto(g, regra));
                continue;
            }
            // The loader numbers a rule's variables by first appearance, so two rules that differ
            // only in their variables' names have one key.
            std::vector<int32_t> chave{regra.lexical ? 1 : 0, regra.palavra};
            auto poe = [&chave](const TermoFrases& t) {
                chave.push_back(t.categoria);
                chave.insert(chave.end(), t.argumentos.begin(), t.argumentos.end());
            };
            poe(regra.cabeca);
            for (const TermoFrases& f : regra.filhos) poe(f);
            auto [it, nova] = primeira.emplace(std::move(chave), static_cast<int32_t>(r));
            if (!nova)
                acha(regra.cabeca.onde, cp1252("regra repetida (já escrita na linha ").str() +
                                            std::to_string(g.regras[it->second].cabeca.onde.linha) +
                                            "): " + textoSemPonto(g, regra));
        }
    }

    // Prolog's singleton warning on the rules the reading as Prolog refused (a word such as 1a
    // is one to the sentence reader, no term to Prolog), which that reading's check cannot see:
    // inicios holds the start of every clause Prolog read, in order.
    // The GPSG reduction's ordering test, run on the store as the reduction reads it, with each
    // failing rule taken back to the rule as written through the sort's origin.
    void ecpo(const std::string& texto) {
        Gramatica store;
        DialogosColetados calado;
        {
            Entrada entrada = Entrada::deBytes(texto, g.arquivo);
            inicializa(store);
            // The reductions' reading is stricter than the sentence commands' (ASCII names): a
            // grammar it cannot read to the end gets no GPSG verdict to explain. A name used
            // with two numbers of arguments is a fault there too, but the reduction goes on and
            // judges the order all the same.
            if (!analisa(store, entrada, calado)) return;
        }
        std::vector<int32_t> frasais;  // the phrase rules in file order, from 1
        frasais.push_back(-1);
        for (size_t r = 0; r < g.regras.size(); ++r)
            if (!g.regras[r].lexical) frasais.push_back(static_cast<int32_t>(r));
        auto regraDaLinha = [&](int32_t linha) -> const RegraFrases* {
            if (linha < 1 || static_cast<size_t>(linha) >= store.origem.size()) return nullptr;
            const int32_t k = store.origem[linha];
            if (k < 1 || static_cast<size_t>(k) >= frasais.size()) return nullptr;
            return &g.regras[frasais[k]];
        };
        for (const FalhaECPO& f : falhasECPO(store)) {
            const RegraFrases* falha = regraDaLinha(f.regra);
            const RegraFrases* anterior = regraDaLinha(f.anterior);
            if (falha == nullptr || anterior == nullptr) continue;
            const std::string poe = cp1252(" põe ").str();
            acha(falha->cabeca.onde,
                 "ECPO: " + textoSemPonto(g, *falha) + poe + f.esquerda + " antes de " + f.direita +
                     "; " + g.arquivo + ":" + std::to_string(anterior->cabeca.onde.linha) + ":" +
                     std::to_string(anterior->cabeca.onde.coluna) + ": " +
                     textoSemPonto(g, *anterior) + poe + f.direita + " antes de " + f.esquerda);
        }
    }
};

// The reductions read the file itself, in a stricter notation than the sentences' (no comments,
// no accented letters, no tabs): the first place they stop at is a finding, since the LFG and
// GPSG files then hold only the rules before it.
void reducoesLeem(const std::string& bytes, std::vector<Achado>& achados) {
    DialogosColetados parada;
    Gramatica g;
    Entrada entrada = Entrada::deBytes(bytes);
    inicializa(g);
    analisa(g, entrada, parada);
    // Arities the reduction cannot combine are found as such by the checks already.
    if (parada.falhas.empty() || parada.falhas.front().texto == mensagemCombina) return;
    const Achado& f = parada.falhas.front();
    achados.push_back({f.onde,
                       false,
                       cp1252("a redução em LFG e GPSG não aceita este ponto da gramática"),
                       f.descricao,
                       {}});
}

void ordena(std::vector<Achado>& achados) {
    std::stable_sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
        return std::pair(a.onde.linha, a.onde.coluna) < std::pair(b.onde.linha, b.onde.coluna);
    });
}

}  // namespace

std::vector<Achado> verificaTexto(std::string bytes, const std::string& arquivo,
                                  std::string_view inicio, bool& inicioValido) {
    inicioValido = true;
    // The sentence side reads the whole of Prolog's language: the findings on it (the singleton
    // variables among them) come from reading the file as Prolog does.
    std::vector<Achado> doPrograma;
    DialogosColetados coletados;
    // The program the sentence loader read, kept for these findings: the file is read once.
    std::shared_ptr<const RegrasProlog> lido;
    const std::optional<GramaticaFrases> g =
        carregaGramaticaDeBytes(bytes, arquivo, coletados, &lido);
    if (lido) doPrograma = achadosDoPrograma(lido->programa);
    lido.reset();
    if (!g) {
        std::vector<Achado> achados = std::move(coletados.falhas);
        achados.insert(achados.end(), doPrograma.begin(), doPrograma.end());
        ordena(achados);
        return achados;
    }
    int32_t inicial = g->inicial;
    if (!inicio.empty()) {
        inicial = categoriaPedida(*g, inicio);
        if (inicial < 0) {
            inicioValido = false;
            return {};
        }
    }
    std::vector<Achado> achados;
    // The reader's faults say "erro:" themselves on a terminal; here the finding's kind does.
    // What the loading refuses for Prolog's search order is among the Prolog findings already.
    for (Achado& a : coletados.falhas) {
        if (a.texto.rfind("erro: ", 0) == 0) a.texto.erase(0, 6);
        const bool dito = std::any_of(doPrograma.begin(), doPrograma.end(), [&](const Achado& p) {
            return p.erro && p.onde.deslocamento == a.onde.deslocamento && p.texto == a.texto;
        });
        if (!dito) achados.push_back(std::move(a));
    }
    Verificador v{*g, inicial, achados, 0, {}, {}, {}};
    v.prepara();
    v.indefinidas();
    v.inalcancaveis();
    v.improdutivas();
    v.argumentos();
    v.ciclos();
    v.repetidas();
    achados.insert(achados.end(), doPrograma.begin(), doPrograma.end());
    const size_t antes = achados.size();
    reducoesLeem(bytes, achados);
    // Where the reader found a fault, the reductions stop too: that place is said once.
    if (achados.size() > antes)
        for (size_t k = 0; k < antes; ++k)
            if (achados[k].erro &&
                achados[k].onde.deslocamento == achados.back().onde.deslocamento) {
                achados.pop_back();
                break;
            }
    v.ecpo(preparaTexto(std::move(bytes)));
    ordena(achados);
    return achados;
}
