/*
 * Solves equations by union-find over numbered nodes. poe and junta call each other, so joining
 * two structures also joins the values of the attributes they share, level by level. The first
 * pair that cannot unify ends the join through falha, and whatever was merged before it stays
 * merged. estrutura then copies what a root reaches into a result with its own numbering.
 */
#include "lfg/festrutura.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

int32_t Resolvedor::novo() {
    mae_.push_back(static_cast<int32_t>(mae_.size()));
    nos_.emplace_back();
    semantico_.push_back(false);
    return mae_.back();
}

int32_t Resolvedor::atomo(const std::string& valor, bool semantico) {
    const int32_t a = novo();
    nos_[a].atomico = true;
    nos_[a].valor = valor;
    semantico_[a] = semantico;
    return a;
}

// Halves the path while climbing, so later searches are shorter. An index kept from before a join
// may no longer be the representative, so it must pass through here before nos_ is read.
int32_t Resolvedor::acha(int32_t a) {
    while (mae_[a] != a) a = mae_[a] = mae_[mae_[a]];
    return a;
}

bool Resolvedor::poe(int32_t f, const std::string& atributo, int32_t v) {
    f = acha(f);
    if (nos_[f].atomico) return falha(f, atributo, nos_[f].valor, texto(v));
    for (auto& [nome, valor] : nos_[f].atributos)
        if (nome == atributo) return junta(valor, v, f, atributo);
    nos_[f].atributos.emplace_back(atributo, v);
    return true;
}

bool Resolvedor::junta(int32_t a, int32_t b, int32_t onde, const std::string& atributo) {
    a = acha(a);
    b = acha(b);
    if (a == b) return true;
    // An atom clashes with a structure even when that has no attributes yet; sg joins sg, but not
    // pl.
    if (nos_[a].atomico || nos_[b].atomico) {
        // A semantic form is unique: two PREDs never unify, even for one word.
        if (nos_[a].atomico && nos_[b].atomico && nos_[a].valor == nos_[b].valor &&
            !semantico_[a] && !semantico_[b]) {
            mae_[b] = a;
            return true;
        }
        return falha(onde, atributo, texto(a), texto(b));
    }
    // Linked before the attributes move, so a nested join that meets b already lands on a. With a
    // = [NUM sg] and b = [NUM sg, PERS 3], NUM is joined and PERS appended after it.
    mae_[b] = a;
    std::vector<std::pair<std::string, int32_t>> deB = std::move(nos_[b].atributos);
    nos_[b].atributos.clear();
    for (const auto& [nome, valor] : deB)
        if (!poe(a, nome, valor)) return false;
    return true;
}

bool Resolvedor::iguala(int32_t a, int32_t b) {
    a = acha(a);
    b = acha(b);
    if (a == b) return true;
    // b is fresh here, so whatever it holds moves into a.
    return junta(a, b, a, "");
}

FEstrutura Resolvedor::estrutura(int32_t raiz, Conflito& conflito) {
    FEstrutura f;
    std::unordered_map<int32_t, int32_t> numero;
    // Each structure keeps only the one it was reached from and by which attribute: a whole
    // path per structure grows with the square of the depth, and only the clash's path is ever
    // read.
    std::vector<std::pair<int32_t, std::string>> chegada;
    std::deque<int32_t> fila;
    // Numbers a representative on first arrival, so a structure shared by two attributes gets one
    // number and the root gets 0.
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
            // This call may grow f.nos and move its nodes, so it comes before f.nos[n] is touched.
            const int32_t m = visita(valor, n, nome);
            f.nos[n].atributos.emplace_back(nome, m);
        }
    }
    if (conflito.inconsistente) {
        auto it = numero.find(acha(onde_));
        if (it != numero.end()) {
            conflito.caminho.clear();
            // Climbs from the clash to the root, whose origin is -1, hence the reversal
            // afterwards.
            for (int32_t n = it->second; chegada[n].first >= 0; n = chegada[n].first)
                conflito.caminho.push_back(chegada[n].second);
            std::reverse(conflito.caminho.begin(), conflito.caminho.end());
        }
    }
    return f;
}

std::string Resolvedor::texto(int32_t a) {
    a = acha(a);
    return nos_[a].atomico ? nos_[a].valor : "[ ]";
}

// Overwrites any earlier clash, so a caller keeps the first only by stopping at the first false.
bool Resolvedor::falha(int32_t onde, const std::string& atributo, std::string v1, std::string v2) {
    onde_ = onde;
    conflito.inconsistente = true;
    conflito.atributo = atributo;
    conflito.valor1 = std::move(v1);
    conflito.valor2 = std::move(v2);
    return false;
}
