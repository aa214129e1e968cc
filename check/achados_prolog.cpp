#include "check/achados_prolog.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/cp1252.h"
#include "prolog/escrita.h"

namespace {

using prolog::Atomo;
using prolog::Etiqueta;
using prolog::Termo;

uint64_t chave(Atomo nome, uint32_t aridade) {
    return uint64_t{nome} << 32 | aridade;
}

// A clause's named variables by their cells: the number of each in the clause's names, from 0.
// Sorted, so a clause of a great many variables costs no more than a search per occurrence.
class IndiceNomes {
public:
    IndiceNomes(const prolog::Programa& p, const prolog::ClausulaLida& c) {
        for (uint32_t k = c.nomesInicio; k < c.nomesFim; ++k)
            celulas_.push_back({p.monte.desreferencia(p.nomes[k].variavel).v, k - c.nomesInicio});
        std::sort(celulas_.begin(), celulas_.end());
    }
    // -1 for a variable without a name.
    int64_t procura(Termo variavel) const {
        auto i = std::lower_bound(celulas_.begin(), celulas_.end(),
                                  std::pair<uint64_t, uint32_t>{variavel.v, 0});
        return i != celulas_.end() && i->first == variavel.v ? static_cast<int64_t>(i->second) : -1;
    }

private:
    std::vector<std::pair<uint64_t, uint32_t>> celulas_;
};

// Writes a clause's variables by the names the user gave them, an anonymous one as "_".
class NomesDaClausula : public prolog::NomesVariaveis {
public:
    NomesDaClausula(const prolog::Programa& p, const prolog::ClausulaLida& c)
        : p_(p), c_(c), indice_(p, c) {}
    void escreve(Termo variavel, std::string& saida) override {
        const int64_t k = indice_.procura(variavel);
        if (k < 0)
            saida += '_';
        else
            saida += p_.atomos.nome(p_.nomes[c_.nomesInicio + k].nome);
    }

private:
    const prolog::Programa& p_;
    const prolog::ClausulaLida& c_;
    IndiceNomes indice_;
};

// A name SWI-Prolog warns about when its variable occurs once: any not begun by "_", and "_"
// followed by a lower-case letter (_x, but not _X, _1 or __x).
bool avisaSeSolitaria(std::string_view nome) {
    if (nome.empty() || nome[0] != '_') return true;
    if (nome.size() == 1) return false;
    size_t i = 1;
    return prolog::ehMinuscula(prolog::decodifica(nome, i));
}

// A name that says its variable occurs once, as SWI-Prolog warns about when it does not: "_"
// followed by "_" or an ASCII capital (an accented one is not taken so, as SWI-Prolog 9 does).
bool marcaSolitaria(std::string_view nome) {
    return nome.size() >= 2 && nome[0] == '_' &&
           (nome[1] == '_' || (nome[1] >= 'A' && nome[1] <= 'Z'));
}

bool ehPalavra(std::string_view nome) {
    size_t i = 0;
    return !nome.empty() && prolog::ehMinuscula(prolog::decodifica(nome, i));
}

// The goal arguments of the built-in and library predicates that run goals (call/N apart).
struct Metapredicado {
    const char* nome;
    uint32_t aridade;
    uint32_t metas[2];
    uint32_t nmetas;
};
const Metapredicado metapredicados[] = {
    {"findall", 3, {1, 0}, 1}, {"aggregate_all", 3, {1, 0}, 1}, {"forall", 2, {0, 1}, 2},
    {"once", 1, {0, 0}, 1},    {"ignore", 1, {0, 0}, 1},        {"catch", 3, {0, 2}, 2},
};

struct Achador {
    Achador(const prolog::Programa& programa, std::vector<Achado>& saida)
        : p(programa), achados(saida), m(programa.monte), a(programa.atomos) {}

    const prolog::Programa& p;
    std::vector<Achado>& achados;
    const prolog::Monte& m;
    const prolog::Atomos& a;
    // Every predicate that a call may reach: the file's and the library's clauses, and the
    // nonterminals, which Prolog's translation makes predicates of two arguments more (nullptr).
    std::unordered_map<uint64_t, const prolog::Predicado*> definidos;
    std::unordered_set<uint64_t> alcancados;  // the file's predicates whose clauses are walked
    std::vector<uint64_t> pendentes;

    uint32_t filho(uint32_t no, uint32_t k) const {
        const prolog::NoPosicao& n = p.posicoes[no];
        // A term the reader made of one token (a text read as a list) has no subterm nodes:
        // its parts stand where it does.
        return k < n.nfilhos ? p.filhos[n.filhos + k] : no;
    }

    void acha(uint32_t no, bool erro, std::string texto, std::string termo = {}) {
        achados.push_back({p.posicoes[no].inicio, erro, std::move(texto), {}, std::move(termo)});
    }

    std::string indicador(Atomo nome, uint32_t aridade) const {
        std::string s;
        prolog::escreveAtomo(a.nome(nome), s);
        return deUtf8(s) + "/" + std::to_string(aridade);
    }

    bool ehDoArquivo(Atomo nome, uint32_t aridade) const {
        auto d = definidos.find(chave(nome, aridade));
        return d != definidos.end() && d->second != nullptr && !d->second->biblioteca;
    }

    // Walks a grammar body through what holds other bodies in Prolog's translation of grammar
    // rules: , ; | -> *-> \+. emSe gets each -> and *->; folha gets, in the order of the text,
    // every element that holds no body: a nonterminal, a list, a text, {}, !, call//N, a variable.
    template <class Folha, class Se>
    void percorreCorpo(Termo corpo, uint32_t no, Folha&& folha, Se&& emSe) const {
        std::vector<std::pair<Termo, uint32_t>> pilha{{corpo, no}};
        while (!pilha.empty()) {
            const Termo t = m.desreferencia(pilha.back().first);
            const uint32_t n = pilha.back().second;
            pilha.pop_back();
            Atomo nome = 0;
            uint32_t aridade = 0;
            if (t.etiqueta() == Etiqueta::estrutura) m.indicador(t, nome, aridade);
            const bool doisCorpos =
                aridade == 2 &&
                (nome == prolog::aVirgula || nome == prolog::aPontoVirgula ||
                 nome == prolog::aBarra || nome == prolog::aSe || nome == prolog::aSeSuave);
            if (doisCorpos) {
                if (nome == prolog::aSe || nome == prolog::aSeSuave) emSe(n, nome);
                pilha.push_back({m.argumento(t, 1), filho(n, 1)});
                pilha.push_back({m.argumento(t, 0), filho(n, 0)});
            } else if (aridade == 1 && nome == prolog::aNao) {
                pilha.push_back({m.argumento(t, 0), filho(n, 0)});
            } else {
                folha(t, n);
            }
        }
    }

    // Walks a goal through the control constructs and, when metas, into the goals that call/N
    // and the predicates of metapredicados run. folha gets, in the order of the text, every other
    // goal, with the arguments call/N adds to it and whether a cut there cuts the clause the goal
    // stands in (not inside \+, a condition or a call).
    template <class Folha>
    void percorreMeta(Termo meta, uint32_t no, bool metas, Folha&& folha) const {
        struct Item {
            Termo t;
            uint32_t no, extra;
            bool transparente;
        };
        std::vector<Item> pilha{{meta, no, 0, true}};
        while (!pilha.empty()) {
            const Item i = pilha.back();
            pilha.pop_back();
            const Termo t = m.desreferencia(i.t);
            auto empilha = [&](uint32_t k, uint32_t extra, bool transparente) {
                pilha.push_back({m.argumento(t, k), filho(i.no, k), extra, transparente});
            };
            Atomo nome = 0;
            uint32_t aridade = 0;
            if (t.etiqueta() != Etiqueta::estrutura || !m.indicador(t, nome, aridade)) {
                folha(t, i.no, i.extra, i.transparente);
                continue;
            }
            const std::string& texto = a.nome(nome);
            if (i.extra == 0 && aridade == 2 &&
                (nome == prolog::aVirgula || nome == prolog::aPontoVirgula ||
                 nome == prolog::aBarra)) {
                empilha(1, 0, i.transparente);
                empilha(0, 0, i.transparente);
            } else if (i.extra == 0 && aridade == 2 &&
                       (nome == prolog::aSe || nome == prolog::aSeSuave)) {
                empilha(1, 0, i.transparente);
                empilha(0, 0, false);
            } else if (i.extra == 0 && aridade == 1 && (nome == prolog::aNao || texto == "not")) {
                empilha(0, 0, false);
            } else if (metas && aridade >= 1 && texto == "call") {
                empilha(0, i.extra + aridade - 1, false);
            } else {
                const Metapredicado* meta = nullptr;
                if (metas && i.extra == 0 && !ehDoArquivo(nome, aridade))
                    for (const Metapredicado& mp : metapredicados)
                        if (mp.aridade == aridade && texto == mp.nome) meta = &mp;
                if (meta == nullptr) {
                    folha(t, i.no, i.extra, i.transparente);
                    continue;
                }
                for (uint32_t k = meta->nmetas; k-- > 0;) empilha(meta->metas[k], 0, false);
            }
        }
    }

    void prepara() {
        for (const auto& [f, predicado] : p.predicados)
            definidos[chave(a.nomeDe(f), a.aridadeDe(f))] = &predicado;
        for (const prolog::RegraGramatica& r : p.regras) {
            Atomo nome = 0;
            uint32_t aridade = 0;
            if (m.indicador(m.desreferencia(r.cabeca), nome, aridade))
                definidos.try_emplace(chave(nome, aridade + 2), nullptr);
        }
    }

    // A goal that calls what neither the system nor the file defines; a predicate of the file
    // it calls has its clauses walked in turn.
    void confereChamada(Termo t, uint32_t no, uint32_t extra, const std::string& onde) {
        Atomo nome = 0;
        uint32_t aridade = 0;
        // A variable is known only when the goal runs; a number is no call.
        if (!m.indicador(t, nome, aridade) || (nome == prolog::aNil && aridade == 0)) return;
        aridade += extra;
        if (prolog::ehPredicadoDoSistema(a, nome, aridade)) return;
        const uint64_t k = chave(nome, aridade);
        if (definidos.count(k) != 0) {
            if (ehDoArquivo(nome, aridade) && alcancados.insert(k).second) pendentes.push_back(k);
            return;
        }
        acha(no, false,
             indicador(nome, aridade) + " chamado " + onde +
                 cp1252(" não está definido no arquivo").str());
    }

    void ordemDeBusca(uint32_t no, Atomo construcao) {
        acha(no, true,
             a.nome(construcao) +
                 cp1252(" depende da ordem de busca do Prolog, que o Calvisto não segue").str());
    }

    // SWI-Prolog's translation reads a string in a body as its list of codes, as the codes flag
    // makes a double-quoted text: neither is a list of words.
    void confereTexto(Termo t, uint32_t no) {
        std::string escrito;
        if (t.etiqueta() == Etiqueta::texto) {
            if (m.valorTexto(t).empty()) return;
            escrito = prolog::escreveTermo(m, p.operadores, t);
        } else {
            // A list the reader made of a text has no nodes for its cells.
            if (t.etiqueta() != Etiqueta::estrutura || p.posicoes[no].nfilhos != 0) return;
            std::vector<Termo> elementos;
            if (!m.elementos(t, elementos) || elementos.empty()) return;
            std::string codigos;
            for (Termo e : elementos) {
                e = m.desreferencia(e);
                if (e.etiqueta() != Etiqueta::inteiro) return;
                prolog::codifica(static_cast<uint32_t>(prolog::Monte::valorPequeno(e)), codigos);
            }
            prolog::Atomos atomos;
            prolog::Monte monte(atomos);
            escrito = prolog::escreveTermo(monte, p.operadores, monte.texto(codigos));
        }
        acha(
            no, false,
            deUtf8(escrito) + cp1252(" é uma lista de códigos e nunca casa com uma palavra").str());
    }

    bool ehChaves(Termo t) const {
        Atomo nome = 0;
        uint32_t aridade = 0;
        return t.etiqueta() == Etiqueta::estrutura && m.indicador(t, nome, aridade) &&
               nome == prolog::aChaves && aridade == 1;
    }

    // The body of each grammar rule, and the {} goals in it.
    void regras() {
        const Termo corte = prolog::Monte::atomo(prolog::aCorte);
        auto meta = [&](Termo g, uint32_t no, uint32_t extra, bool transparente) {
            // A cut in {} cuts the rule's clause, as one in the body does.
            if (g == corte && extra == 0) {
                if (transparente) ordemDeBusca(no, prolog::aCorte);
                return;
            }
            confereChamada(g, no, extra, "em {}");
        };
        auto folha = [&](Termo t, uint32_t no) {
            if (t == corte) return ordemDeBusca(no, prolog::aCorte);
            if (!ehChaves(t)) return confereTexto(t, no);
            percorreMeta(m.argumento(t, 0), filho(no, 0), true, meta);
        };
        auto emSe = [&](uint32_t no, Atomo construcao) { ordemDeBusca(no, construcao); };
        for (const prolog::RegraGramatica& r : p.regras)
            percorreCorpo(r.corpo, filho(p.lidas[r.lida].raiz, 1), folha, emSe);
    }

    // The clauses of the file's predicates that the {} goals reach, through what they call.
    void clausulasAlcancadas() {
        while (!pendentes.empty()) {
            const uint64_t k = pendentes.back();
            pendentes.pop_back();
            const auto nome = static_cast<Atomo>(k >> 32);
            const auto aridade = static_cast<uint32_t>(k & 0xFFFFFFFF);
            const std::string onde = "em " + indicador(nome, aridade);
            for (uint32_t c : definidos.at(k)->clausulas) {
                const prolog::Clausula& cl = p.clausulas[c];
                const prolog::ClausulaLida& lida = p.lidas[cl.lida];
                if (!ehRegra(lida.termo, prolog::aPescoco)) continue;
                percorreMeta(cl.corpo, filho(lida.raiz, 1), true,
                             [&](Termo g, uint32_t no, uint32_t extra, bool) {
                                 confereChamada(g, no, extra, onde);
                             });
            }
        }
    }

    // H :- B, H --> B: a term of this name and two arguments.
    bool ehRegra(Termo t, Atomo seta) const {
        t = m.desreferencia(t);
        Atomo nome = 0;
        uint32_t aridade = 0;
        return t.etiqueta() == Etiqueta::estrutura && m.indicador(t, nome, aridade) &&
               nome == seta && aridade == 2;
    }

    // The priority of t as an operator term; 0 for any other term.
    int prioridade(Termo t) const {
        Atomo nome = 0;
        uint32_t aridade = 0;
        if (t.etiqueta() != Etiqueta::estrutura || !m.indicador(t, nome, aridade)) return 0;
        const prolog::Operadores::Definicao* d = nullptr;
        if (aridade == 2) d = p.operadores.infixo(nome);
        if (aridade == 1) d = p.operadores.prefixo(nome);
        if (aridade == 1 && d == nullptr) d = p.operadores.posfixo(nome);
        return d == nullptr ? 0 : d->prioridade;
    }

    // :- D or ?- D, with the variables' names. A goal of a word that is a prefix operator is
    // written as a call, initialization(main), as directives are usually written, where writeq
    // would write the operator's form (initialization main).
    void diretivas() {
        for (uint32_t d : p.diretivasPassadas) {
            const prolog::ClausulaLida& lida = p.lidas[d];
            const Termo t = m.desreferencia(lida.termo);
            Atomo nome = 0;
            uint32_t aridade = 0;
            m.indicador(t, nome, aridade);
            std::string texto = a.nome(nome) + " ";
            NomesDaClausula nomes(p, lida);
            const Termo meta = m.desreferencia(m.argumento(t, 0));
            if (meta.etiqueta() == Etiqueta::estrutura && m.indicador(meta, nome, aridade) &&
                aridade == 1 && p.operadores.prefixo(nome) != nullptr && ehPalavra(a.nome(nome))) {
                const Termo argumento = m.desreferencia(m.argumento(meta, 0));
                const bool parenteses = prioridade(argumento) > 999;
                prolog::escreveAtomo(a.nome(nome), texto);
                texto += parenteses ? "((" : "(";
                prolog::escreveTermo(m, p.operadores, argumento, texto, nomes);
                texto += parenteses ? "))" : ")";
            } else {
                prolog::escreveTermo(m, p.operadores, meta, texto, nomes);
            }
            acha(lida.raiz, false, "diretiva ignorada: " + deUtf8(texto));
        }
    }

    // As SWI-Prolog's loader warns on each clause read: a named variable that occurs once, or
    // one whose name says it does and that occurs more. Each is said at the part of the clause it
    // first occurs in (its head, or an element or goal of its body), the name marked there.
    void solitarias() {
        std::vector<uint32_t> lugares;
        for (const prolog::ClausulaLida& lida : p.lidas) {
            bool algum = false;
            for (uint32_t k = lida.nomesInicio; k < lida.nomesFim; ++k) {
                const prolog::NomeVariavel& v = p.nomes[k];
                const std::string& nome = a.nome(v.nome);
                algum =
                    algum || (v.ocorrencias == 1 ? avisaSeSolitaria(nome) : marcaSolitaria(nome));
            }
            if (!algum) continue;
            const uint32_t n = lida.nomesFim - lida.nomesInicio;
            lugares.assign(n, lida.raiz);
            std::vector<bool> postos(n, false);
            const IndiceNomes indice(p, lida);
            std::vector<Termo> pilha;
            auto parte = [&](Termo t, uint32_t no) {
                pilha.assign(1, t);
                while (!pilha.empty()) {
                    const Termo s = m.desreferencia(pilha.back());
                    pilha.pop_back();
                    if (s.etiqueta() == Etiqueta::ref) {
                        const int64_t k = indice.procura(s);
                        if (k >= 0 && !postos[k]) {
                            postos[k] = true;
                            lugares[k] = no;
                        }
                    } else if (s.etiqueta() == Etiqueta::estrutura) {
                        for (uint32_t k = a.aridadeDe(m.functorDe(s)); k-- > 0;)
                            pilha.push_back(m.argumento(s, k));
                    }
                }
            };
            auto meta = [&](Termo g, uint32_t no, uint32_t, bool) { parte(g, no); };
            const Termo t = m.desreferencia(lida.termo);
            const uint32_t raiz = lida.raiz;
            std::string onde = cp1252(" na cláusula");
            if (ehRegra(t, prolog::aSeta)) {
                onde = " na regra";
                const Termo cabeca = m.desreferencia(m.argumento(t, 0));
                const uint32_t noCabeca = filho(raiz, 0);
                if (ehRegra(cabeca, prolog::aVirgula)) {
                    parte(m.argumento(cabeca, 0), filho(noCabeca, 0));
                    parte(m.argumento(cabeca, 1), filho(noCabeca, 1));
                } else {
                    parte(cabeca, noCabeca);
                }
                percorreCorpo(
                    m.argumento(t, 1), filho(raiz, 1),
                    [&](Termo e, uint32_t no) {
                        if (ehChaves(e))
                            percorreMeta(m.argumento(e, 0), filho(no, 0), false, meta);
                        else
                            parte(e, no);
                    },
                    [](uint32_t, Atomo) {});
            } else if (ehRegra(t, prolog::aPescoco)) {
                parte(m.argumento(t, 0), filho(raiz, 0));
                percorreMeta(m.argumento(t, 1), filho(raiz, 1), false, meta);
            } else if (ehDiretiva(t)) {
                onde = " na diretiva";
                percorreMeta(m.argumento(t, 0), filho(raiz, 0), false, meta);
            } else {
                parte(t, raiz);
            }
            for (uint32_t k = 0; k < n; ++k) {
                const prolog::NomeVariavel& v = p.nomes[lida.nomesInicio + k];
                const std::string nome = deUtf8(a.nome(v.nome));
                if (v.ocorrencias == 1 && avisaSeSolitaria(a.nome(v.nome)))
                    acha(lugares[k], false,
                         cp1252("variável ").str() + nome + cp1252(" ocorre uma só vez").str() +
                             onde,
                         nome);
                else if (v.ocorrencias > 1 && marcaSolitaria(a.nome(v.nome)))
                    acha(lugares[k], false,
                         cp1252("variável ").str() + nome + " ocorre mais de uma vez" + onde +
                             cp1252(", mas o \"_\" a marca como de uma só ocorrência").str(),
                         nome);
            }
        }
    }

    bool ehDiretiva(Termo t) const {
        Atomo nome = 0;
        uint32_t aridade = 0;
        return t.etiqueta() == Etiqueta::estrutura && m.indicador(t, nome, aridade) &&
               aridade == 1 && (nome == prolog::aPescoco || a.nome(nome) == "?-");
    }
};

}  // namespace

std::vector<Achado> achadosDoPrograma(const prolog::Programa& programa) {
    std::vector<Achado> achados;
    Achador achador(programa, achados);
    achador.prepara();
    achador.regras();
    achador.clausulasAlcancadas();
    achador.diretivas();
    achador.solitarias();
    return achados;
}

std::vector<std::pair<prolog::Atomo, uint32_t>> chamadosPelasClausulas(
    const prolog::Programa& programa) {
    std::vector<Achado> nenhum;
    Achador achador(programa, nenhum);
    achador.prepara();
    const prolog::Monte& m = programa.monte;
    std::vector<std::pair<prolog::Atomo, uint32_t>> chamados;
    for (const prolog::Clausula& cl : programa.clausulas) {
        if (cl.lida == ~uint32_t{0}) continue;  // the library's
        const prolog::ClausulaLida& lida = programa.lidas[cl.lida];
        // A fact has no body, and a grammar rule's clause is the rule, walked as such.
        if (!achador.ehRegra(lida.termo, prolog::aPescoco)) continue;
        achador.percorreMeta(
            cl.corpo, achador.filho(lida.raiz, 1), true,
            [&](Termo g, uint32_t, uint32_t extra, bool) {
                Atomo nome = 0;
                uint32_t aridade = 0;
                if (!m.indicador(g, nome, aridade)) return;
                if (extra == 0 && (aridade == 2 || aridade == 3) &&
                    programa.atomos.nome(nome) == "phrase") {
                    if (m.indicador(m.desreferencia(m.argumento(g, 0)), nome, aridade))
                        chamados.emplace_back(nome, aridade + 2);
                    return;
                }
                chamados.emplace_back(nome, aridade + extra);
            });
    }
    return chamados;
}
