#pragma once

#include <string>
#include <unordered_map>

#include "prolog/leitor.h"
#include "prolog/termos.h"

namespace prolog {

// How unbound variables are written. The default numbers them _1, _2, ... in order of first
// appearance; one object kept across several writes numbers them all alike.
class NomesVariaveis {
public:
    virtual ~NomesVariaveis() = default;
    virtual void escreve(Termo variavel, std::string& saida);

private:
    std::unordered_map<uint64_t, uint64_t> numeros_;
};

struct OpcoesEscrita {
    bool aspas = true;       // writeq; false: write
    bool operadores = true;  // false: every compound in canonical form, f(a, b)
    bool numeraVar = true;   // '$VAR'(N) as a variable's name, as writeq does
};

// A term as SWI-Prolog's writeq/1 writes it (or write_canonical's shape, per opcoes), appended
// to saida. A cyclic term throws ErroCiclico.
void escreveTermo(const Monte& monte, const Operadores& operadores, Termo t, std::string& saida,
                  NomesVariaveis& nomes, OpcoesEscrita opcoes = {});
std::string escreveTermo(const Monte& monte, const Operadores& operadores, Termo t,
                         OpcoesEscrita opcoes = {});

// An atom as writeq writes it: quoted where Prolog would not read it back bare.
void escreveAtomo(std::string_view nome, std::string& saida);
// A float as SWI-Prolog writes it: the shortest digits that read back, 1.0e10 style.
void escreveReal(double d, std::string& saida);

}  // namespace prolog
