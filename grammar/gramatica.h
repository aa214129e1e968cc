#pragma once

#include <cassert>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grammar/descricao_falha.h"
#include "platform/dialogos.h"
#include "platform/hash_texto.h"

// One table of the store: items counted from 1. An item that was never written reads as the
// table's free value (the sentinel "." for strings), so a scan that runs until the sentinel always
// ends, and writing past the last item grows the table. The tables thus have no fixed capacity.
template <class T>
class Serie {
public:
    explicit Serie(T livre = T()) : livre_(std::move(livre)) {}

    const T& operator[](int32_t i) const {
        return i >= 1 && static_cast<size_t>(i) <= itens_.size() ? itens_[i - 1] : livre_;
    }
    // The item at i for writing; the table grows to i with free items.
    T& em(int32_t i) {
        assert(i >= 1);
        if (static_cast<size_t>(i) > itens_.size()) itens_.resize(i, livre_);
        return itens_[i - 1];
    }
    // Every item free again.
    void limpa() { itens_.clear(); }
    // Exchanges two items whole.
    void troca(int32_t i, int32_t j) { std::swap(em(i), em(j)); }
    // The last index that was ever written (every later one reads as free).
    int32_t tamanho() const { return static_cast<int32_t>(itens_.size()); }

private:
    std::vector<T> itens_;
    T livre_;
};

// A row of cells of a string table: cells from 1, "." past what was written.
using Linha = Serie<std::string>;

inline const std::string livre = ".";

// Texts kept once for a whole table, each under a number from 1; number 0 is the free cell ".".
// The lexicon's repeated cells and the phrase rules' names are kept this way, so a cell costs a
// number, not a string.
class TextosNumerados {
public:
    // The free cell's text, safe to use from any static store.
    static const std::string& ponto() {
        static const std::string texto = ".";
        return texto;
    }
    // The number under which texto is kept, given it on first use.
    uint32_t numeroDe(std::string_view texto) {
        if (texto == ponto()) return 0;
        // Most lexicon cells are empty until the arrangement: the empty text's number is kept at
        // hand.
        if (texto.empty() && vazio_ != 0) return vazio_;
        auto achado = numeros_.find(texto);
        if (achado != numeros_.end()) return achado->second;
        textos_.emplace_back(texto);
        const auto numero = static_cast<uint32_t>(textos_.size());
        numeros_.emplace(textos_.back(), numero);
        if (texto.empty()) vazio_ = numero;
        return numero;
    }
    const std::string& texto(uint32_t numero) const {
        return numero == 0 ? ponto() : textos_[numero - 1];
    }
    void limpa() {
        textos_.clear();
        numeros_.clear();
        vazio_ = 0;
    }

private:
    std::deque<std::string> textos_;  // text number k is textos_[k - 1]
    std::unordered_map<std::string, uint32_t, HashTexto, std::equal_to<>> numeros_;
    uint32_t vazio_ = 0;  // the empty text's number, once it has one
};

// The lexicon: rows of four cells (category, word, pattern, argument text), rows and cells from
// 1, "." in every cell never written, growing as rows are written, like the other tables. A
// grammar may hold millions of lexical rules, so a row is kept small: the word stays in the row,
// and the other three cells, whose texts repeat from row to row (a category's name, its pattern,
// a few argument texts), hold the number of a text kept once for the whole table.
class Lexico {
    struct Celulas {
        std::string palavra = TextosNumerados::ponto();
        uint32_t categoria = 0;  // numbers of texts; 0 is "."
        uint32_t padrao = 0;
        uint32_t argumentos = 0;
    };

public:
    // Row i for reading: its cells from 1, "." past 4.
    class Vista {
    public:
        const std::string& operator[](int32_t c) const {
            switch (c) {
                case 1:
                    return lexico_->texto(celulas_->categoria);
                case 2:
                    return celulas_->palavra;
                case 3:
                    return lexico_->texto(celulas_->padrao);
                case 4:
                    return lexico_->texto(celulas_->argumentos);
                default:
                    return TextosNumerados::ponto();
            }
        }
        // The number of the text in cell c (1, 3 or 4): rows whose cells hold one text hold one
        // number, which Celula::poe writes.
        uint32_t numero(int32_t c) const {
            return c == 1 ? celulas_->categoria : c == 3 ? celulas_->padrao : celulas_->argumentos;
        }

    private:
        friend class Lexico;
        Vista(const Lexico* lexico, const Celulas* celulas) : lexico_(lexico), celulas_(celulas) {}
        const Lexico* lexico_;
        const Celulas* celulas_;
    };

    // Cell c (1 to 4) of a row, for writing.
    class Celula {
    public:
        Celula& operator=(std::string_view texto) {
            if (c_ == 2)
                celulas_->palavra.assign(texto);
            else
                *numero() = lexico_->numeroDe(texto);
            return *this;
        }
        void clear() { *this = std::string_view(); }
        // The text of that number (from Vista::numero or Lexico::numeroDe), in cell 1, 3 or 4.
        void poe(uint32_t numero) {
            assert(c_ != 2);
            *this->numero() = numero;
        }

    private:
        friend class Lexico;
        Celula(Lexico* lexico, Celulas* celulas, int32_t c)
            : lexico_(lexico), celulas_(celulas), c_(c) {}
        uint32_t* numero() {
            return c_ == 1   ? &celulas_->categoria
                   : c_ == 3 ? &celulas_->padrao
                             : &celulas_->argumentos;
        }
        Lexico* lexico_;
        Celulas* celulas_;
        int32_t c_;
    };

    // Row i for writing; the table grows to i with free rows.
    class Escrita {
    public:
        Celula em(int32_t c) {
            assert(c >= 1 && c <= 4);
            return Celula(lexico_, celulas_, c);
        }

    private:
        friend class Lexico;
        Escrita(Lexico* lexico, Celulas* celulas) : lexico_(lexico), celulas_(celulas) {}
        Lexico* lexico_;
        Celulas* celulas_;
    };

    Vista operator[](int32_t i) const {
        static const Celulas livres;
        const bool escrita = i >= 1 && static_cast<size_t>(i) <= nlinhas_;
        return Vista(this, escrita ? &celulas(static_cast<size_t>(i) - 1) : &livres);
    }
    Escrita em(int32_t i) { return Escrita(this, &linha(i)); }
    // The word of row i, to be read into in place.
    std::string& palavra(int32_t i) { return linha(i).palavra; }
    // Every row free again.
    void limpa() {
        blocos_.clear();
        nlinhas_ = 0;
        textos_.limpa();
    }
    // The last row ever written.
    int32_t tamanho() const { return static_cast<int32_t>(nlinhas_); }
    // The number under which the table keeps texto for cells 1, 3 and 4, given it on first use.
    uint32_t numeroDe(std::string_view texto) { return textos_.numeroDe(texto); }

private:
    Celulas& linha(int32_t i) {
        assert(i >= 1);
        while (nlinhas_ < static_cast<size_t>(i)) {
            if (nlinhas_ % linhasPorBloco == 0)
                blocos_.push_back(std::make_unique<Celulas[]>(linhasPorBloco));
            ++nlinhas_;
        }
        return celulas(static_cast<size_t>(i) - 1);
    }
    Celulas& celulas(size_t k) const { return blocos_[k / linhasPorBloco][k % linhasPorBloco]; }
    const std::string& texto(uint32_t numero) const { return textos_.texto(numero); }

    // Rows in blocks that never move, so a large lexicon never needs room for two copies of
    // itself, as a growing array would.
    static constexpr size_t linhasPorBloco = 4096;
    std::vector<std::unique_ptr<Celulas[]>> blocos_;
    size_t nlinhas_ = 0;
    TextosNumerados textos_;  // cells 1, 3 and 4
};

// The phrase rules: rows of cells (cell 1 the head, then the daughters), rows and cells from 1,
// "." in every cell never written, growing as rows and cells are written, like the other tables.
// A grammar may hold millions of rules over a few thousand names, so a cell holds the number of
// a name kept once for the whole table, and the cells of all rows lie in one array, each row a
// stretch of it: a rule costs a few bytes a cell, and reordering rows moves no cells.
class Regras {
    struct Trecho {
        uint32_t inicio = 0;  // the row's first cell in celulas_
        uint32_t n = 0;       // cells written
    };

public:
    // Row i for reading: its cells from 1, "." past what was written.
    class Vista {
    public:
        const std::string& operator[](int32_t c) const {
            if (c < 1 || static_cast<uint32_t>(c) > trecho_.n) return TextosNumerados::ponto();
            return regras_->texto(regras_->celulas_[trecho_.inicio + static_cast<uint32_t>(c) - 1]);
        }
        // The last cell ever written (every later one reads as free).
        int32_t tamanho() const { return static_cast<int32_t>(trecho_.n); }

    private:
        friend class Regras;
        Vista(const Regras* regras, Trecho trecho) : regras_(regras), trecho_(trecho) {}
        const Regras* regras_;
        Trecho trecho_;
    };

    // Cell c of a row, for writing.
    class Celula {
    public:
        Celula& operator=(std::string_view texto) {
            regras_->escreve(i_, c_, texto);
            return *this;
        }

    private:
        friend class Regras;
        Celula(Regras* regras, int32_t i, int32_t c) : regras_(regras), i_(i), c_(c) {}
        Regras* regras_;
        int32_t i_;
        int32_t c_;
    };

    // Row i for writing; the table grows to i with free rows.
    class Escrita {
    public:
        Celula em(int32_t c) {
            assert(c >= 1);
            return Celula(regras_, i_, c);
        }

    private:
        friend class Regras;
        Escrita(Regras* regras, int32_t i) : regras_(regras), i_(i) {}
        Regras* regras_;
        int32_t i_;
    };

    Vista operator[](int32_t i) const {
        const bool escrita = i >= 1 && static_cast<size_t>(i) <= trechos_.size();
        return Vista(this, escrita ? trechos_[static_cast<size_t>(i) - 1] : Trecho{});
    }
    Escrita em(int32_t i) {
        assert(i >= 1);
        if (static_cast<size_t>(i) > trechos_.size()) trechos_.resize(static_cast<size_t>(i));
        return Escrita(this, i);
    }
    // Every row free again.
    void limpa() {
        trechos_.clear();
        celulas_.clear();
        textos_.limpa();
    }
    // The last row ever written.
    int32_t tamanho() const { return static_cast<int32_t>(trechos_.size()); }
    // Rows 1..origem.size() - 1 reordered whole: row r gets what row origem[r] held.
    void reordena(const std::vector<int32_t>& origem) {
        std::vector<Trecho> novos(trechos_.size());
        for (size_t r = 1; r < origem.size(); ++r) {
            const auto de = static_cast<size_t>(origem[r]);
            if (de >= 1 && de <= trechos_.size()) novos[r - 1] = trechos_[de - 1];
        }
        for (size_t r = origem.size() > 0 ? origem.size() - 1 : 0; r < trechos_.size(); ++r)
            novos[r] = trechos_[r];
        trechos_ = std::move(novos);
    }

private:
    const std::string& texto(uint32_t numero) const { return textos_.texto(numero); }
    void escreve(int32_t i, int32_t c, std::string_view texto) {
        const uint32_t numero = textos_.numeroDe(texto);
        Trecho& t = trechos_[static_cast<size_t>(i) - 1];
        const auto celula = static_cast<uint32_t>(c);
        if (celula > t.n) {
            // The reader writes each row's cells in order at the end of the array, so a row
            // grows in place; a row written out of that order moves to the end first.
            if (t.inicio + t.n != celulas_.size() || t.n == 0) {
                const std::vector<uint32_t> escritas(celulas_.begin() + t.inicio,
                                                     celulas_.begin() + t.inicio + t.n);
                t.inicio = static_cast<uint32_t>(celulas_.size());
                celulas_.insert(celulas_.end(), escritas.begin(), escritas.end());
            }
            celulas_.resize(t.inicio + celula, 0);
            t.n = celula;
        }
        celulas_[t.inicio + celula - 1] = numero;
    }

    std::vector<Trecho> trechos_;    // row i is trechos_[i - 1]
    std::vector<uint32_t> celulas_;  // numbers of texts; 0 is "."
    TextosNumerados textos_;         // the names in the cells
};

// Names to numbers, for the category index: open addressing over one array of slots, the names
// in one array beside it. The reader looks a name up for every head and daughter, and a table
// of nodes scattered over a large store costs a cache miss or two on each.
class IndiceNomes {
public:
    // The number of nome, or 0 when it has none.
    int32_t procura(std::string_view nome) const {
        if (chaves_.empty()) return 0;
        const size_t h = espalha(nome);
        for (size_t s = h & mascara_;; s = (s + 1) & mascara_) {
            const int32_t k = slots_[s];
            if (k == 0) return 0;
            if (chaves_[k - 1] == nome) return valores_[k - 1];
        }
    }
    // The number of nome for writing; a new name starts at 0.
    int32_t& operator[](std::string_view nome) {
        int32_t& k = slot(nome);
        if (k == 0) {
            chaves_.emplace_back(nome);
            valores_.push_back(0);
            k = static_cast<int32_t>(chaves_.size());
            if (2 * chaves_.size() > slots_.size()) cresce();
            return valores_[procuraChave(nome)];
        }
        return valores_[k - 1];
    }
    // Gives nome the number valor unless it has one.
    void emplace(std::string_view nome, int32_t valor) {
        if (procuraChave(nome) == SIZE_MAX) (*this)[nome] = valor;
    }
    void clear() {
        slots_.assign(16, 0);
        mascara_ = 15;
        chaves_.clear();
        valores_.clear();
    }

private:
    static size_t espalha(std::string_view nome) { return std::hash<std::string_view>{}(nome); }
    int32_t& slot(std::string_view nome) {
        if (slots_.empty()) clear();
        for (size_t s = espalha(nome) & mascara_;; s = (s + 1) & mascara_) {
            int32_t& k = slots_[s];
            if (k == 0 || chaves_[k - 1] == nome) return k;
        }
    }
    size_t procuraChave(std::string_view nome) const {
        if (chaves_.empty()) return SIZE_MAX;
        for (size_t s = espalha(nome) & mascara_;; s = (s + 1) & mascara_) {
            const int32_t k = slots_[s];
            if (k == 0) return SIZE_MAX;
            if (chaves_[k - 1] == nome) return static_cast<size_t>(k - 1);
        }
    }
    void cresce() {
        slots_.assign(2 * slots_.size(), 0);
        mascara_ = slots_.size() - 1;
        for (size_t k = 0; k < chaves_.size(); ++k) {
            size_t s = espalha(chaves_[k]) & mascara_;
            while (slots_[s] != 0) s = (s + 1) & mascara_;
            slots_[s] = static_cast<int32_t>(k + 1);
        }
    }

    std::vector<int32_t> slots_;  // 1 + the name's place in chaves_, 0 for a free slot
    size_t mascara_ = 0;
    std::vector<std::string> chaves_;
    std::vector<int32_t> valores_;
};

// One entry of the category table.
struct bloco {
    std::string nome = ".";   // "." marks a free entry
    std::string args;         // argument pattern, arguments joined by ","
    int32_t ocorrencias = 0;  // rules read, phrase and lexical, headed by this category
    bool lexical = false;     // heads at least one lexical rule
};

// One head or daughter as the reader met it, for the commands that parse sentences.
struct TermoLido {
    std::string nome;
    bool temlista = false;                // written with "(" ... ")"
    std::vector<std::string> argumentos;  // as written, in order; none without a list
    Posicao onde;                         // its first letter
};

// One rule as the reader met it, in file order: the store keeps phrase and lexical rules apart
// and merges their arguments per category, so it cannot give back each rule as written.
struct RegraLida {
    TermoLido cabeca;
    std::vector<TermoLido> filhos;  // a phrase rule's daughters, left to right
    bool lexical = false;
    std::string palavra;  // a lexical rule's word; empty for []
    Posicao fim;          // its closing "."
};

// The grammar store: every table, counter and working variable under its given name. One object
// holds one grammar; each reduction resets it with inicializa and reads it anew.
struct Gramatica {
    Regras regras;                        // phrase rules: cell 1 the head, then the daughters
    Serie<bloco> vetor;                   // categories
    Lexico lexico;                        // category, word, pattern, argument text
    Serie<std::string> ordem{livre};      // term order
    Serie<Linha> esquemas{Linha(livre)};  // daughter's category, schema name

    // After the arrangement: origem[r] is where the rule of row r stood among the phrase rules
    // as read (from 1), so a rule counted in file order finds its sorted row. Slot 0 unused.
    std::vector<int32_t> origem;

    int32_t nregras = 1;  // phrase rules stored
    int32_t maxsimb = 1;  // cells of the longest stored rule, head included
    int32_t nvetor = 1;   // first free entry of vetor
    int32_t nlex = 1;     // first free row of lexico

    char ch = 0;            // the reader's one character of lookahead
    std::string termo;      // the identifier read last
    std::string args;       // the argument list read last, arguments joined by ","
    bool temlista = false;  // the head being read carries an argument list
    std::string maior;      // result of compara; the LFG writer's working line
    // Where in the rule the reader stands, and what the characters it left behind say, for the
    // description of a fault: a line break since the last token, or "." (or nothing) just before.
    LugarNaRegra lugar = LugarNaRegra::inicio;
    bool quebra = false;
    bool depoisDoPonto = true;

    // The sentence commands' reading, off for the reductions, which read exactly as they always
    // did. When set, names and words take letters beyond ASCII, and every rule read is appended
    // here as written; the category table is not kept, since for sentences a name with two
    // arities is two categories rather than a clash.
    std::vector<RegraLida>* lidas = nullptr;

    // Beside vetor: the index of every category in use, by name, so that looking one up costs no
    // scan of the whole table. Names in vetor are unique, so the index gives exactly what a scan
    // of entries 1 to nvetor would. Whatever reorders or fills vetor keeps it up to date.
    IndiceNomes indice;
};

// Resets the store: every table free, counters at 1, working strings empty. ch and temlista keep
// their values.
void inicializa(Gramatica& g);

// The entry of vetor named nome (among entries 1 to nvetor - 1), or 0 when there is none.
int32_t procuraCategoria(const Gramatica& g, const std::string& nome);

// Rebuilds the index from entries 1 to nvetor - 1, for a vetor filled or reordered by hand.
void reindexa(Gramatica& g);
