#include "views/vista_lfg.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "grammar/categorias.h"

namespace {

// The equations' solver: union-find over structures, each class's representative holding its
// attributes or its atomic value. Every equation joins a node that is still fresh (its mother was
// met before it in preorder), so no structure ever contains itself.
class Resolvedor {
public:
    int32_t novo() {
        mae_.push_back(static_cast<int32_t>(mae_.size()));
        nos_.emplace_back();
        semantico_.push_back(false);
        return mae_.back();
    }
    int32_t atomo(const std::string& valor, bool semantico) {
        const int32_t a = novo();
        nos_[a].atomico = true;
        nos_[a].valor = valor;
        semantico_[a] = semantico;
        return a;
    }
    int32_t acha(int32_t a) {
        while (mae_[a] != a) a = mae_[a] = mae_[mae_[a]];
        return a;
    }
    // f's attribute takes v, joining v with what it already held.
    bool poe(int32_t f, const std::string& atributo, int32_t v) {
        f = acha(f);
        if (nos_[f].atomico) return falha(f, atributo, nos_[f].valor, texto(v));
        for (auto& [nome, valor] : nos_[f].atributos)
            if (nome == atributo) return junta(valor, v, f, atributo);
        nos_[f].atributos.emplace_back(atributo, v);
        return true;
    }
    bool junta(int32_t a, int32_t b, int32_t onde, const std::string& atributo) {
        a = acha(a);
        b = acha(b);
        if (a == b) return true;
        if (nos_[a].atomico || nos_[b].atomico) {
            // A semantic form is unique: two PREDs never unify, even for one word.
            if (nos_[a].atomico && nos_[b].atomico && nos_[a].valor == nos_[b].valor &&
                !semantico_[a] && !semantico_[b]) {
                mae_[b] = a;
                return true;
            }
            return falha(onde, atributo, texto(a), texto(b));
        }
        mae_[b] = a;
        std::vector<std::pair<std::string, int32_t>> deB = std::move(nos_[b].atributos);
        nos_[b].atributos.clear();
        for (const auto& [nome, valor] : deB)
            if (!poe(a, nome, valor)) return false;
        return true;
    }
    // The two sides of ↑ = ↓ are one structure.
    bool iguala(int32_t a, int32_t b) {
        a = acha(a);
        b = acha(b);
        if (a == b) return true;
        // b is fresh here, so whatever it holds moves into a.
        return junta(a, b, a, "");
    }

    // The structure reachable from raiz, renumbered from 0, and the path to where the clash was.
    FEstrutura estrutura(int32_t raiz, Conflito& conflito) {
        FEstrutura f;
        std::unordered_map<int32_t, int32_t> numero;
        // Each structure keeps only the one it was reached from and by which attribute: a
        // whole path per structure grows with the square of the depth, and only the clash's
        // path is ever read.
        std::vector<std::pair<int32_t, std::string>> chegada;
        std::deque<int32_t> fila;
        auto visita = [&](int32_t c, int32_t de, const std::string& atributo) {
            c = acha(c);
            auto [it, novoNo] = numero.emplace(c, static_cast<int32_t>(f.nos.size()));
            if (novoNo) {
                f.nos.emplace_back();
                chegada.emplace_back(de, atributo);
                fila.push_back(c);
            }
            return it->second;
        };
        visita(raiz, -1, "");
        while (!fila.empty()) {
            const int32_t c = fila.front();
            fila.pop_front();
            const int32_t n = numero[c];
            if (nos_[c].atomico) {
                f.nos[n].atomico = true;
                f.nos[n].valor = nos_[c].valor;
                continue;
            }
            for (const auto& [nome, valor] : nos_[c].atributos) {
                const int32_t m = visita(valor, n, nome);
                f.nos[n].atributos.emplace_back(nome, m);
            }
        }
        if (conflito.inconsistente) {
            auto it = numero.find(acha(onde_));
            if (it != numero.end()) {
                conflito.caminho.clear();
                for (int32_t n = it->second; chegada[n].first >= 0; n = chegada[n].first)
                    conflito.caminho.push_back(chegada[n].second);
                std::reverse(conflito.caminho.begin(), conflito.caminho.end());
            }
        }
        return f;
    }

    Conflito conflito;

private:
    std::string texto(int32_t a) {
        a = acha(a);
        return nos_[a].atomico ? nos_[a].valor : "[ ]";
    }
    bool falha(int32_t onde, const std::string& atributo, std::string v1, std::string v2) {
        onde_ = onde;
        conflito.inconsistente = true;
        conflito.atributo = atributo;
        conflito.valor1 = std::move(v1);
        conflito.valor2 = std::move(v2);
        return false;
    }

    std::vector<int32_t> mae_;
    std::vector<FEstrutura::No> nos_;
    std::vector<bool> semantico_;
    int32_t onde_ = 0;
};

// The equations of lexicon row q, paired exactly as the "LFG" file pairs pattern and argument
// text; a value that is a variable (or nothing) says nothing about the structure.
std::vector<Equacao> equacoesDaPalavra(const Gramatica& g, int32_t q) {
    std::vector<Equacao> equacoes;
    const Lexico::Vista item = g.lexico[q];
    equacoes.push_back({"PRED", "'" + item[2] + "'"});
    const std::string& padrao = item[3];
    const std::string& argumentos = item[4];
    size_t l = 0, k = 0;
    while (l < padrao.size() && k < argumentos.size()) {
        if (padrao[l] == ',') {
            ++l;
            ++k;
        }
        std::string atributo(argumentoEm(padrao, l));
        std::string valor(argumentoEm(argumentos, k));
        if (!valor.empty() && !ehVariavel(valor))
            equacoes.push_back({std::move(atributo), std::move(valor)});
    }
    return equacoes;
}

}  // namespace

VistaLFG vistaLFG(const Arvore& arvore, const Reducoes& reducoes, const GramaticaFrases& frases) {
    VistaLFG v;
    v.nos = vistaDCG(arvore).nos;
    v.lfg.resize(v.nos.size());

    Resolvedor resolve;
    std::vector<int32_t> f(v.nos.size(), -1);
    for (size_t i = 0; i < v.nos.size(); ++i) {
        NoVista& no = v.nos[i];
        no.argumentos.clear();  // the c-structure has no arguments
        if (no.ehPalavra) continue;
        NoLFG& lfg = v.lfg[i];
        f[i] = resolve.novo();
        if (no.mae >= 0) {
            const NoVista& mae = v.nos[no.mae];
            const int32_t r = ehRegraLexical(frases, mae.regra) ? 0 : reducoes.linhaDe(mae.regra);
            const std::string* esquema = reducoes.esquemaDe(r, no.posicao + 2);
            if (esquema != nullptr) {
                lfg.anotacao = NoLFG::Anotacao::esquema;
                lfg.esquema = *esquema;
            } else {
                lfg.anotacao = NoLFG::Anotacao::igual;
            }
        }
        if (ehRegraLexical(frases, no.regra) && reducoes.linhaDe(no.regra) != 0)
            lfg.equacoes = equacoesDaPalavra(reducoes.g, reducoes.linhaDe(no.regra));
    }

    // Solved in preorder, each node's own equation before its word's; the first clash stops it.
    bool consistente = true;
    for (size_t i = 0; i < v.nos.size() && consistente; ++i) {
        if (v.nos[i].ehPalavra) continue;
        const NoLFG& lfg = v.lfg[i];
        const int32_t mae = v.nos[i].mae;
        if (lfg.anotacao == NoLFG::Anotacao::esquema)
            consistente = resolve.poe(f[mae], lfg.esquema, f[i]);
        else if (lfg.anotacao == NoLFG::Anotacao::igual)
            consistente = resolve.iguala(f[mae], f[i]);
        for (size_t e = 0; consistente && e < lfg.equacoes.size(); ++e) {
            const Equacao& eq = lfg.equacoes[e];
            consistente = resolve.poe(f[i], eq.atributo, resolve.atomo(eq.valor, e == 0));
        }
    }
    if (!v.nos.empty()) v.f = resolve.estrutura(f[0], resolve.conflito);
    v.conflito = resolve.conflito;
    return v;
}
