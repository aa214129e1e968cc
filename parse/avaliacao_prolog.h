#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "parse/arvore.h"
#include "parse/chart.h"
#include "parse/contagem.h"
#include "parse/regras_prolog.h"
#include "prolog/resolvedor.h"

// One sentence of a grammar read as Prolog reads it, over the forest its skeleton's chart built:
// the terms unified and the {} goals run where Prolog runs them, with the bindings Prolog has
// there. The forest only ever offers what can span the sentence, so the search ends where
// Prolog's would loop on left recursion.
class AvaliacaoProlog {
public:
    // palavras: the sentence as written, in Windows-1252.
    AvaliacaoProlog(const Chart& chart, const std::vector<std::string>& palavras);
    ~AvaliacaoProlog();

    // The number of solutions phrase/2 gives: each way to derive the sentence, each solution of a
    // goal one more. Counted once, bottom-up, over the forest, with every call's answers kept.
    const Contagem& total();
    // A goal's error, or the bound of steps passed: "GRAMMAR:LINE: ..." in Windows-1252, empty
    // when none. A sentence with one has no parse.
    const std::string& erro() const { return erro_; }

    // The trees from the first, in the order phrase/2 finds them, while visita returns true.
    void arvores(const std::function<bool(const Arvore&)>& visita);

private:
    using Termo = prolog::Termo;
    struct Resposta {
        Termo termo;  // in tabela_
        Contagem contagem;
    };
    using Respostas = std::vector<Resposta>;
    class Acumulador;
    struct Falhou {};  // a goal's error ends the sentence's count

    const Respostas& doSimbolo(int32_t s, Termo chamada);
    const Respostas& doItem(int32_t x, Termo estado);
    // Every solution of a goal, each as a copy of the goal's term in solucoes_.
    void solucoes(Termo meta, int32_t regra, std::vector<Termo>& saida);
    std::string chave(char tipo, int32_t no, Termo t) const;
    Termo renomeia(int32_t regra);
    std::string nomeDe(Termo t) const;

    // The trees' search.
    struct NoParcial {
        Termo cabeca;
        int32_t regra, pai, inicio, fim;
        bool palavra;
        bool lexical;
    };
    using Continuacao = std::function<bool(int32_t fim)>;
    bool enumera(int32_t categoria, int32_t inicio, const std::vector<int32_t>& fins, Termo chamada,
                 int32_t pai, const Continuacao& k);
    bool anda(int32_t regra, int32_t x, Termo estado, int32_t pai,
              const std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>>& seguem,
              const std::unordered_set<int32_t>& alvos, const Continuacao& k);
    Arvore monta() const;

    const Chart& chart_;
    const GramaticaFrases& g_;
    const RegrasProlog& rp_;
    prolog::Atomos atomos_;
    prolog::Monte m_, tabela_, solucoes_;
    std::unique_ptr<prolog::Resolvedor> resolvedor_;
    std::vector<Termo> palavras_;
    std::vector<std::string> textos_;
    std::unordered_map<std::string, Respostas> memo_;
    std::unordered_set<std::string> emCurso_;
    std::vector<int32_t> profundidade_;  // by symbol node: its calls under way
    bool ciclo_ = false;
    bool contado_ = false;
    Contagem total_;
    std::string erro_;
    std::vector<NoParcial> nos_;
    std::vector<std::pair<int32_t, int32_t>> ativos_;  // (category, start) of the calls under way
    std::vector<std::vector<int32_t>> finsAtivos_;
};
