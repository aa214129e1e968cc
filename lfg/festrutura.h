#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An attribute-value structure: atomic values and structures of attributes, in the order the
// attributes were first set. nos[0] is the root's.
struct FEstrutura {
    struct No {
        bool atomico = false;
        std::string valor;                                       // atomic
        std::vector<std::pair<std::string, int32_t>> atributos;  // a structure
    };
    std::vector<No> nos;
};

// The verdict: the first equation that clashed, where and with which two values.
struct Conflito {
    bool inconsistente = false;
    std::vector<std::string> caminho;  // attributes from the root to the structure
    std::string atributo;
    std::string valor1, valor2;  // what it held, what the equation brought
};

// The equations' solver: union-find over structures, each class's representative holding its
// attributes or its atomic value. Every equation joins a node that is still fresh (its mother was
// met before it in preorder), so no structure ever contains itself.
class Resolvedor {
public:
    int32_t novo();
    int32_t atomo(const std::string& valor, bool semantico);
    int32_t acha(int32_t a);
    // f's attribute takes v, joining v with what it already held.
    bool poe(int32_t f, const std::string& atributo, int32_t v);
    bool junta(int32_t a, int32_t b, int32_t onde, const std::string& atributo);
    // The two sides of ↑ = ↓ are one structure.
    bool iguala(int32_t a, int32_t b);
    // The structure reachable from raiz, renumbered from 0, and the path to where the clash was.
    FEstrutura estrutura(int32_t raiz, Conflito& conflito);

    Conflito conflito;

private:
    std::string texto(int32_t a);
    bool falha(int32_t onde, const std::string& atributo, std::string v1, std::string v2);

    std::vector<int32_t> mae_;
    std::vector<FEstrutura::No> nos_;
    std::vector<bool> semantico_;
    int32_t onde_ = 0;
};
