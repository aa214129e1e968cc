#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parse/gramatica_frases.h"
#include "platform/dialogos.h"

// The sentences a grammar generates, arguments respected, length by length, streamed in byte
// order. Two halves. Bottom-up, once per number of words: for every category, the argument
// patterns its derivations of exactly that many words can leave, so the tables are finite for
// every grammar (left recursion, empty rules and cycles included) and hold no sentence. Then,
// for one length, a walk over the sentences' prefixes, word by word in byte order, with an
// Earley chart of the prefix in which every item is a goal of a known number of words and
// pattern, admitted only when the tables say it can be met: so every word the walk tries leads
// to at least one sentence, nothing but the current prefix's chart is held, and a sentence costs
// no more than the sets of the words it changes.
class Gerador {
public:
    explicit Gerador(const GramaticaFrases& gramatica);
    ~Gerador();
    Gerador(const Gerador&) = delete;
    Gerador& operator=(const Gerador&) = delete;

    // Hands visita each distinct sentence of exactly n words that categoria derives, as word
    // ids, sorted by their words' bytes (a stable order), until visita returns false. Returns
    // false when visita stopped the walk.
    bool frases(int32_t categoria, int32_t n,
                const std::function<bool(const std::vector<int32_t>&)>& visita);

private:
    struct Tabelas;
    struct Caminho;
    void calculaAte(int32_t n);
    const GramaticaFrases& g;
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
