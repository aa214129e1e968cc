/*
 * Counts and lists the parses of a chart whose rules carry Prolog terms and goals. total() first
 * tries a bounded depth-first search that lists the trees in rule order; if that is cut short,
 * doSimbolo and doItem tabulate the distinct answers of each node and call, with their counts.
 * Both work on the heap m_, where each attempt is undone back to a mark, while tabela_ and
 * solucoes_ hold copies that must outlive the undoing. Before that, FinsPorMetas tells the chart
 * where nonterminals written as clauses end. The heaps come from a ReservaEspacos and go back to
 * it wound down to empty. The same search also generates sentences when the words are variables.
 */
#include "parse/avaliacao_prolog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "parse/internacao.h"
#include "prolog/dcg.h"
#include "platform/cp1252.h"
#include "prolog/escrita.h"

using prolog::Etiqueta;
using prolog::Monte;
using prolog::Termo;

namespace {

// The count of a single derivation, which leaves the other factor of produto unchanged.
Contagem um() {
    Contagem c;
    c.valor = 1;
    return c;
}

// Past this many calls of one symbol node under way, each with a term of its own, a cycle of
// the forest is taken to grow its terms without end, as Prolog would loop there.
constexpr int32_t maiorProfundidade = 64;

// The answers kept for one sentence, past which its count stops with a message instead of
// filling the memory.
constexpr size_t maisRespostas = 2'000'000;

// Walking a term: past this many cells it is taken to be cyclic.
constexpr size_t maisCelulas = 10'000'000;

// The result depends on the order of the values mixed in, so f(a,b) and f(b,a) are told apart.
uint64_t mistura(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// A hash of a term up to the names of its variables: two variants hash alike.
uint64_t hashVariante(const Monte& m, Termo t) {
    // The two buffers keep their capacity from one call to the next. The explicit stack lets deep
    // terms be walked without recursion.
    thread_local std::vector<Termo> pilha;
    thread_local std::vector<uint64_t> vistas;
    pilha.assign(1, t);
    vistas.clear();
    uint64_t h = 0x84222325CBF29CE4ull;
    size_t passos = 0;
    while (!pilha.empty()) {
        const Termo s = m.desreferencia(pilha.back());
        pilha.pop_back();
        // A cyclic term would never empty the stack, so the walk gives up by throwing; callers
        // turn this into a message or let the search end.
        if (++passos > maisCelulas) throw prolog::ErroCiclico();
        switch (s.etiqueta()) {
            case Etiqueta::ref: {
                // A variable is hashed by its order of first appearance, not by its address:
                // f(X,Y,X) and f(A,B,A) both mix in 0, 1, 0, while f(X,Y,Y) mixes in 0, 1, 1. The
                // arguments are pushed last to first so that they are popped from left to right.
                auto achada = std::find(vistas.begin(), vistas.end(), s.carga());
                if (achada == vistas.end()) {
                    vistas.push_back(s.carga());
                    achada = vistas.end() - 1;
                }
                h = mistura(h, 0xA5A5 + static_cast<uint64_t>(achada - vistas.begin()));
                break;
            }
            case Etiqueta::real: {
                const double d = m.valorReal(s);
                uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                h = mistura(h, bits);
                break;
            }
            case Etiqueta::grande:
                h = mistura(h, std::hash<std::string>{}(m.valorGrande(s).str()));
                break;
            case Etiqueta::texto:
                h = mistura(h, std::hash<std::string_view>{}(m.valorTexto(s)));
                break;
            case Etiqueta::estrutura: {
                const prolog::Functor f = m.functorDe(s);
                h = mistura(h, 0x5A5A0000ull + f);
                for (uint32_t i = m.atomos().aridadeDe(f); i-- > 0;)
                    pilha.push_back(m.argumento(s, i));
                break;
            }
            default:
                h = mistura(h, s.v);
                break;
        }
    }
    return h;
}

// Whether x in a and y in b are the same term up to the names of their variables.
bool variantes(const Monte& a, Termo x, const Monte& b, Termo y) {
    // Atoms and functors are compared by their numbers, so both heaps have to number them alike,
    // as the heaps of one EspacoProlog do.
    thread_local std::vector<std::pair<Termo, Termo>> pilha;
    thread_local std::vector<std::pair<uint64_t, uint64_t>> pares;
    pilha.assign(1, {x, y});
    pares.clear();
    size_t passos = 0;
    while (!pilha.empty()) {
        auto [s, t] = pilha.back();
        pilha.pop_back();
        s = a.desreferencia(s);
        t = b.desreferencia(t);
        if (++passos > maisCelulas) throw prolog::ErroCiclico();
        if (s.etiqueta() != t.etiqueta()) return false;
        switch (s.etiqueta()) {
            case Etiqueta::ref: {
                bool achado = false;
                // The pairs must match one to one in both directions. f(X,X) against f(A,B) fails
                // at the second argument, where X is already paired with A; f(X,Y) against f(A,A)
                // fails there because A is already paired with X.
                for (const auto& [p, q] : pares) {
                    if (p == s.carga() || q == t.carga()) {
                        if (p != s.carga() || q != t.carga()) return false;
                        achado = true;
                        break;
                    }
                }
                if (!achado) pares.emplace_back(s.carga(), t.carga());
                break;
            }
            case Etiqueta::real:
                if (a.valorReal(s) != b.valorReal(t)) return false;
                break;
            case Etiqueta::grande:
                if (a.valorGrande(s) != b.valorGrande(t)) return false;
                break;
            case Etiqueta::texto:
                if (a.valorTexto(s) != b.valorTexto(t)) return false;
                break;
            case Etiqueta::estrutura: {
                const prolog::Functor f = a.functorDe(s);
                if (f != b.functorDe(t)) return false;
                for (uint32_t i = a.atomos().aridadeDe(f); i-- > 0;)
                    pilha.emplace_back(a.argumento(s, i), b.argumento(t, i));
                break;
            }
            default:
                if (s.v != t.v) return false;
                break;
        }
    }
    return true;
}

}  // namespace

// The inner block releases the lock before a new space is built, so a slow construction does not
// hold up other threads.
std::unique_ptr<EspacoProlog> ReservaEspacos::toma() {
    {
        std::lock_guard<std::mutex> trava(trava_);
        if (!livres_.empty()) {
            std::unique_ptr<EspacoProlog> e = std::move(livres_.back());
            livres_.pop_back();
            return e;
        }
    }
    return std::make_unique<EspacoProlog>(base_);
}

void ReservaEspacos::devolve(std::unique_ptr<EspacoProlog> espaco) {
    // The heaps are wound back before the lock is taken, while the space still belongs to this
    // caller alone. Terms of the finished sentence are invalid from here on.
    for (prolog::Monte* m : {&espaco->m, &espaco->tabela, &espaco->solucoes}) m->desfaz({0, 0});
    std::lock_guard<std::mutex> trava(trava_);
    livres_.push_back(std::move(espaco));
}

// quantas may exceed the number of words; the positions left over become fresh variables, which
// stand for words not known yet. The list is built last, once every position has its term.
FinsPorMetas::FinsPorMetas(const GramaticaFrases& g, const std::vector<std::string>& palavras,
                           size_t quantas, ReservaEspacos& reserva)
    : g_(g), rp_(*g.prolog), reserva_(reserva), espaco_(reserva.toma()) {
    resolvedor_ = std::make_unique<prolog::Resolvedor>(rp_.programa, espaco_->m);
    for (const std::string& p : palavras)
        palavras_.push_back(Monte::atomo(espaco_->atomos.atomo(paraUtf8(p))));
    for (size_t k = palavras.size(); k < quantas; ++k)
        palavras_.push_back(espaco_->m.novaVariavel());
    lista_.faz(espaco_->m, palavras_);
}

FinsPorMetas::~FinsPorMetas() {
    // The solver was built on the space's heap, so it has to go before the space can be handed to
    // somebody else.
    resolvedor_.reset();
    reserva_.devolve(std::move(espaco_));
}

// Asks the clauses themselves where the category may end. The goal gets fresh variables for its
// arguments, then the words from inicio on, then a variable for the words left over; where that
// last one points in each solution gives an end. With three words and inicio 1, a solution that
// leaves [] adds 3.
void FinsPorMetas::operator()(int32_t categoria, int32_t inicio, std::vector<int32_t>& fins) {
    // After one error the later questions are left unanswered, so that the first message stays.
    if (!erro_.empty()) return;
    Monte& m = espaco_->m;
    const auto n = static_cast<int32_t>(palavras_.size());
    const prolog::Functor f = rp_.metaDaCategoria.at(categoria);
    const uint32_t aridade = espaco_->atomos.aridadeDe(f);
    const Monte::Marca marca = m.marca();
    const Termo meta = m.estrutura(f);
    for (uint32_t k = 0; k + 2 < aridade; ++k) m.argumento(meta, k) = m.novaVariavel();
    m.argumento(meta, aridade - 2) = lista_.cauda(inicio);
    const Termo resto = m.novaVariavel();
    m.argumento(meta, aridade - 1) = resto;
    bool qualquer = false;
    // The steps are the sentence's, as its goals' are.
    resolvedor_->limitePassos = 10'000'000;
    // The callback returns true to ask for another solution and false to stop the solver.
    const prolog::Desfecho d = resolvedor_->resolve(meta, [&] {
        if (const int32_t fim = lista_.posicao(m, resto); fim >= 0) {
            fins.push_back(fim);
            return fins.size() < 100'000;
        }
        // A list of its own: an end by its length, the search then unifying it with the words.
        Termo t = m.desreferencia(resto);
        // Counts the cells of a remainder that shares none with the sentence's list: with 5 words,
        // one of length 2 gives end 3. If the list is open at its tail or longer than the words
        // from inicio, its length fixes no end, and the search stops with qualquer set.
        int32_t quantas = 0;
        while (m.ehEstrutura(t, m.atomos().functor(prolog::aLista, 2))) {
            ++quantas;
            t = m.desreferencia(m.argumento(t, 1));
        }
        if (t != Monte::atomo(prolog::aNil) || quantas > n - inicio)
            qualquer = true;
        else
            fins.push_back(n - quantas);
        return !qualquer && fins.size() < 100'000;
    });
    m.desfaz(marca);
    // Steps and memory end with the same outcome, so the step counter tells which limit to name;
    // the memory limit is in bytes and is shown in MiB.
    if (d == prolog::Desfecho::limite) {
        const std::string limite =
            resolvedor_->passos() > resolvedor_->limitePassos
                ? std::to_string(resolvedor_->limitePassos) + " passos"
                : std::to_string(resolvedor_->limiteMemoria >> 20) + " MiB de memória";
        erro_ = g_.arquivo + ": " +
                deUtf8(
                    "as metas dos não terminais escritos como cláusulas passaram do limite "
                    "de " +
                    limite + " ao procurar onde acabam");
        fins.clear();
        return;
    }
    if (qualquer || d == prolog::Desfecho::erro) {
        // With its arguments unbound the goal may fail to tell its ends, so each end after inicio
        // is offered and the goals decide later, with real arguments. With inicio 2 and n 5 these
        // are 3, 4 and 5, and the budget trechos_ drops by 3. The budget is shared by all the
        // questions of a sentence.
        trechos_ -= n - inicio;
        if (trechos_ < 0) {
            erro_ = g_.arquivo + ": " +
                    deUtf8(
                        "um não terminal escrito como cláusulas só diz onde acaba com os "
                        "argumentos da análise, e a frase é longa demais para tomá-lo em "
                        "todo trecho (200000)");
            fins.clear();
            return;
        }
        fins.clear();
        for (int32_t fim = inicio + 1; fim <= n; ++fim) fins.push_back(fim);
    }
    // Several solutions can leave the same words; the chart is given each end once, in ascending
    // order.
    std::sort(fins.begin(), fins.end());
    fins.erase(std::unique(fins.begin(), fins.end()), fins.end());
}

AvaliacaoProlog::AvaliacaoProlog(const Chart& chart, const std::vector<std::string>& palavras,
                                 ReservaEspacos& reserva)
    : chart_(chart),
      g_(*chart.preparada.gramatica),
      rp_(*g_.prolog),
      reserva_(reserva),
      espaco_(reserva.toma()),
      atomos_(espaco_->atomos),
      m_(espaco_->m),
      tabela_(espaco_->tabela),
      solucoes_(espaco_->solucoes),
      profundidade_(chart.simbolos.size(), 0) {
    // These names mark terms of the evaluator's own: fPendentes_ wraps the head of a rule's
    // variant with its pending words, and aResumo_ is the functor name of the short form that
    // resumo builds.
    fPendentes_ = atomos_.functor(atomos_.atomo("$pb"), 3);
    aResumo_ = atomos_.atomo("$s");
    for (const std::string& p : palavras) {
        // Terms hold the words in UTF-8, while textos_ keeps the bytes as given for the trees and
        // messages.
        palavras_.push_back(Monte::atomo(atomos_.atomo(paraUtf8(p))));
        textos_.push_back(p);
    }
    if (!g_.porMeta.empty()) lista_.faz(m_, palavras_);
}

// Built from the end so that each tail is a cell of the one before: for 3 words, caudas_[0] to
// caudas_[3] are the lists from each position, the last being []. posicao_ maps a tail's cell back
// to its position.
void ListaDaFrase::faz(Monte& m, const std::vector<Termo>& palavras) {
    caudas_.assign(palavras.size() + 1, Monte::atomo(prolog::aNil));
    posicao_.clear();
    for (size_t k = palavras.size(); k-- > 0;) {
        caudas_[k] = m.lista({palavras[k]}, caudas_[k + 1]);
        posicao_.emplace(caudas_[k].carga(), static_cast<int32_t>(k));
    }
}

// Goes by the identity of the cell and not by content: a list of the same words built elsewhere
// gives -1, and so does an unbound variable. [] is the exception, as it has no cell, and stands
// for the position after the last word.
int32_t ListaDaFrase::posicao(const Monte& m, Termo resto) const {
    resto = m.desreferencia(resto);
    if (resto == Monte::atomo(prolog::aNil)) return static_cast<int32_t>(caudas_.size()) - 1;
    if (resto.etiqueta() != Etiqueta::estrutura) return -1;
    const auto achada = posicao_.find(resto.carga());
    return achada == posicao_.end() ? -1 : achada->second;
}

// Generation: the chart only fixes how many words there are, and each becomes a variable for the
// rules to bind. The list made by the constructor called first has no words, so it is made again
// here.
AvaliacaoProlog::AvaliacaoProlog(const Chart& chart, ReservaEspacos& reserva)
    : AvaliacaoProlog(chart, {}, reserva) {
    gerando_ = true;
    for (size_t k = 0; k < chart.palavras.size(); ++k) {
        palavras_.push_back(m_.novaVariavel());
        textos_.emplace_back();
    }
    if (!g_.porMeta.empty()) lista_.faz(m_, palavras_);
}

AvaliacaoProlog::~AvaliacaoProlog() {
    // The solver works on m_, which belongs to the space, so it is freed before the space goes
    // back.
    resolvedor_.reset();
    reserva_.devolve(std::move(espaco_));
}

// Copies a rule's template with variables of its own, so that two uses of the rule do not bind
// each other. Argument 0 is the head and argument k the k-th element of the body. The copy lies on
// m_ and goes when the caller returns to its mark.
Termo AvaliacaoProlog::renomeia(int32_t regra) {
    return rp_.programa.monte.copiaPara(rp_.regras[regra].molde, m_);
}

// Runs a goal to its end and leaves copies of its solutions in solucoes_, since the bindings on m_
// are gone once the solver backtracks. copiado, when given, makes the term to copy while the
// bindings of that solution still hold.
void AvaliacaoProlog::solucoes(Termo meta, int32_t regra, std::vector<Termo>& saida,
                               const std::function<Termo()>& copiado) {
    if (!resolvedor_) resolvedor_ = std::make_unique<prolog::Resolvedor>(rp_.programa, m_);
    // Each solution is kept before the rule goes on: a goal with endless solutions
    // (length(L, N) with both unbound) stops past this many, as Prolog would never end there.
    constexpr size_t maisSolucoes = 100'000;
    constexpr size_t maisCelulasSolucoes = 16'000'000;
    // The cell bound is measured from here, so earlier goals do not use up this one's allowance.
    const size_t antes = solucoes_.tamanho();
    const prolog::Desfecho d = resolvedor_->resolve(meta, [&] {
        saida.push_back(m_.copiaPara(copiado ? copiado() : meta, solucoes_));
        return saida.size() < maisSolucoes && solucoes_.tamanho() - antes < maisCelulasSolucoes;
    });
    std::string mensagem;
    // Desfecho::parou comes from the callback above returning false, that is, from one of the two
    // bounds.
    if (d == prolog::Desfecho::parou) {
        mensagem = deUtf8(
                       "a meta tem soluções demais para guardar (100000, ou 16 milhões de "
                       "células): ") +
                   escreve(meta);
    } else if (d == prolog::Desfecho::erro || d == prolog::Desfecho::limite) {
        mensagem = deUtf8(resolvedor_->erro().mensagem);
        if (mensagem.rfind("erro: ", 0) == 0) mensagem.erase(0, 6);
    } else {
        return;
    }
    // While generating, a goal that goes wrong costs only its own solutions: the rule is warned
    // about and the search goes on. With a given sentence, the error ends the whole evaluation.
    if (gerando_) {
        saida.clear();
        avisa(regra, mensagem);
        return;
    }
    falhaNaRegra(regra, mensagem);
}

// A rule made out of another names that one, so that the line and the text are ones the grammar's
// writer can find. erro_ is set before the throw, and those who catch Falhou rely on that.
void AvaliacaoProlog::falhaNaRegra(int32_t regra, const std::string& mensagem) {
    const int32_t daRegra = rp_.regras[regra].daRegra;
    const RegraFrases& r = g_.regras[daRegra >= 0 ? daRegra : regra];
    erro_ = g_.arquivo + ":" + std::to_string(r.cabeca.onde.linha) + ": " + mensagem +
            ", na regra " + g_.textoDaRegra(r);
    throw Falhou{};
}

// Warns once per rule of the grammar, whichever of its variants met the trouble; the same rule may
// be tried thousands of times while generating.
void AvaliacaoProlog::avisa(int32_t regra, const std::string& texto) {
    const int32_t daRegra = rp_.regras[regra].daRegra >= 0 ? rp_.regras[regra].daRegra : regra;
    if (std::find(avisadas_.begin(), avisadas_.end(), daRegra) != avisadas_.end()) return;
    avisadas_.push_back(daRegra);
    const RegraFrases& r = g_.regras[daRegra];
    avisos_.push_back(g_.arquivo + ":" + std::to_string(r.cabeca.onde.linha) + ": " + texto +
                      ", na regra " + g_.textoDaRegra(r));
}

bool AvaliacaoProlog::algumPrefixo(int32_t categoria, int32_t inicio, Termo chamada) {
    // While generating the words are the search's own variables, which the kept answers do
    // not see: there the test cannot run, and \+ B is taken to hold. That only adds sentences,
    // never loses one, and each sentence generated is then parsed as given, which runs it.
    if (gerando_) return false;
    // \+ looks ahead without saying how far, so each end from inicio itself to the end of the
    // sentence is tried. The answers come from the tables, even when the search asks, and the
    // first one found settles it. No binding is left on chamada.
    const auto n = static_cast<int32_t>(chart_.palavras.size());
    for (int32_t fim = inicio; fim <= n; ++fim) {
        const int32_t s = chart_.simboloEm(categoria, inicio, fim);
        if (s < 0) continue;
        const Intervalo rs = doSimbolo(s, chamada);
        if (rs.ate > rs.de) return true;
    }
    return false;
}

// Finds or makes the table entry for a call: a node and a term, compared up to the names of
// variables. Symbol nodes come in as s and item nodes as -1 - x, so the two never collide. The
// result is an index and not a reference, because nested calls make entradas_ grow and move.
int32_t AvaliacaoProlog::entrada(int32_t no, Termo t, bool& nova) {
    const uint64_t h =
        mistura(hashVariante(m_, t), static_cast<uint64_t>(static_cast<uint32_t>(no)));
    // Open addressing with at most half the slots taken. The size is a power of two, as the masks
    // need: it starts at 64 and doubles to 128 when entry 33 arrives. The stored hashes spare
    // walking the terms again.
    if (2 * (entradas_.size() + 1) > slots_.size()) {
        std::vector<uint32_t> maior(std::max<size_t>(64, slots_.size() * 2), 0);
        for (size_t e = 0; e < entradas_.size(); ++e) {
            size_t i = entradas_[e].hash & (maior.size() - 1);
            while (maior[i] != 0) i = (i + 1) & (maior.size() - 1);
            maior[i] = static_cast<uint32_t>(e + 1);
        }
        slots_ = std::move(maior);
    }
    const size_t mascara = slots_.size() - 1;
    for (size_t i = h & mascara;; i = (i + 1) & mascara) {
        // A slot holds the entry's index plus one, so that 0 can mean free. The key is copied to
        // tabela_, where undoing m_ does not reach it.
        if (slots_[i] == 0) {
            slots_[i] = static_cast<uint32_t>(entradas_.size() + 1);
            entradas_.push_back({h, no, m_.copiaPara(t, tabela_), {}, false});
            nova = true;
            return static_cast<int32_t>(entradas_.size() - 1);
        }
        const Entrada& e = entradas_[slots_[i] - 1];
        // The hash and node are compared first, as variantes has to walk both terms.
        if (e.hash == h && e.no == no && variantes(m_, t, tabela_, e.chave)) {
            nova = false;
            return static_cast<int32_t>(slots_[i] - 1);
        }
    }
}

// Adds one answer to the call under way, or adds c to the count of a variant already there, so the
// counts are of derivations while the list holds distinct terms. The call's answers are the part
// of pilha_ from ch.base up; that holds because a nested call takes its own off in guarda before
// it returns.
void AvaliacaoProlog::adiciona(Chamada& ch, Termo t, const Contagem& c) {
    const uint64_t h = hashVariante(m_, t);
    const size_t base = ch.base;
    // A few answers are searched in order; past them, by their hash.
    constexpr size_t poucas = 16;
    if (ch.indice.empty() && pilha_.size() - base > poucas)
        for (size_t k = base; k < pilha_.size(); ++k) ch.indice.emplace(hashes_[k], k);
    if (ch.indice.empty()) {
        for (size_t k = base; k < pilha_.size(); ++k)
            if (hashes_[k] == h && variantes(m_, t, tabela_, pilha_[k].termo)) {
                soma(pilha_[k].contagem, c);
                return;
            }
    } else {
        for (auto [de, ate] = ch.indice.equal_range(h); de != ate; ++de)
            if (variantes(m_, t, tabela_, pilha_[de->second].termo)) {
                soma(pilha_[de->second].contagem, c);
                return;
            }
    }
    // Each distinct answer is kept: a grammar whose arguments tell every derivation apart (a
    // tree built on a very ambiguous sentence) has as many as it has parses.
    if (pilha_.size() + respostas_.size() >= maisRespostas) throw Demais{};
    // The index is built when an answer arrives to find 17 there and is kept up from then on; the
    // position stored is the one that the push below fills.
    if (!ch.indice.empty()) ch.indice.emplace(h, pilha_.size());
    pilha_.push_back({m_.copiaPara(t, tabela_), c});
    hashes_.push_back(h);
}

// Moves the finished answers to respostas_, in one piece, and marks the entry ready. respostas_
// only grows at its end here, so the interval [de, ate) stays valid, though references into it may
// not.
AvaliacaoProlog::Intervalo AvaliacaoProlog::guarda(int32_t e, size_t base) {
    Intervalo r{static_cast<uint32_t>(respostas_.size()), 0};
    for (size_t k = base; k < pilha_.size(); ++k) respostas_.push_back(std::move(pilha_[k]));
    r.ate = static_cast<uint32_t>(respostas_.size());
    pilha_.resize(base);
    hashes_.resize(base);
    entradas_[e].respostas = r;
    entradas_[e].pronta = true;
    return r;
}

// Gives the distinct answers of a symbol node for one call term, working them out the first time.
// Each answer is the call as a rule leaves it bound. The call term itself is unchanged on return,
// as each attempt is undone.
AvaliacaoProlog::Intervalo AvaliacaoProlog::doSimbolo(int32_t s, Termo chamada) {
    bool nova;
    const int32_t e = entrada(s, chamada, nova);
    if (!nova) {
        if (entradas_[e].pronta) return entradas_[e].respostas;
        // The entry exists but is unfinished, so the caller lies inside its own evaluation. It
        // gets no answers, and ciclo_ lets total() declare the count infinite.
        ciclo_ = true;  // the call meets itself below itself
        return {};
    }
    // The same node again with a new term each time, as with a rule that calls its own category
    // with a larger argument over the same words. The entry is closed as ready with no answers,
    // and the rest is left to ciclo_.
    if (profundidade_[s] >= maiorProfundidade) {
        ciclo_ = true;
        entradas_[e].pronta = true;
        return {};
    }
    ++profundidade_[s];
    Chamada ch{pilha_.size(), {}};
    const NoSimbolo& no = chart_.simbolos[s];
    for (int32_t r : no.lexicais) {
        const Monte::Marca marca = m_.marca();
        const Termo rho = renomeia(r);
        bool casa = m_.unifica(m_.argumento(rho, 0), chamada);
        // A rule with an empty body has no element and reads no word, so palavras_ is not touched:
        // no.inicio may then be the position after the last word.
        if (casa && !rp_.regras[r].elementos.empty())
            casa = m_.unifica(m_.argumento(rho, 1), palavras_[no.inicio]);
        if (casa) adiciona(ch, chamada, um());
        m_.desfaz(marca);
    }
    // An item's answers are whole rule terms. Unifying one with rho binds the head, which is
    // already unified with the call, so the call becomes the answer to keep. Each answer is undone
    // before the next, and the rule only after the last.
    for (int32_t x : no.itens) {
        const Monte::Marca marca = m_.marca();
        const Termo rho = renomeia(chart_.itens[x].regra);
        if (m_.unifica(m_.argumento(rho, 0), chamada)) {
            const Intervalo rs = doItem(x, rho);
            for (uint32_t k = rs.de; k < rs.ate; ++k) {
                const Monte::Marca antes = m_.marca();
                if (m_.unifica(rho, tabela_.copiaPara(respostas_[k].termo, m_)))
                    adiciona(ch, chamada, respostas_[k].contagem);
                m_.desfaz(antes);
            }
        }
        m_.desfaz(marca);
    }
    --profundidade_[s];
    return guarda(e, ch.base);
}

// Wraps the real work so that a cyclic term gets a rule to blame. The innermost doItem catches it
// first and throws Falhou instead, which the outer ones let pass.
AvaliacaoProlog::Intervalo AvaliacaoProlog::doItem(int32_t x, Termo estado) {
    try {
        return doItemSemCiclo(x, estado);
    } catch (const prolog::ErroCiclico&) {
        // Named by the innermost rule whose terms met it, as a goal's error is.
        falhaNaRegra(chart_.itens[x].regra,
                     deUtf8("um termo cíclico não pode ser comparado nem copiado"));
    }
}

// Gives the states the rule term can be in after the elements before the dot, starting from
// estado. Each alternative joins an earlier item with the daughter that ends here: the answers of
// the first are taken one by one, and for each the last element is tried. The counts multiply: 2
// ways before and 3 for the daughter give 6.
AvaliacaoProlog::Intervalo AvaliacaoProlog::doItemSemCiclo(int32_t x, Termo estado) {
    bool nova;
    const int32_t e = entrada(-1 - x, estado, nova);
    if (!nova) return entradas_[e].respostas;  // no item is under way below itself
    Chamada ch{pilha_.size(), {}};
    const NoItem& item = chart_.itens[x];
    const RegraProlog& regra = rp_.regras[item.regra];
    const auto el = static_cast<uint32_t>(item.ponto - 1);
    for (const Alternativa& alt : item.alternativas) {
        // The daughters before: the state itself when there are none.
        Intervalo anteriores{0, 1};
        // With the dot after the first element there is no earlier item to ask. The interval {0,
        // 1} just makes the loop below run once, with a count of one and without reading
        // respostas_.
        const bool primeiro = item.ponto == 1;
        if (!primeiro) anteriores = doItem(alt.anterior, estado);
        for (uint32_t k = anteriores.de; k < anteriores.ate; ++k) {
            const Monte::Marca marca = m_.marca();
            // Copied and not referenced, because doSimbolo below can append to respostas_ and move
            // its storage.
            const Contagem antes = primeiro ? um() : respostas_[k].contagem;
            if (!primeiro && !m_.unifica(estado, tabela_.copiaPara(respostas_[k].termo, m_))) {
                m_.desfaz(marca);
                continue;
            }
            const Termo elemento = m_.argumento(estado, el + 1);
            switch (regra.elementos[el]) {
                case TipoElemento::chamada: {
                    // The daughter is asked with the element as bound so far, so arguments fixed
                    // by earlier daughters narrow its answers.
                    const Intervalo rs = doSimbolo(alt.simbolo, elemento);
                    for (uint32_t j = rs.de; j < rs.ate; ++j) {
                        const Monte::Marca m2 = m_.marca();
                        if (m_.unifica(elemento, tabela_.copiaPara(respostas_[j].termo, m_)))
                            adiciona(ch, estado, produto(antes, respostas_[j].contagem));
                        m_.desfaz(m2);
                    }
                    break;
                }
                case TipoElemento::palavra:
                    if (m_.unifica(elemento, palavras_[chart_.simbolos[alt.simbolo].inicio]))
                        adiciona(ch, estado, antes);
                    break;
                case TipoElemento::meta:
                case TipoElemento::clausulas: {
                    // A nonterminal written as clauses: between the words from its start and
                    // those after its end.
                    const NoSimbolo& s = chart_.simbolos[alt.simbolo];
                    const bool clausulas = regra.elementos[el] == TipoElemento::clausulas;
                    // Both lists are fixed here, since the symbol node already says which words
                    // the nonterminal covers. Bindings made before a failure are undone at the
                    // foot of the loop.
                    if (clausulas && !unificaListas(elemento, s.inicio, s.fim)) break;
                    std::vector<Termo> sols;
                    // While generating the words are variables a goal binds: kept whole then.
                    const bool resumida = clausulas && !gerando_;
                    std::function<Termo()> copiado;
                    if (resumida) copiado = [&] { return resumo(elemento); };
                    solucoes(elemento, item.regra, sols, copiado);
                    // The goal has already run to its end; its solutions are brought back to m_
                    // one at a time, each undone before the next so that they stay independent.
                    for (Termo sol : sols) {
                        const Monte::Marca m2 = m_.marca();
                        const Termo volta = solucoes_.copiaPara(sol, m_);
                        if (resumida ? tomaResumo(elemento, volta, s.fim)
                                     : m_.unifica(elemento, volta))
                            adiciona(ch, estado, antes);
                        m_.desfaz(m2);
                    }
                    break;
                }
                case TipoElemento::nega:
                    // A negation binds nothing, so the state is kept as it was, with the count
                    // unchanged.
                    if (!algumPrefixo(regra.negadas[el], chart_.simbolos[alt.simbolo].inicio,
                                      elemento))
                        adiciona(ch, estado, antes);
                    break;
            }
            m_.desfaz(marca);
        }
    }
    return guarda(e, ch.base);
}

// Computed once and then remembered, whatever the outcome. An error leaves a zero count with erro_
// set, so callers must look at erro() before they take zero to mean no parse.
const Contagem& AvaliacaoProlog::total() {
    if (contado_) return total_;
    contado_ = true;
    if (chart_.raiz < 0) return total_;
    // The search settles short sentences and keeps their trees; the tables below are for those
    // where it gave up.
    if (contaPelaBusca()) return total_;
    try {
        const Intervalo rs = doSimbolo(chart_.raiz, chamadaDoInicio());
        for (uint32_t k = rs.de; k < rs.ate; ++k) soma(total_, respostas_[k].contagem);
    } catch (const Falhou&) {
        total_ = {};
    } catch (const Demais&) {
        erro_ = g_.arquivo + ": " +
                deUtf8(
                    "a frase tem mais de 2000000 respostas distintas (os argumentos distinguem "
                    "cada análise); a contagem parou");
        total_ = {};
    } catch (const prolog::ErroCiclico&) {
        erro_ = g_.arquivo + ": " + deUtf8("um termo cíclico não pode ser comparado nem copiado");
        total_ = {};
    }
    // A cycle matters only if some parse exists: with no answer at the root the count stays zero,
    // however many cycles were met.
    if (ciclo_ && (total_.infinita || total_.valor > 0)) total_.infinita = true;
    return total_;
}

// A term that is neither an atom nor a compound, such as an unbound variable, has no name and
// gives the empty string.
std::string AvaliacaoProlog::nomeDe(Termo t) const {
    t = m_.desreferencia(t);
    prolog::Atomo nome;
    uint32_t aridade;
    if (!m_.indicador(t, nome, aridade)) return {};
    return deUtf8(atomos_.nome(nome));
}

// The search keeps its frames here rather than on the machine's stack, which a long
// derivation's would outgrow: a call (chamada) tries its category's rules that end at one of its
// ends, in file order; a step (passo) takes the element of the rule after an item and goes on at
// the items it leads to; an end (fecha) hands a call's end to what follows it, the call no
// longer under way meanwhile. Each frame says what it does when the one above it returns; a
// search its visitor stops ends at once.
void AvaliacaoProlog::chama(int32_t categoria, int32_t inicio, int32_t finsDe, int32_t finsAte,
                            Termo chamada, int32_t pai, int32_t k) {
    QuadroBusca q;
    q.tipo = QuadroBusca::chamada;
    q.c.categoria = categoria;
    q.c.inicio = inicio;
    q.c.finsDe = finsDe;
    q.c.finsAte = finsAte;
    q.c.termo = chamada;
    // -1 says that the call holds no slice of opcoes_, alvos_ or arestas_ yet, so retorna must not
    // cut them. The ends are a slice of fins_ that belongs to the step, or to busca, that made the
    // call.
    q.c.opcoesDe = -1;
    q.pai = pai;
    q.k = k;
    quadros_.push_back(q);
}

// The new step goes on with the same use of the rule: the state, the mother's node, the slices of
// targets and edges, and the call k all come from de. They are copied before the push, since de
// may itself lie in quadros_.
void AvaliacaoProlog::passo(int32_t regra, int32_t x, const QuadroBusca& de) {
    QuadroBusca q;
    q.tipo = QuadroBusca::passo;
    q.regra = regra;
    q.p = {};
    q.p.filhosDe = q.p.solsDe = -1;
    q.p.x = x;
    q.p.estado = de.p.estado;
    q.pai = de.pai;
    q.alvosDe = de.alvosDe;
    q.alvosAte = de.alvosAte;
    q.arestasDe = de.arestasDe;
    q.arestasAte = de.arestasAte;
    q.k = de.k;
    quadros_.push_back(q);
}

// Pops the top frame and cuts the shared stacks back to where its slices began. That works only
// because frames return in the reverse order of their making: what lies above the slices belonged
// to frames already gone.
void AvaliacaoProlog::retorna() {
    const QuadroBusca& q = quadros_.back();
    if (q.tipo == QuadroBusca::chamada && q.c.opcoesDe >= 0) {
        opcoes_.resize(static_cast<size_t>(q.c.opcoesDe));
        alvos_.resize(static_cast<size_t>(q.alvosDe));
        arestas_.resize(static_cast<size_t>(q.arestasDe));
    }
    if (q.tipo == QuadroBusca::passo) {
        if (q.p.filhosDe >= 0) {
            fins_.resize(static_cast<size_t>(q.p.filhosDe));
            depois_.resize(static_cast<size_t>(q.p.depoisDe));
        }
        if (q.p.solsDe >= 0) sols_.resize(static_cast<size_t>(q.p.solsDe));
    }
    quadros_.pop_back();
}

// Runs the machine until no frame is left, or returns false once solucao does. fase is where a
// frame resumes. For a call: 0 first visit, 1 next rule, 2 a phrase rule's derivations returned, 3
// next end of a lexical rule, 4 that end returned. fase is set before anything is pushed, because
// the new frames run to their return before this one is seen again.
bool AvaliacaoProlog::percorre(RefFuncao<bool()> solucao) {
    // A call under way, as its start's list holds it.
    const auto ativo = [](const QuadroBusca& q) {
        return Ativo{q.c.categoria, q.c.finsDe, q.c.finsAte};
    };
    // The rule group of call q is done with: its node and bindings undone, the next group next.
    const auto fimDoGrupo = [&](QuadroBusca& q) {
        nos_.resize(q.c.nosAntes);
        m_.desfaz(q.marca);
        q.c.i = q.c.j;
        q.fase = 1;
    };
    // What follows call c once it ends at fim: the root's visitor, or the step after the
    // daughter it is. False when the search stops.
    const auto continua = [&](int32_t c, int32_t fim) {
        const int32_t k = quadros_[c].k;
        // k is the step that asked for the call, or -1 for the root, whose end completes a
        // derivation. If the step has no item for this end, nothing is pushed and true means that
        // the search goes on.
        if (k < 0) return solucao();
        const QuadroBusca& p = quadros_[k];
        for (int32_t d = p.p.depoisDe; d < p.p.depoisAte; ++d)
            if (depois_[d].first == fim) {
                passo(p.regra, depois_[d].second, p);
                return true;
            }
        return true;
    };
    // Call c ends at fim: it is no longer under way while what follows it runs.
    const auto fecha = [&](int32_t c, int32_t fim) {
        const QuadroBusca& chamada = quadros_[c];
        if (!rp_.regras[chamada.regra].auxiliar) nos_[chamada.c.eu].fim = fim;
        // The call's own entry is the last one for its start: calls begun there after it have
        // already been closed in the same way, or have returned.
        ativosEm_[chamada.c.inicio].pop_back();
        QuadroBusca f;
        f.tipo = QuadroBusca::fecha;
        f.k = c;
        quadros_.push_back(f);
        const size_t antes = quadros_.size();
        if (!continua(c, fim)) return false;
        if (quadros_.size() == antes) {  // nothing follows here
            ativosEm_[quadros_[c].c.inicio].push_back(ativo(quadros_[c]));
            quadros_.pop_back();
        }
        return true;
    };
    while (!quadros_.empty()) {
        const auto c = static_cast<int32_t>(quadros_.size() - 1);
        QuadroBusca& q = quadros_.back();
        // What followed the call's end is exhausted. The call is put back among those under way,
        // since it is about to look for another derivation.
        if (q.tipo == QuadroBusca::fecha) {
            ativosEm_[quadros_[q.k].c.inicio].push_back(ativo(quadros_[q.k]));
            quadros_.pop_back();
            continue;
        }
        if (q.tipo == QuadroBusca::passo) {
            if (!anda(c, q, fecha)) return false;
            continue;
        }
        // A call.
        if (q.fase == 0) {
            // A negative passosBusca_ means no bound. Otherwise each call costs one step, and the
            // throw unwinds to contaPelaBusca.
            if (passosBusca_ >= 0 && --passosBusca_ < 0) throw Excedeu{};
            // A call that meets itself unchanged below itself would take a cycle of the
            // forest again.
            bool repete = false;
            for (const Ativo& at : ativosEm_[q.c.inicio])
                if (at.categoria == q.c.categoria && at.ate - at.de == q.c.finsAte - q.c.finsDe &&
                    std::equal(fins_.begin() + at.de, fins_.begin() + at.ate,
                               fins_.begin() + q.c.finsDe)) {
                    repete = true;
                    break;
                }
            if (repete) {
                // Noted because the trees found may then not be all of them: contaPelaBusca leaves
                // such a sentence to the tables.
                recusou_ = true;
                retorna();
                continue;
            }
            ativosEm_[q.c.inicio].push_back(ativo(q));
            // The rules of the category that end at one of its ends, in the file's order: a
            // lexical rule alone, a phrase rule with the completed items it may reach.
            q.c.opcoesDe = static_cast<int32_t>(opcoes_.size());
            // The second number tells the two kinds apart: x, from 0 up, is a completed item, and
            // -1 - s, below zero, a lexical rule's symbol node. Symbol 0 is stored as -1 and
            // symbol 7 as -8.
            for (int32_t f = q.c.finsDe; f < q.c.finsAte; ++f) {
                const int32_t s = chart_.simboloEm(q.c.categoria, q.c.inicio, fins_[f]);
                if (s < 0) continue;
                for (int32_t r : chart_.simbolos[s].lexicais) opcoes_.emplace_back(r, -1 - s);
                for (int32_t x : chart_.simbolos[s].itens)
                    opcoes_.emplace_back(chart_.itens[x].regra, x);
            }
            // Besides giving the file's order, sorting brings together the options that one rule
            // has at different ends; the scan for a group below counts on finding them side by
            // side.
            std::stable_sort(opcoes_.begin() + q.c.opcoesDe, opcoes_.end(),
                             [this](const auto& a, const auto& b) {
                                 return ordemDe(a.first) < ordemDe(b.first);
                             });
            q.c.opcoesAte = static_cast<int32_t>(opcoes_.size());
            q.alvosDe = q.alvosAte = static_cast<int32_t>(alvos_.size());
            q.arestasDe = q.arestasAte = static_cast<int32_t>(arestas_.size());
            q.c.i = q.c.opcoesDe;
            q.fase = 1;
        } else if (q.fase == 2) {
            fimDoGrupo(q);  // the rule's derivations returned
        } else if (q.fase == 4) {
            // A lexical rule's end returned.
            if (q.folha) nos_.pop_back();
            // Only the word's binding is undone; the head's, made at q.marca, still serves the
            // rule's other ends.
            m_.desfaz(q.c.marcaPalavra);
            ++q.c.o;
            q.fase = 3;
        }
        bool desceu = false;
        while (!desceu) {
            if (q.fase == 3) {
                const RegraProlog& rp = rp_.regras[q.regra];
                for (; q.c.o < q.c.j; ++q.c.o) {
                    const int32_t s = -1 - opcoes_[q.c.o].second;
                    const int32_t fim = chart_.simbolos[s].fim;
                    q.c.marcaPalavra = m_.marca();
                    q.folha = false;
                    if (!rp.elementos.empty()) {
                        if (!m_.unifica(m_.argumento(q.c.rho, 1), palavras_[q.c.inicio])) {
                            m_.desfaz(q.c.marcaPalavra);
                            continue;
                        }
                        // An alternative's word belongs to the node above, as a leaf.
                        if (rp.auxiliar) {
                            nos_.push_back(
                                {m_.argumento(q.c.rho, 1), 0, q.pai, q.c.inicio, fim, true, false});
                            q.folha = true;
                        }
                    }
                    q.fase = 4;
                    // If nothing follows the end, fecha returns with this frame still on top; the
                    // outer loop then meets it in phase 4 and moves on to the next option, just as
                    // it would after deeper frames return.
                    if (!fecha(c, fim)) return false;
                    desceu = true;
                    break;
                }
                if (desceu) break;
                fimDoGrupo(q);
            }
            if (q.c.i >= q.c.opcoesAte) {
                // No rule is left: the call stops being under way and its slices are dropped.
                ativosEm_[q.c.inicio].pop_back();
                retorna();
                break;
            }
            const int32_t regra = opcoes_[q.c.i].first;
            q.c.j = q.c.i;
            while (q.c.j < q.c.opcoesAte && opcoes_[q.c.j].first == regra) ++q.c.j;
            q.regra = regra;
            const RegraProlog& rp = rp_.regras[regra];
            q.marca = m_.marca();
            q.c.rho = renomeia(regra);
            q.c.nosAntes = nos_.size();
            // A head that does not fit the call discards the whole group, whatever its ends.
            if (!m_.unifica(m_.argumento(q.c.rho, 0), q.c.termo)) {
                fimDoGrupo(q);
                continue;
            }
            // An auxiliary category has no node in the tree: what its body builds hangs from the
            // mother of the call.
            q.c.eu = q.pai;
            if (!rp.auxiliar) {
                q.c.eu = static_cast<int32_t>(nos_.size());
                // The node goes in before its daughters, which keeps nos_ in preorder. Its end is
                // not known yet, so the start fills the place until fecha writes the real one.
                nos_.push_back({m_.argumento(q.c.rho, 0), regra, q.pai, q.c.inicio, q.c.inicio,
                                false, g_.regras[regra].lexical});
            }
            if (g_.regras[regra].lexical) {
                q.c.o = q.c.i;
                q.fase = 3;
                continue;
            }
            // The items that lead to one of the completed ones, and the steps between them,
            // sorted by the item they leave.
            alvos_.resize(static_cast<size_t>(q.alvosDe));
            arestas_.resize(static_cast<size_t>(q.arestasDe));
            vistos_.clear();
            pilhaItens_.clear();
            // Walks back from the completed items to the one with the dot at 0, noting each step
            // as an edge. Going forward along these edges alone, the search does not enter items
            // that cannot finish the rule at a wanted end.
            for (int32_t o = q.c.i; o < q.c.j; ++o) {
                alvos_.push_back(opcoes_[o].second);
                pilhaItens_.push_back(opcoes_[o].second);
            }
            int32_t zero = -1;
            while (!pilhaItens_.empty()) {
                const int32_t y = pilhaItens_.back();
                pilhaItens_.pop_back();
                if (std::find(vistos_.begin(), vistos_.end(), y) != vistos_.end()) continue;
                vistos_.push_back(y);
                if (chart_.itens[y].ponto == 0) zero = y;
                for (const Alternativa& alt : chart_.itens[y].alternativas) {
                    arestas_.push_back({alt.anterior, y, alt.simbolo});
                    pilhaItens_.push_back(alt.anterior);
                }
            }
            // Sorted so that anda can find the edges leaving an item with a binary search.
            std::stable_sort(arestas_.begin() + q.arestasDe, arestas_.end());
            q.alvosAte = static_cast<int32_t>(alvos_.size());
            q.arestasAte = static_cast<int32_t>(arestas_.size());
            if (zero < 0) {
                fimDoGrupo(q);
                continue;
            }
            q.fase = 2;
            // Never pushed: it only carries to passo the values that a step would inherit from the
            // step before it.
            QuadroBusca inicio;
            inicio.p = {};
            inicio.p.estado = q.c.rho;
            inicio.pai = q.c.eu;
            inicio.alvosDe = q.alvosDe;
            inicio.alvosAte = q.alvosAte;
            inicio.arestasDe = q.arestasDe;
            inicio.arestasAte = q.arestasAte;
            inicio.k = c;
            passo(regra, zero, inicio);
            desceu = true;
        }
    }
    return true;
}

// Advances one step of a rule by the element after the dot. Phase 0 closes the call if the item is
// a target, or else sets up the element; 2, 3 and 4 try the edges of a word, a negation or a goal.
// Phases 1, 5, 6 and 7 are the returns from what was pushed: they undo it and go on. A step that
// runs out of edges pops itself, and the result is false only when the search is to stop.
template <class Fecha>
bool AvaliacaoProlog::anda(int32_t c, QuadroBusca& q, Fecha& fecha) {
    const NoItem& item = chart_.itens[q.p.x];
    const RegraProlog& rp = rp_.regras[q.regra];
    if (q.fase == 0) {
        if (std::find(alvos_.begin() + q.alvosDe, alvos_.begin() + q.alvosAte, q.p.x) !=
            alvos_.begin() + q.alvosAte) {
            // The rule's last item: its call ends here, as this step would.
            const int32_t chamada = q.k;
            // The step leaves before the call is closed, so its call number is saved first; q is
            // not to be read after this.
            retorna();
            return fecha(chamada, item.fim);
        }
        // The edges compare by the item they leave, so the zeros in the key do not matter.
        const auto [de, ate] = std::equal_range(
            arestas_.begin() + q.arestasDe, arestas_.begin() + q.arestasAte, Aresta{q.p.x, 0, 0});
        if (de == ate) {
            retorna();
            return true;
        }
        q.p.de = static_cast<int32_t>(de - arestas_.begin());
        q.p.ate = static_cast<int32_t>(ate - arestas_.begin());
        q.p.a = q.p.de;
        const auto e = static_cast<uint32_t>(item.ponto);
        // Argument 0 is the head, so the element at index e is argument e + 1.
        q.p.elemento = m_.argumento(q.p.estado, e + 1);
        switch (rp.elementos[e]) {
            case TipoElemento::chamada: {
                q.p.filhosDe = static_cast<int32_t>(fins_.size());
                q.p.depoisDe = static_cast<int32_t>(depois_.size());
                int32_t categoria = -1;
                // The daughter is called once with all the ends the edges allow, not once per end.
                // Its rules are then tried in file order over all ends together, as Prolog would
                // try them. depois_ records the item to go on at for each end.
                for (auto a = de; a != ate; ++a) {
                    categoria = chart_.simbolos[a->simbolo].categoria;
                    const int32_t fim = chart_.simbolos[a->simbolo].fim;
                    if (std::find(fins_.begin() + q.p.filhosDe, fins_.end(), fim) == fins_.end()) {
                        fins_.push_back(fim);
                        depois_.emplace_back(fim, a->para);
                    }
                }
                // Kept sorted so that percorre can compare two calls' ends element by element when
                // it looks for a repeated call.
                std::sort(fins_.begin() + q.p.filhosDe, fins_.end());
                q.p.depoisAte = static_cast<int32_t>(depois_.size());
                q.fase = 1;
                // c, this step's place in quadros_, lets the daughter's end find its way back to
                // depois_.
                chama(categoria, item.fim, q.p.filhosDe, static_cast<int32_t>(fins_.size()),
                      q.p.elemento, q.pai, c);
                return true;
            }
            case TipoElemento::palavra:
                q.fase = 2;
                break;
            case TipoElemento::nega:
                // Something the negation forbids begins here, so the step ends without following
                // its edges. The message is built only if this lies further in than the failure
                // already noted.
                if (algumPrefixo(rp.negadas[e], item.fim, q.p.elemento)) {
                    if (!gerando_ && posicaoFalha_ < item.fim)
                        anotaFalha(q.regra, item.fim,
                                   deUtf8("o que \\+ nega tem análise a partir da palavra ") +
                                       std::to_string(item.fim + 1));
                    retorna();
                    return true;
                }
                q.fase = 3;
                break;
            case TipoElemento::meta:
            case TipoElemento::clausulas: {
                solucoesMeta_.clear();
                const bool clausulas = rp.elementos[e] == TipoElemento::clausulas;
                // A nonterminal written as clauses: its goal from the words here on, each
                // solution then taken where the words it leaves begin.
                std::function<Termo()> copiado;
                // Only the starting list is fixed, because the edges may lead to several ends;
                // which one a solution fits is checked in phase 4.
                if (clausulas) unificaListas(q.p.elemento, item.fim, -1);
                if (clausulas && !gerando_) copiado = [&] { return resumo(q.p.elemento); };
                solucoes(q.p.elemento, q.regra, solucoesMeta_, copiado);
                if (solucoesMeta_.empty() && !gerando_ && posicaoFalha_ < item.fim)
                    anotaFalha(q.regra, item.fim,
                               clausulas ? escreve(semListas(q.p.elemento)) +
                                               deUtf8(" não analisa as palavras a partir da ") +
                                               std::to_string(item.fim + 1)
                                         : deUtf8("a meta {") + escreve(q.p.elemento) + "} falhou");
                // solucoesMeta_ is scratch space that the next goal clears, so the solutions are
                // moved to this step's own slice of sols_, which lasts until it returns.
                q.p.solsDe = static_cast<int32_t>(sols_.size());
                sols_.insert(sols_.end(), solucoesMeta_.begin(), solucoesMeta_.end());
                q.p.solsAte = static_cast<int32_t>(sols_.size());
                q.p.sol = q.p.solsDe;
                q.fase = 4;
                break;
            }
        }
    } else if (q.fase == 1) {  // the daughter's call returned
        retorna();
        return true;
    } else if (q.fase == 5) {  // a word's step returned
        // The leaf and the binding go before the next edge is tried, in phase 2 again.
        nos_.pop_back();
        m_.desfaz(q.marca);
        ++q.p.a;
        q.fase = 2;
    } else if (q.fase == 6) {  // a step past \+ returned
        ++q.p.a;
        q.fase = 3;
    } else if (q.fase == 7) {  // a solution's step returned
        // Cut back to the saved size instead of popped once: a nonterminal written as clauses adds
        // its own node and one per word, a plain goal adds none.
        nos_.resize(q.p.nosAntes);
        m_.desfaz(q.marca);
        ++q.p.a;
        q.fase = 4;
    }
    if (q.fase == 2) {
        for (; q.p.a < q.p.ate; ++q.p.a) {
            q.marca = m_.marca();
            // An edge over a word needs that word to fit the element. The leaf takes the element's
            // term, and hangs from the rule's node.
            if (m_.unifica(q.p.elemento, palavras_[item.fim])) {
                nos_.push_back({q.p.elemento, 0, q.pai, item.fim, item.fim + 1, true, false});
                q.fase = 5;
                passo(q.regra, arestas_[q.p.a].para, q);
                return true;
            }
            m_.desfaz(q.marca);
            // The message is made only for a failure further in than any before.
            if (!gerando_ && posicaoFalha_ < item.fim)
                anotaFalha(q.regra, item.fim,
                           "a palavra " + std::to_string(item.fim + 1) + ", \"" +
                               textos_[item.fim] + "\", não casa com " + escreve(q.p.elemento));
        }
    } else if (q.fase == 3) {
        // No binding and no node to undo here: the negation has held, and only the edges remain.
        if (q.p.a < q.p.ate) {
            q.fase = 6;
            passo(q.regra, arestas_[q.p.a].para, q);
            return true;
        }
    } else if (q.fase == 4) {
        // Solutions in the outer loop and edges in the inner one, so the trees come out in the
        // order in which the goal gave its solutions.
        while (q.p.sol < q.p.solsAte) {
            if (q.p.a >= q.p.ate) {
                q.p.a = q.p.de;
                ++q.p.sol;
                continue;
            }
            q.marca = m_.marca();
            q.p.nosAntes = static_cast<uint32_t>(nos_.size());
            const Termo volta = solucoes_.copiaPara(sols_[q.p.sol], m_);
            if (rp.elementos[static_cast<size_t>(item.ponto)] != TipoElemento::clausulas) {
                if (m_.unifica(q.p.elemento, volta)) {
                    q.fase = 7;
                    passo(q.regra, arestas_[q.p.a].para, q);
                    return true;
                }
            } else {
                // Taken here when the words it leaves are the ones after this end.
                const NoSimbolo& s = chart_.simbolos[arestas_[q.p.a].simbolo];
                if (gerando_
                        ? m_.unifica(q.p.elemento, volta) && unificaListas(q.p.elemento, -1, s.fim)
                        : tomaResumo(q.p.elemento, volta, s.fim)) {
                    // A node of its own for the nonterminal, with rule -1 as no grammar rule built
                    // it, and a leaf below it for each word it covers.
                    const auto no = static_cast<int32_t>(nos_.size());
                    nos_.push_back(
                        {semListas(q.p.elemento), -1, q.pai, s.inicio, s.fim, false, false});
                    for (int32_t w = s.inicio; w < s.fim; ++w)
                        nos_.push_back({palavras_[w], 0, no, w, w + 1, true, false});
                    q.fase = 7;
                    passo(q.regra, arestas_[q.p.a].para, q);
                    return true;
                }
            }
            m_.desfaz(q.marca);
            ++q.p.a;
        }
    }
    retorna();
    return true;
}

// The last two arguments of such a goal are the words from its start and those after its end. A
// negative position leaves that list alone. Bindings made before a failure remain, so the caller
// has to hold a mark.
bool AvaliacaoProlog::unificaListas(Termo meta, int32_t de, int32_t ate) {
    meta = m_.desreferencia(meta);
    const uint32_t n = atomos_.aridadeDe(m_.functorDe(meta)) - 2;
    return (de < 0 || m_.unifica(m_.argumento(meta, n), lista_.cauda(de))) &&
           (ate < 0 || m_.unifica(m_.argumento(meta, n + 1), lista_.cauda(ate)));
}

// A short form of a solution that spares copying the word list each time. For p(A, L0, L) with L
// at position 3 it is $s(A, 3, []). A remainder that is not one of the sentence's tails is stored
// as -1 followed by the remainder itself.
Termo AvaliacaoProlog::resumo(Termo meta) {
    meta = m_.desreferencia(meta);
    const uint32_t n = atomos_.aridadeDe(m_.functorDe(meta)) - 2;
    const Termo r = m_.estrutura(atomos_.functor(aResumo_, n + 2));
    for (uint32_t k = 0; k < n; ++k) m_.argumento(r, k) = m_.argumento(meta, k);
    const int32_t fim = lista_.posicao(m_, m_.argumento(meta, n + 1));
    m_.argumento(r, n) = Monte::pequeno(fim);
    m_.argumento(r, n + 1) = fim >= 0 ? Monte::atomo(prolog::aNil) : m_.argumento(meta, n + 1);
    return r;
}

// The reverse of resumo, for an end already chosen. A known position must equal fim: a summary
// holding 3 is refused at 4 before its arguments are unified. With -1, the stored remainder has to
// unify with the words after fim. Undoing is the caller's task, as in unificaListas.
bool AvaliacaoProlog::tomaResumo(Termo meta, Termo r, int32_t fim) {
    meta = m_.desreferencia(meta);
    r = m_.desreferencia(r);
    const uint32_t n = atomos_.aridadeDe(m_.functorDe(meta)) - 2;
    const int64_t seu = Monte::valorPequeno(m_.desreferencia(m_.argumento(r, n)));
    if (seu >= 0 && seu != fim) return false;
    for (uint32_t k = 0; k < n; ++k)
        if (!m_.unifica(m_.argumento(meta, k), m_.argumento(r, k))) return false;
    if (seu >= 0) return m_.unifica(m_.argumento(meta, n + 1), lista_.cauda(fim));
    return m_.unifica(m_.argumento(meta, n + 1), m_.argumento(r, n + 1)) &&
           m_.unifica(m_.argumento(meta, n + 1), lista_.cauda(fim));
}

// The goal as the grammar writes the nonterminal, for labels and messages: p(A, L0, L) becomes
// p(A), and one with no other argument becomes a plain atom.
Termo AvaliacaoProlog::semListas(Termo meta) {
    meta = m_.desreferencia(meta);
    const prolog::Functor f = m_.functorDe(meta);
    const uint32_t n = atomos_.aridadeDe(f) - 2;
    if (n == 0) return Monte::atomo(atomos_.nomeDe(f));
    const Termo t = m_.estrutura(atomos_.functor(atomos_.nomeDe(f), n));
    for (uint32_t k = 0; k < n; ++k) m_.argumento(t, k) = m_.argumento(meta, k);
    return t;
}

std::string AvaliacaoProlog::escreve(Termo t) const {
    // For messages: a term past a few hundred bytes is cut short.
    return deUtf8(prolog::escreveTermo(m_, rp_.programa.operadores, t, {.maximo = 400}));
}

void AvaliacaoProlog::anotaFalha(int32_t regra, int32_t posicao, const std::string& texto) {
    // The failure met furthest into the sentence is the likeliest slip; the first, among equals.
    if (posicaoFalha_ >= posicao) return;
    posicaoFalha_ = posicao;
    const int32_t daRegra = rp_.regras[regra].daRegra >= 0 ? rp_.regras[regra].daRegra : regra;
    const RegraFrases& r = g_.regras[daRegra];
    falha_ = g_.arquivo + ":" + std::to_string(r.cabeca.onde.linha) + ": " + texto + ", na regra " +
             g_.textoDaRegra(r);
}

// Size of a term, capped at limite: f(T, T) with T = g(b) is 1 + 2 + 2 = 5, though T is walked
// once. The term must be acyclic, which contaPelaBusca checks before it calls monta. tamanhos is
// keyed by the term's word on m_, so it serves only until the heap is undone.
size_t AvaliacaoProlog::celulas(Termo t, size_t limite, TamanhosTermos& tamanhos) const {
    // Each compound's size once, from its arguments' (a tree's labels share their subterms),
    // up to a cap past any limit asked: shared subterms count once for every place they take.
    static constexpr size_t teto = 1'000'001;
    const auto soma = [](size_t a, size_t b) { return std::min(a + b, teto); };
    struct Passo {
        Termo s;
        uint32_t proximo;
        size_t total;
    };
    t = m_.desreferencia(t);
    if (t.etiqueta() != Etiqueta::estrutura) return std::min<size_t>(1, limite);
    if (const auto achado = tamanhos.find(t.v); achado != tamanhos.end())
        return std::min(achado->second, limite);
    std::vector<Passo> pilha{{t, 0, 1}};
    size_t total = 0;
    while (!pilha.empty()) {
        Passo& p = pilha.back();
        if (p.proximo < atomos_.aridadeDe(m_.functorDe(p.s))) {
            // proximo moves on before anything is pushed: p is a reference into pilha, which a
            // push may move, and the size of the argument is added when its own entry is popped.
            const Termo a = m_.desreferencia(m_.argumento(p.s, p.proximo++));
            if (a.etiqueta() != Etiqueta::estrutura) {
                p.total = soma(p.total, 1);
            } else if (const auto achado = tamanhos.find(a.v); achado != tamanhos.end()) {
                p.total = soma(p.total, achado->second);
            } else {
                pilha.push_back({a, 0, 1});
            }
            continue;
        }
        total = p.total;
        tamanhos.emplace(p.s.v, total);
        pilha.pop_back();
        if (!pilha.empty()) pilha.back().total = soma(pilha.back().total, total);
    }
    return std::min(total, limite);
}

// Expects a dereferenced term. Anything that is not an operator with the arity it is used in has
// priority 0, and for one argument the prefix definition is preferred to the postfix.
int AvaliacaoProlog::prioridadeDe(Termo t) const {
    if (t.etiqueta() != Etiqueta::estrutura) return 0;
    const prolog::Functor f = m_.functorDe(t);
    const prolog::Atomo nome = atomos_.nomeDe(f);
    const prolog::Operadores& ops = rp_.programa.operadores;
    const prolog::Operadores::Definicao* d = nullptr;
    if (atomos_.aridadeDe(f) == 2) {
        d = ops.infixo(nome);
    } else if (atomos_.aridadeDe(f) == 1) {
        d = ops.prefixo(nome);
        if (d == nullptr) d = ops.posfixo(nome);
    }
    return d != nullptr ? d->prioridade : 0;
}

// Turns the nodes of the current derivation into a tree with the same indices. It reads the
// bindings on m_, so it works only inside a visitor of busca, before the search goes on. The names
// of the variables are shared by the whole tree, so that one variable reads the same in all its
// nodes.
Arvore AvaliacaoProlog::monta() const {
    size_t orcamento = 1'000'000;  // cells of the terms one tree's labels write
    Arvore a;
    a.nos.resize(nos_.size());
    prolog::NomesVariaveis nomes;
    // A node's arguments nest in its mother's: each is copied from where it was first written.
    prolog::EscritaPartilhada escrita(m_, rp_.programa.operadores, nomes);
    TamanhosTermos tamanhos;
    for (size_t k = 0; k < nos_.size(); ++k) {
        const NoParcial& p = nos_[k];
        NoArvore& no = a.nos[k];
        no.inicio = p.inicio;
        no.fim = p.fim;
        if (p.palavra) {
            no.ehPalavra = true;
            no.lexical = true;
            no.palavra = textos_[p.inicio];
        } else {
            Termo cabeca = m_.desreferencia(p.cabeca);
            // A nonterminal written as clauses has no grammar rule (0); a variant of a rule,
            // made for the words pushed back, is the rule of the file, and its words pending
            // are not the category's arguments.
            if (p.regra >= 0) {
                // A variant past the file's own rules is replaced by the rule it came from, and 1
                // is added as trees count rules from 1: index 4 shows as 5. Rule -1 skips this and
                // keeps 0.
                const int32_t daRegra = rp_.regras[p.regra].daRegra;
                no.regra =
                    (static_cast<size_t>(p.regra) >= g_.regrasDoArquivo && daRegra >= 0 ? daRegra
                                                                                        : p.regra) +
                    1;
                if (cabeca.etiqueta() == Etiqueta::estrutura && m_.functorDe(cabeca) == fPendentes_)
                    cabeca = m_.desreferencia(m_.argumento(cabeca, 0));
            }
            no.categoria = nomeDe(cabeca);
            if (cabeca.etiqueta() == Etiqueta::estrutura) {
                for (uint32_t i = 0; i < atomos_.aridadeDe(m_.functorDe(cabeca)); ++i) {
                    const Termo arg = m_.argumento(cabeca, i);
                    // Each node holds its subtree's term: on a long list built up in the
                    // arguments the labels grow with the square of the words. Past a bound
                    // for the whole tree an argument is written "...".
                    const size_t tamanho = celulas(arg, orcamento, tamanhos);
                    // Once one argument does not fit, the budget is zero and the later ones are
                    // "..." as well: with limit 0, celulas gives 0, which is not below it.
                    if (tamanho >= orcamento) {
                        orcamento = 0;
                        no.argumentos.emplace_back("...");
                        continue;
                    }
                    orcamento -= tamanho;
                    // As writeq writes it inside its compound: an operator term above 999
                    // ("a, b", "a :- b") in parentheses, lest it read as more arguments.
                    const bool entre = prioridadeDe(m_.desreferencia(arg)) > 999;
                    const std::string_view texto = escrita.escreve(arg, !entre);
                    no.argumentos.push_back(entre ? "(" + deUtf8(texto) + ")" : deUtf8(texto));
                }
            }
            if (p.lexical) {
                no.lexical = true;
                // A negative palavra is a rule with an empty body: the node stays lexical with an
                // empty word.
                if (g_.regras[p.regra].palavra >= 0) no.palavra = textos_[p.inicio];
            }
        }
        // A mother comes before her daughters in nos_, so her place exists, and going up through k
        // lists the daughters from left to right.
        if (p.pai >= 0) a.nos[p.pai].filhos.push_back(static_cast<int32_t>(k));
    }
    return a;
}

// Sets up the root call and runs the search, calling solucao once per derivation while its nodes
// and bindings are in place. It can be run again: the stacks start empty and m_ ends at its mark,
// whether the search finishes, is stopped or throws.
void AvaliacaoProlog::busca(RefFuncao<bool()> solucao) {
    if (chart_.raiz < 0 || !erro_.empty()) return;
    const int32_t c = chart_.preparada.inicial;
    const Monte::Marca marca = m_.marca();
    const Termo chamada = chamadaDoInicio();
    const auto n = static_cast<int32_t>(chart_.palavras.size());
    // By start: the calls under way there, none yet.
    ativosEm_.assign(static_cast<size_t>(n) + 1, {});
    auto limpa = [&] {
        nos_.clear();
        ativosEm_.clear();
        quadros_.libera();
        m_.desfaz(marca);
    };
    try {
        quadros_.clear();
        // The root may end only after the last word: fins_ holds just n, and the call below takes
        // the slice from 0 to 1.
        fins_.assign(1, n);
        opcoes_.clear();
        alvos_.clear();
        arestas_.clear();
        depois_.clear();
        sols_.clear();
        chama(c, 0, 0, 1, chamada, -1, -1);
        percorre(solucao);
    } catch (const Falhou&) {
    } catch (const prolog::ErroCiclico&) {
    } catch (...) {
        // What is not dealt with above, such as Excedeu, goes on to the caller, but only after the
        // nodes, frames and bindings are cleared.
        limpa();
        throw;
    }
    limpa();
}

namespace {

// "vp/2" out of existence_error(procedure,vp/2) as the solver writes it; empty for another.
std::string_view indicadorDesconhecido(std::string_view formal) {
    constexpr std::string_view inicio = "existence_error(procedure,";
    // The prefix ends in a comma, so a text that passes both tests has at least one character more
    // and the subtraction below cannot wrap.
    if (!formal.starts_with(inicio) || !formal.ends_with(')')) return {};
    return formal.substr(inicio.size(), formal.size() - inicio.size() - 1);
}

}  // namespace

// The start category with a fresh variable for each argument, or a bare atom if it has none. The
// term is built on m_, so callers that need it gone take their mark first.
Termo AvaliacaoProlog::chamadaDoInicio() {
    const int32_t c = chart_.preparada.inicial;
    const auto aridade = static_cast<uint32_t>(g_.categorias[c].aridade);
    const prolog::Atomo nome = atomos_.atomo(paraUtf8(g_.categorias[c].nome));
    if (aridade == 0) return Monte::atomo(nome);
    const Termo chamada = m_.estrutura(atomos_.functor(nome, aridade));
    for (uint32_t k = 0; k < aridade; ++k) m_.argumento(chamada, k) = m_.novaVariavel();
    return chamada;
}

// Runs the sentence through the solver, as Prolog would, to find errors that the chart's own order
// of work does not meet. The result is true only for such an error, with erro_ set; finishing or
// reaching a limit gives false. The callback asks for further solutions, because an error may come
// after the first parse.
bool AvaliacaoProlog::buscaComoProlog(long long passos) {
    if (gerando_ || !erro_.empty()) return false;
    const Monte::Marca marca = m_.marca();
    // phrase(Start, Words): the start's call with the sentence's list and [] after its own.
    Termo chamada;
    prolog::estendeComListas(m_, chamadaDoInicio(), m_.lista(palavras_), Monte::atomo(prolog::aNil),
                             chamada);
    if (!espaco_->busca) espaco_->busca = std::make_unique<prolog::Resolvedor>(rp_.programa, m_);
    prolog::Resolvedor& r = *espaco_->busca;
    // The solver stays with the space and may have served another sentence, so its state is
    // cleared and the limits are set again on each use.
    r.reinicia();
    r.limitePassos = passos;
    r.limiteMemoria = size_t{4} << 20;
    r.rastreiaClausulas = true;
    const prolog::Desfecho d = r.resolve(chamada, [] { return true; });
    m_.desfaz(marca);
    // A cyclic binding is the solver's refusal, not Prolog's error: Prolog goes on with it.
    if (d != prolog::Desfecho::erro || r.erro().formal == "cyclic_term") return false;

    std::string mensagem = r.erro().mensagem;
    if (mensagem.rfind("erro: ", 0) == 0) mensagem.erase(0, 6);
    // A nonterminal's call: named as the grammar names it, the predicate after it.
    if (const std::string_view ind = indicadorDesconhecido(r.erro().formal); !ind.empty()) {
        // Split at the last slash, as the name may contain one: 'a/b'/3 is the name 'a/b' with
        // arity 3.
        const size_t barra = ind.rfind('/');
        const int n = std::atoi(std::string(ind.substr(barra + 1)).c_str());
        const std::string_view escrito = ind.substr(0, barra);
        // A nonterminal's predicate has two more arguments, for the lists: np/4 is np//2. With
        // arity below 2 it cannot be one, and the solver's message stays as it is.
        for (size_t k = 0; n >= 2 && k < g_.categorias.size(); ++k) {
            const CategoriaFrases& cat = g_.categorias[k];
            if (cat.aridade != n - 2 || g_.ehAuxiliar(static_cast<int32_t>(k))) continue;
            std::string nomeEscrito;
            // The name is written with the same quoting that the error text uses, so that the two
            // can be compared as text.
            prolog::escreveAtomo(paraUtf8(cat.nome), nomeEscrito);
            if (nomeEscrito != escrito) continue;
            mensagem = "o não terminal " + nomeEscrito + "//" + std::to_string(n - 2) +
                       " não tem regra nem cláusula (procedimento desconhecido " +
                       std::string(ind) + ")";
            break;
        }
    }
    // The clause in which the error arose gives the line to show; ~0 stands for a clause that was
    // not read from the grammar's text.
    const uint32_t k = r.clausulaDoErro();
    const uint32_t lida =
        k == prolog::Resolvedor::semClausula ? ~uint32_t{0} : rp_.programa.clausulas[k].lida;
    if (lida == ~uint32_t{0}) {
        // The start itself, or a predicate of the system's library.
        erro_ = g_.arquivo + ": " + deUtf8(mensagem);
    } else {
        const prolog::ClausulaLida& cl = rp_.programa.lidas[lida];
        const prolog::Monte& pm = rp_.programa.monte;
        const Termo t = pm.desreferencia(cl.termo);
        // Decides only the wording: a clause whose main functor is the arrow is called a rule,
        // another a clause.
        const bool regra = t.etiqueta() == prolog::Etiqueta::estrutura &&
                           rp_.programa.atomos.nomeDe(pm.functorDe(t)) == prolog::aSeta;
        erro_ = g_.arquivo + ":" + std::to_string(cl.inicio.linha) + ": " + deUtf8(mensagem) +
                (regra ? ", na regra " : deUtf8(", na cláusula ")) +
                textoEntre(g_.texto, cl.inicio.deslocamento, cl.fim.deslocamento);
    }
    // A sentence with an error lists no trees, so the kept ones are dropped; arvores() then
    // reaches busca, which returns at once because erro_ is set.
    todasAchadas_ = false;
    todas_.clear();
    return true;
}

// Serves the trees kept by the count when they are complete. Otherwise it searches again and
// builds each tree just before handing it over, so that a visitor who stops early saves the rest
// of the work.
void AvaliacaoProlog::arvores(const std::function<bool(const Arvore&)>& visita) {
    if (todasAchadas_) {
        for (const Arvore& a : todas_)
            if (!visita(a)) return;
        return;
    }
    const auto arvore = [&] { return visita(monta()); };
    busca(arvore);
}

// Reads a sentence out of each derivation: the rules have bound the word variables, and each must
// have become an atom. A derivation with any other value there is passed over, with a warning if
// the word is still unbound.
void AvaliacaoProlog::frases(const std::function<bool(const std::vector<std::string>&)>& visita) {
    std::vector<std::string> palavras;
    const auto frase = [&] {
        palavras.clear();
        for (size_t k = 0; k < palavras_.size(); ++k) {
            const Termo w = m_.desreferencia(palavras_[k]);
            if (w.etiqueta() == Etiqueta::atomo) {
                palavras.push_back(deUtf8(atomos_.nome(static_cast<prolog::Atomo>(w.carga()))));
                continue;
            }
            // The rule whose word it is: the leaf's node, or the node that took it (a
            // nonterminal written as clauses is no rule's: the rule above it).
            int32_t regra = 0;
            // The last match wins, and as nos_ is in preorder that is the deepest node over the
            // word that a grammar rule built.
            for (const NoParcial& no : nos_)
                if (no.inicio <= static_cast<int32_t>(k) && static_cast<int32_t>(k) < no.fim &&
                    !no.palavra && no.regra >= 0)
                    regra = no.regra;
            if (w.etiqueta() == Etiqueta::ref)
                avisa(regra, deUtf8("uma palavra fica sem valor (nada a liga na geração)"));
            return true;  // no sentence of words: the next derivation
        }
        return visita(palavras);
    };
    busca(frase);
}

// A key that orders derivations as the file's rules would, read from the frames standing at the
// moment of a solution, so it must be called inside the visitor. Each call gives its rule's order
// with the variant bits shifted out, so variants of one rule tie there; each goal gives the
// position of its solution.
std::vector<int64_t> AvaliacaoProlog::chaveDaDerivacao() const {
    std::vector<int64_t> chave;
    for (size_t k = 0; k < quadros_.size(); ++k) {
        const QuadroBusca& q = quadros_[k];
        if (q.tipo == QuadroBusca::chamada && q.regra >= 0)
            chave.push_back(ordemDe(q.regra) >> RegraProlog::bitsDaVariante);
        else if (q.tipo == QuadroBusca::passo && (q.fase == 4 || q.fase == 7))
            chave.push_back(q.p.sol);
    }
    return chave;
}

bool AvaliacaoProlog::contaPelaBusca() {
    // Most sentences have a few trees: listing them all costs less than keeping every call's
    // answers. The search is cut where it would take long or where the forest has a cycle,
    // which the count sees and the search only refuses.
    constexpr size_t maisArvores = 64;
    // The bound grows with the forest: 100 nodes allow 16 * 100 + 4096 = 5696 calls.
    passosBusca_ = 16 * static_cast<long long>(chart_.itens.size() + chart_.simbolos.size()) + 4096;
    recusou_ = false;
    std::vector<Arvore> achadas;
    std::vector<std::vector<int64_t>> chaves;  // by tree, with pushback's variants
    const bool comVariantes = !g_.variantes.empty();
    size_t contadas = 0;
    bool cheio = false, ciclico = false;
    try {
        // The trees are kept for the listing that follows, while they are small.
        size_t nos = 0;
        std::vector<Termo> cabecas;
        const auto guarda = [&] {
            // A cyclic term is left to the count, which refuses it naming the rule that made it.
            cabecas.clear();
            for (const NoParcial& no : nos_)
                if (!no.palavra) cabecas.push_back(no.cabeca);
            if (!m_.saoAciclicos(cabecas)) {
                ciclico = true;
                return false;
            }
            ++contadas;
            nos += nos_.size();
            // Trees are kept until their nodes together pass 20000. The second test lets a tree in
            // only if all those before it were kept, so the list never has a gap.
            if (nos <= 20000 && achadas.size() + 1 == contadas) {
                achadas.push_back(monta());
                if (comVariantes) chaves.push_back(chaveDaDerivacao());
            }
            // Set by tree 65: up to 64 are counted here, and beyond that the tables take over.
            cheio = contadas > maisArvores;
            return !cheio;
        };
        busca(guarda);
    } catch (const Excedeu&) {
        cheio = true;
    }
    // Removes the bound, so that later searches that list trees or sentences run without it.
    passosBusca_ = -1;
    // True here means settled and not parsed: a goal's error is final, total_ is still zero, and
    // counting again would only meet it a second time.
    if (!erro_.empty()) return true;
    if (cheio || recusou_ || ciclico) return false;
    total_.valor = static_cast<unsigned>(contadas);
    todasAchadas_ = achadas.size() == contadas;
    // Variants of one rule are separate rules to the search, so its order can differ from the
    // file's. The keys put that right, and the stable sort leaves trees with equal keys in the
    // order found.
    if (todasAchadas_ && comVariantes) {
        std::vector<size_t> ordem(achadas.size());
        for (size_t k = 0; k < ordem.size(); ++k) ordem[k] = k;
        std::stable_sort(ordem.begin(), ordem.end(),
                         [&](size_t a, size_t b) { return chaves[a] < chaves[b]; });
        todas_.clear();
        for (size_t k : ordem) todas_.push_back(std::move(achadas[k]));
    } else if (todasAchadas_) {
        todas_ = std::move(achadas);
    }
    return true;
}
