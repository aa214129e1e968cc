#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dialogos.h"
#include "platform/hash_texto.h"

struct RegrasProlog;

// The ids of a table of texts, looked up by a view without making a string: open addressing
// over the ids, each slot with its text's hash, the texts themselves read from the table, so that
// each is kept once.
class IndiceTextos {
public:
    // texto's id in tabela, or -1.
    int32_t procura(const std::vector<std::string>& tabela, std::string_view texto) const;
    // texto's id in tabela, appended when new.
    int32_t interna(std::vector<std::string>& tabela, std::string_view texto) {
        return interna(tabela, texto, hash(texto));
    }
    void reserva(size_t textos);

    // The same in two steps, for a reader that meets many texts in a row: the hash, with which
    // its slot is fetched into the cache while other work goes on, and then the id. (On a
    // lexicon of a hundred thousand words, nearly every lookup waited on memory.)
    // preve wants the index reserved (see reserva). (A test of that here made GCC drop the
    // prefetch altogether.)
    static uint32_t hash(std::string_view texto);
    void preve(uint32_t hash) const {
        __builtin_prefetch(casas_.data() + (hash & (casas_.size() - 1)));
    }
    int32_t interna(std::vector<std::string>& tabela, std::string_view texto, uint32_t hash);

private:
    struct Casa {
        uint32_t hash = 0;
        int32_t id = -1;
    };
    size_t casa(const std::vector<std::string>& tabela, std::string_view texto,
                uint32_t hash) const;
    std::vector<Casa> casas_;
    size_t usadas_ = 0;
};

// A grammar loaded for sentences: everything interned once, so the parser works in integers.
// Texts are Windows-1252 bytes. Ids count from 0 in each table.

// A category is a name with its number of arguments: sn, sn(N) and sn(N,G) are three.
struct CategoriaFrases {
    std::string nome;
    int32_t aridade = 0;
};

// An argument of a term: a constant id (>= 0) or a variable slot of its rule (slot v is -1 - v).
using Argumento = int32_t;
constexpr bool ehSlot(Argumento a) {
    return a < 0;
}
constexpr int32_t slotDe(Argumento a) {
    return -1 - a;
}
constexpr Argumento argumentoDoSlot(int32_t slot) {
    return -1 - slot;
}

struct TermoFrases {
    int32_t categoria = 0;
    std::vector<Argumento> argumentos;  // as many as the category's arity
    Posicao onde;                       // its first letter in the file
};

struct RegraFrases {
    // First, beside the head's category, so that a pass over a large lexicon's rules reads one
    // cache line of each.
    bool lexical = false;
    int32_t palavra = -1;  // a lexical rule's word id; -1 for [], which derives no word
    TermoFrases cabeca;
    std::vector<TermoFrases> filhos;  // a phrase rule's daughters, left to right
    // The rule's variables, one slot each: a named one keeps its slot across the rule, "_" alone
    // is a fresh slot at every occurrence.
    std::vector<std::string> variaveis;
    // Where it is written in the grammar's text, from the head to "." (offsets, both included):
    // GramaticaFrases::textoDaRegra writes it out only when a message or a finding needs it.
    long long textoDe = 0, textoAte = -1;
};

struct GramaticaFrases {
    std::string arquivo;  // as named to the loader, for "GRAMMAR:LINE: " in messages
    // The text that was read (decoded, comments blanked): what the reductions beside the
    // sentences must read too, since a pipe gives its bytes once.
    std::string texto;
    std::vector<CategoriaFrases> categorias;
    std::vector<std::string> palavras;
    std::vector<std::string> constantes;
    std::vector<RegraFrases> regras;  // every rule, phrase and lexical, in file order: rule
                                      // number k (as Arvore counts them) is regras[k - 1]
    int32_t inicial = -1;  // the start category: the first phrase rule's head; -1 when the file
                           // has no rule

    // The grammar as Prolog reads it, when it leaves the subset the pattern tables handle: then
    // regras is its skeleton (see parse/regras_prolog.h) and the terms are unified there.
    std::shared_ptr<const RegrasProlog> prolog;
    // The word id that stands for any word, when some body takes a variable as a word; -1 else.
    int32_t curinga = -1;
    // How many of regras are the file's own rules; the ones after them a skeleton made.
    size_t regrasDoArquivo = 0;
    // By category: one the skeleton made (a word's preterminal, a goal's place, an alternative),
    // which names nothing of the file.
    std::vector<char> auxiliares;
    // The categories a \+ B parses B as: taken from where they start up to any end, whatever
    // follows them.
    std::vector<int32_t> abertas;
    // By category: spanned by a goal, the predicate a nonterminal written as clauses is (or one
    // with no rule at all), whose ends the chart asks for; empty when there is none.
    std::vector<char> porMeta;
    // By category, in a grammar with pushback: the category a variant parses with words
    // pending, -1 for the others; empty when there are none.
    std::vector<int32_t> variantes;
    bool ehVariante(int32_t categoria) const {
        return static_cast<size_t>(categoria) < variantes.size() && variantes[categoria] >= 0;
    }
    bool ehAuxiliar(int32_t categoria) const {
        return static_cast<size_t>(categoria) < auxiliares.size() && auxiliares[categoria];
    }

    // A rule as written, from its head to ".", each run of blanks (line breaks and blanked
    // comments included) written as one space.
    std::string textoDaRegra(const RegraFrases& regra) const;

    // Lookups by text: -1 when absent.
    int32_t categoria(std::string_view nome, int32_t aridade) const;
    int32_t palavra(std::string_view texto) const;
    int32_t constante(std::string_view texto) const;

    std::unordered_map<std::string, int32_t, HashTexto, std::equal_to<>>
        indiceCategorias;  // "nome/aridade"
    IndiceTextos indicePalavras;
    IndiceTextos indiceConstantes;
};

// True when rule regra (counted from 1 in file order) of frases is a lexical rule.
bool ehRegraLexical(const GramaticaFrases& frases, int32_t regra);
// For every rule in file order, whether it is a lexical rule.
std::vector<char> regrasLexicas(const GramaticaFrases& frases);

// A variable, as Prolog reads one: begins with an upper-case letter (accented ones included,
// in Windows-1252) or "_".
bool ehVariavelFrases(std::string_view argumento);

// The file's bytes as the sentence commands read them: decoded as the window decodes a grammar
// (UTF-8 when valid, else Windows-1252 already; a leading UTF-8 byte-order mark dropped), then
// "%" to the end of the line and "/* ... */" blanked, line breaks kept, so that every fault's
// line and column stay where the user sees them.
std::string preparaTexto(std::string bytes);

// Reads grammar text (bytes as in the file) for sentences with the grammar reader, which
// reports every fault through dialogos as the reductions' reading does. Returns nothing when the
// reading had any fault: such a grammar is not parsed.
// lido, when given, gets the program as the Prolog reader read it, for the findings on it.
std::optional<GramaticaFrases> carregaGramaticaDeBytes(
    std::string bytes, const std::string& arquivo, Relatos& dialogos,
    std::shared_ptr<const RegrasProlog>* lido = nullptr);

// The same from a file; a failure to read it throws ErroArquivo.
std::optional<GramaticaFrases> carregaGramatica(const std::string& arquivo, Relatos& dialogos);

// The category that --start names: "CAT/N" exactly; "CAT" alone the one of that name when it
// has a single arity, else the one of arity 0. -1 when the grammar has no such category (a rule's
// head or a daughter), or "CAT" is ambiguous.
int32_t categoriaPedida(const GramaticaFrases& g, std::string_view pedido);

// "sn(N,G)" with the rule's variable names, "sn" with no arguments: how a category is named in
// messages.
std::string escreveTermo(const GramaticaFrases& g, const RegraFrases& regra,
                         const TermoFrases& termo);
