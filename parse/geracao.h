#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parse/gramatica_frases.h"
#include "platform/dialogos.h"

// The sentences a grammar generates, arguments respected, length by length. Built bottom-up:
// for every category, number of words and argument pattern a derivation leaves, the word
// sequences derived, so the tables are finite for every grammar (left recursion, empty rules and
// cycles included) and each length is computed once. With a limit K, each such list keeps only
// its K first sequences in byte order: the first K of a concatenation come from the first K of
// each part, and the first K of a union from the first K of each list, so the K first sentences
// are still exact, and a large lexicon costs K entries per pattern instead of all its products.
class Gerador {
public:
    // limite: 0 keeps every sequence.
    explicit Gerador(const GramaticaFrases& gramatica, int64_t limite = 0);
    ~Gerador();
    Gerador(const Gerador&) = delete;
    Gerador& operator=(const Gerador&) = delete;

    // The distinct sentences of exactly n words that categoria derives, as word ids, sorted by
    // their words' bytes (a stable order); with a limit, the first K of them.
    std::vector<std::vector<int32_t>> frases(int32_t categoria, int32_t n);

private:
    struct Tabelas;
    void calculaAte(int32_t n);
    const GramaticaFrases& g;
    int64_t limite;
    std::unique_ptr<Tabelas> t;
};

//   calvisto generate GRAMMAR [--start CAT[/N]] [--length N | --max-length N] [--limit K]
struct OpcoesGeracao {
    std::string gramatica;
    std::optional<std::string> inicio;   // --start
    std::optional<int64_t> comprimento;  // --length: exactly these sentences, all of them
    std::optional<int64_t> maximo;       // --max-length; without either, up to padraoMaximo
    // --limit; 0: no limit. Absent: 100, or no limit with --length, which asks for all the
    // sentences of that length.
    std::optional<int64_t> limite;
};

// Without --length or --max-length, sentences of up to this many words.
constexpr int64_t padraoMaximo = 10;

// One sentence a line on saida, UTF-8, shortest first: its words, a TAB, and its number of
// parses in parentheses as parse counts them ("o menino corre\t(1)", "(infinitas)"). Returns 0
// when it printed a sentence, 1 when there was none or the grammar had faults (reported through
// dialogos), 2 for usage (a message on erros). A file that cannot be read throws ErroArquivo.
int executaGeracao(const OpcoesGeracao& o, Dialogos& dialogos, std::ostream& saida,
                   std::ostream& erros);
