#pragma once

#include <memory>
#include <string>
#include <string_view>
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
    // In quotes, a character as \n or \x80\ where Prolog would not read it back raw, and the
    // quote as \'; false: every character as it is, the quote doubled (term_to_atom/2's way).
    bool escapes = true;
    // Past this many bytes the rest is written "..." (0: no bound): a message quotes a goal,
    // whose bindings may hold millions of cells.
    size_t maximo = 0;
};

// A term as SWI-Prolog's writeq/1 writes it (or write_canonical's shape, per opcoes), appended
// to saida. A cyclic term throws ErroCiclico.
void escreveTermo(const Monte& monte, const Operadores& operadores, Termo t, std::string& saida,
                  NomesVariaveis& nomes, OpcoesEscrita opcoes = {});
std::string escreveTermo(const Monte& monte, const Operadores& operadores, Termo t,
                         OpcoesEscrita opcoes = {});

// Terms written one after another as escreveTermo writes each, their variables named alike,
// onto one text that holds them all: a long compound met again as an argument (or as a whole
// term, when it is written as one would be) is copied from where it was first written, as the
// labels of one parse tree, which nest in one another, meet theirs. The terms' bindings must
// stay as they are while it is used.
struct MemoriaEscrita;
class EscritaPartilhada {
public:
    EscritaPartilhada(const Monte& monte, const Operadores& operadores, NomesVariaveis& nomes);
    ~EscritaPartilhada();
    // Appends t's text, and returns it (good until the next call). argumento: t's priority is
    // at most 999, so that it is written as an argument would be.
    std::string_view escreve(Termo t, bool argumento);

private:
    const Monte& monte_;
    const Operadores& operadores_;
    NomesVariaveis& nomes_;
    std::unique_ptr<MemoriaEscrita> memoria_;
    std::string texto_;
};

// An atom as writeq writes it: quoted where Prolog would not read it back bare.
void escreveAtomo(std::string_view nome, std::string& saida);
// A float as SWI-Prolog writes it: the shortest digits that read back, 1.0e10 style.
void escreveReal(double d, std::string& saida);

}  // namespace prolog
