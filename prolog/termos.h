#pragma once

#include <cstdint>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

// Prolog terms as SWI-Prolog has them, for the sentence side: interned atoms and functors, terms
// as tagged 64-bit cells in one arena (a Monte), variables bound through a trail that
// backtracking undoes. Texts are UTF-8 bytes.
namespace prolog {

using Inteiro = boost::multiprecision::cpp_int;
using Atomo = uint32_t;
using Functor = uint32_t;

// Atoms the reader, the writer and the solver name. The list fixes their numbers: every Atomos
// interns them first, in this order.
enum AtomoFixo : Atomo {
    aNil,     // [] — in SWI-Prolog 7 and later a constant of its own, not the atom '[]'
    aLista,   // '[|]', the functor of a list cell
    aChaves,  // {}
    aVirgula,
    aPontoVirgula,
    aSe,       // ->
    aSeSuave,  // *->
    aNao,      // \+
    aPescoco,  // :-
    aSeta,     // -->
    aBarra,    // |
    aCorte,    // !
    aTrue,
    aFail,
    aFalse,
    aIgual,
    aMenos,
    aMais,
    aCall,
    aFimArquivo,  // end_of_file
    aError,
    aVar,  // '$VAR'
    aOp,
    aSetPrologFlag,
    aDoubleQuotes,
    aCodes,
    aChars,
    aAtom,
    aString,
    aBarraDiv,  // /
    aFixos
};

// The interning table of atoms and functors (name and arity). Numbers are dense from 0.
class Atomos {
public:
    Atomos();
    Atomo atomo(std::string_view nome);
    const std::string& nome(Atomo a) const { return nomes_[a]; }
    Functor functor(Atomo nome, uint32_t aridade);
    Atomo nomeDe(Functor f) const { return functores_[f].nome; }
    uint32_t aridadeDe(Functor f) const { return functores_[f].aridade; }
    size_t quantos() const { return nomes_.size(); }

private:
    struct Par {
        Atomo nome;
        uint32_t aridade;
    };
    // Open addressing, linear probing, at most half full: a slot holds 32 bits of the hash and
    // the number plus one (0: empty). Loading a large file interns an atom per word, and a
    // node-based map spent most of its time there on cache misses.
    void cresce(std::vector<uint64_t>& tabela, bool deNomes);
    std::vector<std::string> nomes_;
    std::vector<uint64_t> indice_;
    std::vector<Par> functores_;
    std::vector<uint64_t> indiceFunctores_;
};

// A term is one cell: a tag in the low 3 bits, the rest a payload. Atoms, small integers and
// references to the arena fit in the cell itself; a compound term is a reference to its functor
// cell, followed in the arena by its arguments; a float, a big integer and a string are a
// reference to a header cell followed by their raw bytes.
enum class Etiqueta : uint8_t {
    ref,  // a variable: points to itself while unbound
    atomo,
    inteiro,  // 61-bit signed, in the cell
    real,
    grande,  // an integer past 61 bits
    texto,   // a string
    estrutura,
    functor,  // the head of a compound, or the header of a raw block
};

struct Termo {
    uint64_t v = 0;
    Etiqueta etiqueta() const { return static_cast<Etiqueta>(v & 7); }
    uint64_t carga() const { return v >> 3; }
    bool operator==(const Termo&) const = default;
    static Termo de(Etiqueta e, uint64_t carga) { return {carga << 3 | static_cast<uint64_t>(e)}; }
};

constexpr int64_t menorPequeno = -(int64_t{1} << 60);
constexpr int64_t maiorPequeno = (int64_t{1} << 60) - 1;

// Walking a cyclic term is bounded: past this many cells a walker checks whether the term is
// cyclic and stops with this error if it is.
class ErroCiclico : public std::runtime_error {
public:
    ErroCiclico();
};

// The order of two terms, as compare/3 gives it: negative, zero or positive.
class Monte;
int comparaTermos(const Monte& monte, Termo a, Termo b);

class Monte {
public:
    explicit Monte(Atomos& atomos) : atomos_(&atomos) {}
    Atomos& atomos() const { return *atomos_; }

    // Building.
    Termo novaVariavel();
    static Termo atomo(Atomo a) { return Termo::de(Etiqueta::atomo, a); }
    static Termo pequeno(int64_t i) {
        return Termo::de(Etiqueta::inteiro, static_cast<uint64_t>(i));
    }
    Termo inteiro(const Inteiro& i);
    Termo inteiro(int64_t i);
    Termo real(double d);
    Termo texto(std::string_view s);
    // A compound with its arguments unset; fill them with argumento(t, k) = ...
    Termo estrutura(Functor f);
    Termo estrutura(Functor f, std::initializer_list<Termo> args);
    Termo lista(const std::vector<Termo>& elementos, Termo cauda = atomo(aNil));

    // Reading. Every reader but desreferencia takes a dereferenced term.
    Termo desreferencia(Termo t) const {
        while (t.etiqueta() == Etiqueta::ref) {
            const Termo alvo = celulas_[t.carga()];
            if (alvo == t) return t;
            t = alvo;
        }
        return t;
    }
    Functor functorDe(Termo t) const { return static_cast<Functor>(celulas_[t.carga()].carga()); }
    Termo argumento(Termo t, uint32_t k) const { return celulas_[t.carga() + 1 + k]; }
    Termo& argumento(Termo t, uint32_t k) { return celulas_[t.carga() + 1 + k]; }
    static int64_t valorPequeno(Termo t) { return static_cast<int64_t>(t.v) >> 3; }
    Inteiro valorGrande(Termo t) const;
    double valorReal(Termo t) const;
    std::string_view valorTexto(Termo t) const;
    bool ehEstrutura(Termo t, Functor f) const {
        return t.etiqueta() == Etiqueta::estrutura && functorDe(t) == f;
    }
    // The name and arity of a callable term: an atom is of arity 0.
    bool indicador(Termo t, Atomo& nome, uint32_t& aridade) const;

    // Unification as Prolog's, without occurs check; every binding goes on the trail.
    bool unifica(Termo a, Termo b);
    void liga(Termo variavel, Termo valor) {
        celulas_[variavel.carga()] = valor;
        trilha_.push_back(static_cast<uint32_t>(variavel.carga()));
    }

    // A point to come back to: undoing it unbinds what was bound since and drops the cells made
    // since.
    struct Marca {
        size_t celulas, trilha;
    };
    Marca marca() const { return {celulas_.size(), trilha_.size()}; }
    void desfaz(Marca m);
    // Unbinds what was bound since m, keeping the cells.
    void desliga(size_t trilha);
    size_t tamanhoTrilha() const { return trilha_.size(); }
    size_t tamanho() const { return celulas_.size(); }
    void reserva(size_t celulas) { celulas_.reserve(celulas); }

    // A copy of t with fresh variables (copy_term/2); into another arena with copiaPara.
    Termo copia(Termo t);
    Termo copiaPara(Termo t, Monte& destino) const;
    // Copies cells [inicio, fim) of this arena to the end of destino, moving the references
    // among them; a term of the block at inicio + k is at the result + k in destino. Renaming a
    // stored clause is one such copy.
    uint64_t copiaBloco(uint64_t inicio, uint64_t fim, Monte& destino) const;

    // The variables of t in order of first appearance, left to right.
    void variaveis(Termo t, std::vector<Termo>& saida) const;
    bool ehChao(Termo t) const;
    bool ehAciclico(Termo t) const;
    // Whether every one of termos is acyclic: one walk over all of them.
    bool saoAciclicos(std::span<const Termo> termos) const;
    // A proper list: its elements, true; a partial or improper one: false.
    bool elementos(Termo t, std::vector<Termo>& saida) const;

private:
    uint64_t bruto(size_t n);  // a header and n raw cells; returns the header's index
    Atomos* atomos_;
    std::vector<Termo> celulas_;
    std::vector<uint32_t> trilha_;
    std::vector<std::pair<Termo, Termo>> pilhaUnifica_;  // kept between calls: no allocation each
    friend int comparaTermos(const Monte&, Termo, Termo);
};

// A term of a block of cells from inicio, once the block is copied to base (copiaBloco).
Termo relocado(Termo t, uint64_t inicio, uint64_t base);

// Atom classes as the reader sorts characters; the writer quotes by them too. Code points.
bool ehMinuscula(uint32_t c);
bool ehMaiuscula(uint32_t c);
bool ehAlfanumerico(uint32_t c);  // letters, digits, _
bool ehSimbolo(uint32_t c);
uint32_t maiusculaDe(uint32_t c);
uint32_t minusculaDe(uint32_t c);
// The next code point of UTF-8 text at i, advancing i; a malformed byte is taken as itself.
uint32_t decodifica(std::string_view s, size_t& i);
void codifica(uint32_t c, std::string& saida);

}  // namespace prolog
