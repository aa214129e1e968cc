#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parse/analise.h"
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

// For a grammar read as Prolog reads it: the distinct sentences of exactly n words phrase/2
// generates from the analyser's start on a list of n unbound words, sorted by their words'
// bytes. A goal that cannot run where it stands fails there; what could not run, and a word
// nothing binds, is added to avisos once per rule ("GRAMMAR:LINE: ..."). A \+ B holds there,
// since the words it would test are not known yet: the sentences are then a superset, which a
// parse of each settles.
std::vector<std::vector<std::string>> frasesProlog(const Analisador& analisador, int32_t n,
                                                   std::vector<std::string>& avisos);
