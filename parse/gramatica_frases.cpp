#include "parse/gramatica_frases.h"

#include <utility>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <unordered_set>

#include "grammar/leitor.h"
#include "parse/internacao.h"
#include "parse/leitura_direta.h"
#include "parse/regras_prolog.h"
#include "prolog/dcg.h"
#include "prolog/escrita.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"

namespace {

constexpr bool ehQuebra(char c) {
    return c == '\n' || c == '\r';
}

std::string chaveCategoria(std::string_view nome, int32_t aridade) {
    std::string chave(nome);
    chave += '/';
    chave += std::to_string(aridade);
    return chave;
}

}  // namespace

namespace {

// The slot and the check of an index's texts both come from 32 bits of the hash, so that the
// slots can be moved without the texts.
uint32_t hash32(std::string_view texto) {
    const uint64_t h = hashTexto(texto);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace

size_t IndiceTextos::casa(const std::vector<std::string>& tabela, std::string_view texto,
                          uint32_t hash) const {
    const size_t mascara = casas_.size() - 1;
    for (size_t k = hash & mascara;; k = (k + 1) & mascara) {
        const Casa& c = casas_[k];
        if (c.id < 0 || (c.hash == hash && tabela[c.id] == texto)) return k;
    }
}

int32_t IndiceTextos::procura(const std::vector<std::string>& tabela,
                              std::string_view texto) const {
    if (casas_.empty()) return -1;
    return casas_[casa(tabela, texto, hash32(texto))].id;
}

void IndiceTextos::reserva(size_t textos) {
    if (2 * textos <= casas_.size()) return;
    size_t n = 16;
    while (n < 2 * textos) n *= 2;
    std::vector<Casa> antigas(n);
    antigas.swap(casas_);
    const size_t mascara = n - 1;
    for (const Casa& c : antigas) {
        if (c.id < 0) continue;
        size_t k = c.hash & mascara;
        while (casas_[k].id >= 0) k = (k + 1) & mascara;
        casas_[k] = c;
    }
}

uint32_t IndiceTextos::hash(std::string_view texto) {
    return hash32(texto);
}

int32_t IndiceTextos::interna(std::vector<std::string>& tabela, std::string_view texto,
                              uint32_t h) {
    reserva(usadas_ + 1);
    Casa& c = casas_[casa(tabela, texto, h)];
    if (c.id >= 0) return c.id;
    c = {h, static_cast<int32_t>(tabela.size())};
    ++usadas_;
    tabela.emplace_back(texto);
    return c.id;
}

int32_t interna(std::vector<std::string>& tabela, IndiceTextos& indice, std::string_view texto) {
    return indice.interna(tabela, texto);
}

int32_t internaCategoria(GramaticaFrases& g, const std::string& nome, int32_t aridade) {
    auto [it, novo] = g.indiceCategorias.emplace(chaveCategoria(nome, aridade),
                                                 static_cast<int32_t>(g.categorias.size()));
    if (novo) g.categorias.push_back({nome, aridade});
    return it->second;
}

int32_t GramaticaFrases::categoria(std::string_view nome, int32_t aridade) const {
    auto it = indiceCategorias.find(chaveCategoria(nome, aridade));
    return it == indiceCategorias.end() ? -1 : it->second;
}

std::string GramaticaFrases::textoDaRegra(const RegraFrases& regra) const {
    return textoEntre(texto, regra.textoDe, regra.textoAte);
}

int32_t GramaticaFrases::palavra(std::string_view texto) const {
    return indicePalavras.procura(palavras, texto);
}

int32_t GramaticaFrases::constante(std::string_view texto) const {
    return indiceConstantes.procura(constantes, texto);
}

bool ehVariavelFrases(std::string_view argumento) {
    if (argumento.empty()) return false;
    const auto c = static_cast<unsigned char>(argumento[0]);
    return (c >= 'A' && c <= 'Z') || c == '_' || ehMaiusculaAlem(c);
}

std::string preparaTexto(std::string bytes) {
    // An ASCII file, as most grammars are, reads the same either way and is not copied again.
    if (!ehAscii(bytes) && ehUtf8Valido(bytes)) {
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
        bytes = deUtf8(bytes);
    }
    // Blanked byte for byte, so offsets, lines and columns are those of the decoded file.
    const size_t n = bytes.size();
    auto acha = [&](char c, size_t de) {
        const void* p = std::memchr(bytes.data() + de, c, n - de);
        return p == nullptr ? n : static_cast<size_t>(static_cast<const char*>(p) - bytes.data());
    };
    // From one "%" or "/" to the next by memchr, each found once: a file has few of them.
    size_t i = 0, porCento = acha('%', 0), barra = acha('/', 0);
    for (;;) {
        if (porCento < i) porCento = acha('%', i);
        if (barra < i) barra = acha('/', i);
        i = std::min(porCento, barra);
        if (i >= n) break;
        if (bytes[i] == '%') {
            while (i < n && !ehQuebra(bytes[i])) bytes[i++] = ' ';
        } else if (i + 1 < n && bytes[i + 1] == '*') {
            bytes[i++] = ' ';
            bytes[i++] = ' ';
            // An unclosed comment runs to the end of the file, as it does in Prolog.
            while (i < n && !(bytes[i] == '*' && i + 1 < n && bytes[i + 1] == '/')) {
                if (!ehQuebra(bytes[i])) bytes[i] = ' ';
                ++i;
            }
            if (i < n) {
                bytes[i++] = ' ';
                bytes[i++] = ' ';
            }
        } else {
            ++i;
        }
    }
    return bytes;
}

std::string textoEntre(const std::string& texto, long long de, long long ate) {
    std::string resultado;
    const size_t fim = std::min(static_cast<size_t>(std::max(ate + 1, 0LL)), texto.size());
    size_t i = std::min(static_cast<size_t>(std::max(de, 0LL)), fim);
    auto ehBranco = [&](size_t k) {
        return texto[k] == ' ' || texto[k] == '\t' || ehQuebra(texto[k]);
    };
    resultado.reserve(fim - i);
    // By runs: the blanks between two are one space, and none is kept at either end.
    while (i < fim) {
        while (i < fim && ehBranco(i)) ++i;
        const size_t inicio = i;
        while (i < fim && !ehBranco(i)) ++i;
        if (i == inicio) break;
        if (!resultado.empty()) resultado += ' ';
        resultado.append(texto, inicio, i - inicio);
    }
    return resultado;
}

namespace {

using prolog::Etiqueta;
using prolog::Termo;

// A fault met while the rules are made: reported in the file's order with the reader's.
struct Falta {
    Posicao onde;
    std::string texto;  // Windows-1252
};

// Turns the program's grammar rules into the chart's rules: the subset's own form when every
// rule lies in it, else the skeleton with the terms kept beside it.
class Compilador {
public:
    Compilador(GramaticaFrases& g, RegrasProlog& rp, const std::string& texto,
               std::vector<Falta>& faltas)
        : g_(g), rp_(rp), p_(rp.programa), m_(rp.programa.monte), texto_(texto), faltas_(faltas) {
        fMolde_ = [this](uint32_t n) { return p_.atomos.functor(p_.atomos.atomo("$r"), n); };
    }

    void compila() {
        const auto& regras = p_.regras;
        lidas_.resize(regras.size());
        bool subconjunto = true;
        for (size_t k = 0; k < regras.size(); ++k) {
            Lida& l = lidas_[k];
            const prolog::RegraGramatica& r = regras[k];
            const prolog::ClausulaLida& c = p_.lidas[r.lida];
            l.regra = &r;
            l.onde = c.inicio;
            l.textoDe = c.inicio.deslocamento;
            l.textoAte = c.fim.deslocamento;
            uint32_t noCabeca = filho(c.raiz, 0);
            if (r.temEmpurrada) {
                subconjunto = false;
                if (!prolog::terminais(m_, r.empurrada, l.devolvidas)) {
                    falta(posicao(filho(noCabeca, 1)),
                          "erro: as palavras devolvidas (H, PB --> B) precisam ser uma lista "
                          "de tamanho fixo");
                    l.valida = false;
                    continue;
                }
                l.temDevolvidas = true;
                noCabeca = filho(noCabeca, 0);
            }
            Atomo nome;
            uint32_t aridade;
            if (!m_.indicador(r.cabeca, nome, aridade)) {
                falta(posicao(noCabeca),
                      "erro: a cabeça da regra não é um átomo nem um termo composto");
                l.valida = false;
                subconjunto = false;
                continue;
            }
            l.ondeCabeca = posicao(noCabeca);
            l.de = elementos_.size();
            const bool lido = corpo(r.corpo, filho(c.raiz, 1), elementos_, static_cast<int32_t>(k));
            l.ate = elementos_.size();
            if (!lido) {
                l.valida = false;
                subconjunto = false;
                continue;
            }
            subconjunto = subconjunto && doSubconjunto(l);
        }
        if (subconjunto && ouvidas_.empty() && !rp_.chamaIndefinido)
            formaDoSubconjunto();
        else if (std::any_of(lidas_.begin(), lidas_.end(),
                             [](const Lida& l) { return l.valida && l.temDevolvidas; }))
            formaComDevolvidas();
        else
            formaGeral();
    }

private:
    using Atomo = prolog::Atomo;
    struct Elemento {
        TipoElemento tipo;
        Termo termo;
        Posicao onde;
        int32_t categoria = -1;  // a call's category, when not its term's functor's
    };
    struct Lida {
        const prolog::RegraGramatica* regra = nullptr;
        Posicao onde, ondeCabeca;
        long long textoDe = 0, textoAte = -1;  // where it is in the text
        size_t de = 0, ate = 0;                // its body's elements in elementos_
        bool valida = true;
        bool temDevolvidas = false;     // H, PB --> B
        std::vector<Termo> devolvidas;  // PB's words
    };
    // An alternative of a body, made a category of its own.
    struct Ouvida {
        Termo cabeca;  // '$ouN'(V1, ..., Vk): the variables of the whole alternative
        std::vector<std::vector<Elemento>> ramos;
        std::vector<Termo> cabecas;  // by branch, where each has a head of its own
        int32_t daRegra;
        Posicao onde;
    };

    uint32_t filho(uint32_t no, uint32_t k) const {
        const prolog::NoPosicao& n = p_.posicoes[no];
        return k < n.nfilhos ? p_.filhos[n.filhos + k] : no;
    }
    Posicao posicao(uint32_t no) const { return p_.posicoes[no].inicio; }
    void falta(Posicao onde, const char* utf8) { faltas_.push_back({onde, deUtf8(utf8)}); }
    // A construct whose meaning is Prolog's search order (!, ->, *->), refused where it stands.
    void recusaPelaOrdem(Posicao onde, const char* construto) {
        falta(onde, (std::string("erro: ") + construto +
                     " depende da ordem de busca do Prolog, que o Calvisto não segue")
                        .c_str());
    }
    // Makes part t of a body a category of its own (prefixo numbered), the variables of t its
    // arguments; its rules are added to ramos by the caller. Returns its index in ouvidas_.
    size_t novaOuvida(const char* prefixo, Termo t, int32_t regra, Posicao onde) {
        Ouvida o;
        o.daRegra = regra;
        o.onde = onde;
        std::vector<Termo> vars;
        m_.variaveis(t, vars);
        o.cabeca = composto(p_.atomos.atomo(prefixo + std::to_string(ouvidas_.size() + 1)), vars);
        ouvidas_.push_back(std::move(o));
        return ouvidas_.size() - 1;
    }
    // nome(args...), or the atom nome when there are none.
    Termo composto(Atomo nome, std::span<const Termo> args) {
        if (args.empty()) return prolog::Monte::atomo(nome);
        const Termo t = m_.estrutura(p_.atomos.functor(nome, static_cast<uint32_t>(args.size())));
        for (size_t k = 0; k < args.size(); ++k)
            m_.argumento(t, static_cast<uint32_t>(k)) = args[k];
        return t;
    }

    // The functors of the control constructs, by their fixed atoms: looked up once each.
    prolog::Functor functor(prolog::AtomoFixo nome, uint32_t aridade) {
        prolog::Functor& f = fixos_[nome][aridade];
        if (f == 0) f = p_.atomos.functor(nome, aridade) + 1;
        return f - 1;
    }

    std::string nomeCp1252(Atomo a) const { return deUtf8(p_.atomos.nome(a)); }

    // Whether a goal in {} holds a cut that reaches the rule's clause: itself, or in a
    // conjunction, a disjunction or the branches of an if-then-else.
    bool cortaARegra(Termo g) {
        std::vector<Termo> pendentes{g};
        while (!pendentes.empty()) {
            const Termo t = m_.desreferencia(pendentes.back());
            pendentes.pop_back();
            if (t == prolog::Monte::atomo(prolog::aCorte)) return true;
            if (t.etiqueta() != Etiqueta::estrutura) continue;
            const prolog::Functor f = m_.functorDe(t);
            if (f == functor(prolog::aVirgula, 2) || f == functor(prolog::aPontoVirgula, 2) ||
                f == functor(prolog::aBarra, 2)) {
                pendentes.push_back(m_.argumento(t, 0));
                pendentes.push_back(m_.argumento(t, 1));
            } else if (f == functor(prolog::aSe, 2) || f == functor(prolog::aSeSuave, 2)) {
                pendentes.push_back(m_.argumento(t, 1));
            }
        }
        return false;
    }

    bool corpo(Termo t, uint32_t no, std::vector<Elemento>& saida, int32_t regra) {
        t = m_.desreferencia(t);
        const Posicao onde = posicao(no);
        auto eh = [&](prolog::AtomoFixo nome, uint32_t n) {
            return t.etiqueta() == Etiqueta::estrutura && m_.functorDe(t) == functor(nome, n);
        };
        switch (t.etiqueta()) {
            case Etiqueta::ref:
                falta(onde, "erro: uma variável como corpo (call//N) não é aceita nas frases");
                return false;
            case Etiqueta::inteiro:
            case Etiqueta::grande:
            case Etiqueta::real:
                falta(onde, "erro: um número não é um corpo de regra");
                return false;
            case Etiqueta::texto: {
                // A string in a body is its list of codes, which no word (an atom) matches.
                std::vector<Termo> codigos;
                prolog::terminais(m_, t, codigos);
                for (const Termo c : codigos) saida.push_back({TipoElemento::palavra, c, onde});
                return true;
            }
            default:
                break;
        }
        if (t == prolog::Monte::atomo(prolog::aNil)) return true;
        if (t == prolog::Monte::atomo(prolog::aCorte)) {
            recusaPelaOrdem(onde, "!");
            return false;
        }
        if (eh(prolog::aVirgula, 2))
            return corpo(m_.argumento(t, 0), filho(no, 0), saida, regra) &&
                   corpo(m_.argumento(t, 1), filho(no, 1), saida, regra);
        if (eh(prolog::aLista, 2)) {
            Termo celula = t;
            uint32_t n = no;
            while (m_.desreferencia(celula).etiqueta() == Etiqueta::estrutura &&
                   m_.ehEstrutura(m_.desreferencia(celula), functor(prolog::aLista, 2))) {
                celula = m_.desreferencia(celula);
                saida.push_back(
                    {TipoElemento::palavra, m_.argumento(celula, 0), posicao(filho(n, 0))});
                celula = m_.argumento(celula, 1);
                n = filho(n, 1);
            }
            if (m_.desreferencia(celula) != prolog::Monte::atomo(prolog::aNil)) {
                falta(posicao(n),
                      "erro: uma lista de palavras sem fim ([a|T]) não é aceita nas frases");
                return false;
            }
            return true;
        }
        if (eh(prolog::aChaves, 1)) {
            // A cut in {} cuts the rule's clause, as one in the body does.
            if (cortaARegra(m_.argumento(t, 0))) {
                recusaPelaOrdem(onde, "!");
                return false;
            }
            saida.push_back({TipoElemento::meta, m_.argumento(t, 0), onde});
            return true;
        }
        if (eh(prolog::aPontoVirgula, 2) || eh(prolog::aBarra, 2)) {
            const Termo condicao = m_.desreferencia(m_.argumento(t, 0));
            if (m_.ehEstrutura(condicao, functor(prolog::aSe, 2)) ||
                m_.ehEstrutura(condicao, functor(prolog::aSeSuave, 2))) {
                recusaPelaOrdem(
                    posicao(filho(no, 0)),
                    m_.ehEstrutura(condicao, functor(prolog::aSeSuave, 2)) ? "*->" : "->");
                return false;
            }
            const size_t indice = novaOuvida("$ou", t, regra, onde);
            // The alternatives of a; b; c, each a rule of the category.
            std::vector<std::pair<Termo, uint32_t>> ramos;
            Termo resto = t;
            uint32_t n = no;
            while (eh(prolog::aPontoVirgula, 2) || eh(prolog::aBarra, 2)) {
                ramos.emplace_back(m_.argumento(t, 0), filho(n, 0));
                resto = m_.argumento(t, 1);
                n = filho(n, 1);
                t = m_.desreferencia(resto);
            }
            ramos.emplace_back(resto, n);
            for (auto [ramo, noRamo] : ramos) {
                std::vector<Elemento> elementos;
                if (!corpo(ramo, noRamo, elementos, regra)) return false;
                ouvidas_[indice].ramos.push_back(std::move(elementos));
            }
            saida.push_back({TipoElemento::chamada, ouvidas_[indice].cabeca, onde});
            return true;
        }
        if (eh(prolog::aSe, 2) || eh(prolog::aSeSuave, 2)) {
            recusaPelaOrdem(onde, eh(prolog::aSe, 2) ? "->" : "*->");
            return false;
        }
        if (eh(prolog::aNao, 1)) {
            // \+ B: B a category of its own, parsed from here to any end, with the variables
            // of \+ B as its arguments.
            const size_t indice = novaOuvida("$b", t, regra, onde);
            std::vector<Elemento> elementos;
            if (!corpo(m_.argumento(t, 0), filho(no, 0), elementos, regra)) return false;
            ouvidas_[indice].ramos.push_back(std::move(elementos));
            saida.push_back({TipoElemento::nega, ouvidas_[indice].cabeca, onde});
            return true;
        }
        Atomo nome;
        uint32_t aridade;
        if (!m_.indicador(t, nome, aridade)) {
            falta(onde, "erro: este termo não é um corpo de regra");
            return false;
        }
        if (nome == prolog::aCall && aridade >= 1) {
            // call(G, A1, ...) with G known where the rule is read is G with the arguments
            // added, as the translation calls it; a G bound only while parsing is not taken.
            const Termo alvo = m_.desreferencia(m_.argumento(t, 0));
            Atomo nomeAlvo;
            uint32_t aridadeAlvo;
            if (alvo.etiqueta() == Etiqueta::ref) {
                // Bound when reached, G picks its rule of the call's own category. Before that
                // a goal checks it as Prolog's call would: unbound, not callable, or naming no
                // nonterminal of the file, it raises what Prolog raises.
                const uint32_t n = aridade - 1;
                const auto candidatos = nomesQueChamam(n);
                std::vector<Termo> nomes;
                for (auto [nome, k] : candidatos)
                    nomes.push_back(
                        m_.estrutura(functor(prolog::aBarraDiv, 2),
                                     {prolog::Monte::atomo(nome), prolog::Monte::pequeno(k)}));
                const Termo guarda =
                    m_.estrutura(p_.atomos.functor(p_.atomos.atomo("$chama_guarda"), 3),
                                 {m_.argumento(t, 0), prolog::Monte::pequeno(n), m_.lista(nomes)});
                saida.push_back({TipoElemento::meta, guarda, onde});
                saida.push_back(
                    {TipoElemento::chamada, chamadaAberta(t, candidatos, regra, onde), onde});
                return true;
            }
            if (!m_.indicador(alvo, nomeAlvo, aridadeAlvo)) {
                falta(onde, "erro: call//N com um termo que não é um não terminal");
                return false;
            }
            if (aridade == 1) return corpo(alvo, filho(no, 0), saida, regra);
            const Termo chamada =
                m_.estrutura(p_.atomos.functor(nomeAlvo, aridadeAlvo + aridade - 1));
            for (uint32_t k = 0; k < aridadeAlvo; ++k)
                m_.argumento(chamada, k) = m_.argumento(alvo, k);
            for (uint32_t k = 1; k < aridade; ++k)
                m_.argumento(chamada, aridadeAlvo + k - 1) = m_.argumento(t, k);
            return corpo(chamada, filho(no, 0), saida, regra);
        }
        if (semRegras(nome, aridade)) {
            Termo meta;
            prolog::estendeComListas(m_, t, m_.novaVariavel(), m_.novaVariavel(), meta);
            saida.push_back({TipoElemento::clausulas, meta, onde});
            return true;
        }
        saida.push_back({TipoElemento::chamada, t, onde});
        return true;
    }

    // A nonterminal with no grammar rule whose predicate, with the two lists, has clauses (the
    // file's or the library's) or is the system's: called as that predicate. One with no clause
    // (undefined, or dynamic with none) stays a category without rules, which no word derives:
    // check names it, and the motivo: lines say where it was expected.
    bool semRegras(Atomo nome, uint32_t aridade) {
        if (!cabecasFeitas_) {
            cabecasFeitas_ = true;
            for (const prolog::RegraGramatica& r : p_.regras) {
                Atomo n;
                uint32_t a;
                if (m_.indicador(r.cabeca, n, a)) cabecas_.insert(p_.atomos.functor(n, a));
            }
        }
        if (cabecas_.count(p_.atomos.functor(nome, aridade)) != 0) return false;
        const auto achado = p_.predicados.find(p_.atomos.functor(nome, aridade + 2));
        if (achado != p_.predicados.end()) return !achado->second.clausulas.empty();
        return prolog::ehPredicadoDoSistema(p_.atomos, nome, aridade + 2);
    }

    // The nonterminals of the file that call(G, A1, ..., An) may call: f/k with k >= n.
    std::vector<std::pair<Atomo, uint32_t>> nomesQueChamam(uint32_t n) const {
        std::vector<std::pair<Atomo, uint32_t>> candidatos;
        for (const prolog::RegraGramatica& r : p_.regras) {
            Atomo nome;
            uint32_t aridade;
            if (!m_.indicador(r.cabeca, nome, aridade) || aridade < n) continue;
            const std::pair<Atomo, uint32_t> c{nome, aridade};
            if (std::find(candidatos.begin(), candidatos.end(), c) == candidatos.end())
                candidatos.push_back(c);
        }
        return candidatos;
    }

    // call(G, A1, ..., An) with G bound only while parsing: a category of its own with one
    // rule for each of candidatos, f/k, whose head takes G as f(X1, ..., Xk-n) and whose body
    // calls f(X1, ..., Xk-n, A1, ..., An). G's binding picks the one rule Prolog would call.
    Termo chamadaAberta(Termo t, const std::vector<std::pair<Atomo, uint32_t>>& candidatos,
                        int32_t regra, Posicao onde) {
        const uint32_t n = p_.atomos.aridadeDe(m_.functorDe(t)) - 1;
        const size_t indice = novaOuvida("$chama", t, regra, onde);
        // G is the general head's first argument, as the first variable of call(G, ...).
        const Termo geral = ouvidas_[indice].cabeca;
        const uint32_t nv = p_.atomos.aridadeDe(m_.functorDe(geral));
        for (auto [nome, aridade] : candidatos) {
            std::vector<Termo> args;
            for (uint32_t k = 0; k < aridade - n; ++k) args.push_back(m_.novaVariavel());
            const Termo forma = composto(nome, args);
            for (uint32_t k = 0; k < n; ++k) args.push_back(m_.argumento(t, k + 1));
            const Termo cabeca = m_.estrutura(m_.functorDe(geral));
            m_.argumento(cabeca, 0) = forma;
            for (uint32_t k = 1; k < nv; ++k) m_.argumento(cabeca, k) = m_.argumento(geral, k);
            ouvidas_[indice].cabecas.push_back(cabeca);
            ouvidas_[indice].ramos.push_back({{TipoElemento::chamada, composto(nome, args), onde}});
        }
        return ouvidas_[indice].cabeca;
    }

    // Atoms, small integers and variables are what the pattern tables take as arguments.
    bool argumentosSimples(Termo t) const {
        t = m_.desreferencia(t);
        if (t.etiqueta() != Etiqueta::estrutura) return true;
        const uint32_t n = p_.atomos.aridadeDe(m_.functorDe(t));
        for (uint32_t k = 0; k < n; ++k) {
            const Etiqueta e = m_.desreferencia(m_.argumento(t, k)).etiqueta();
            if (e != Etiqueta::ref && e != Etiqueta::atomo && e != Etiqueta::inteiro) return false;
        }
        return true;
    }

    std::span<const Elemento> elementosDe(const Lida& l) const {
        return {elementos_.data() + l.de, elementos_.data() + l.ate};
    }

    bool doSubconjunto(const Lida& l) const {
        const std::span<const Elemento> elementos = elementosDe(l);
        if (!argumentosSimples(l.regra->cabeca)) return false;
        if (elementos.size() == 1 && elementos[0].tipo == TipoElemento::palavra)
            return m_.desreferencia(elementos[0].termo).etiqueta() == Etiqueta::atomo;
        for (const Elemento& e : elementos)
            if (e.tipo != TipoElemento::chamada || !argumentosSimples(e.termo)) return false;
        return true;
    }

    // By functor (an atom as the functor of arity 0): its category, once interned.
    int32_t categoriaDe(Termo t) {
        t = m_.desreferencia(t);
        Atomo nome;
        uint32_t aridade;
        m_.indicador(t, nome, aridade);
        const prolog::Functor f = p_.atomos.functor(nome, aridade);
        if (f >= categoriaDoFunctor_.size()) categoriaDoFunctor_.resize(f + 1, -1);
        int32_t& c = categoriaDoFunctor_[f];
        if (c < 0) c = internaCategoria(g_, nomeCp1252(nome), static_cast<int32_t>(aridade));
        return c;
    }

    // A word's id, once per atom.
    int32_t palavraDe(Atomo a) {
        if (a >= palavraDoAtomo_.size()) palavraDoAtomo_.resize(a + 1, -1);
        int32_t& w = palavraDoAtomo_[a];
        if (w < 0) w = interna(g_.palavras, g_.indicePalavras, nomeCp1252(a));
        return w;
    }

    // A constant's id, once per atom or small integer.
    int32_t constante(Termo a) {
        auto [it, novo] = constanteDoTermo_.emplace(a.v, 0);
        if (novo)
            it->second = interna(g_.constantes, g_.indiceConstantes,
                                 deUtf8(prolog::escreveTermo(m_, p_.operadores, a)));
        return it->second;
    }

    // The subset's form: constants and slots, as the pattern tables read them.
    void formaDoSubconjunto() {
        for (size_t k = 0; k < lidas_.size(); ++k) {
            Lida& l = lidas_[k];
            if (!l.valida) continue;
            const std::span<const Elemento> elementos = elementosDe(l);
            const prolog::ClausulaLida& c = p_.lidas[l.regra->lida];
            std::unordered_map<uint64_t, int32_t> slots;
            RegraFrases regra;
            auto termo = [&](Termo t, Posicao onde) {
                t = m_.desreferencia(t);
                TermoFrases tf;
                tf.onde = onde;
                tf.categoria = categoriaDe(t);
                if (t.etiqueta() != Etiqueta::estrutura) return tf;
                const uint32_t n = p_.atomos.aridadeDe(m_.functorDe(t));
                for (uint32_t i = 0; i < n; ++i) {
                    const Termo a = m_.desreferencia(m_.argumento(t, i));
                    if (a.etiqueta() != Etiqueta::ref) {
                        tf.argumentos.push_back(constante(a));
                        continue;
                    }
                    std::string nome = "_";
                    for (uint32_t v = c.nomesInicio; v < c.nomesFim; ++v)
                        if (m_.desreferencia(p_.nomes[v].variavel) == a)
                            nome = nomeCp1252(p_.nomes[v].nome);
                    int32_t slot = static_cast<int32_t>(regra.variaveis.size());
                    if (nome == "_") {
                        regra.variaveis.push_back(nome);
                    } else {
                        auto [it, novo] = slots.emplace(a.carga(), slot);
                        if (novo)
                            regra.variaveis.push_back(nome);
                        else
                            slot = it->second;
                    }
                    tf.argumentos.push_back(argumentoDoSlot(slot));
                }
                return tf;
            };
            regra.cabeca = termo(l.regra->cabeca, l.ondeCabeca);
            if (elementos.size() == 1 && elementos[0].tipo == TipoElemento::palavra) {
                regra.lexical = true;
                regra.palavra =
                    palavraDe(static_cast<Atomo>(m_.desreferencia(elementos[0].termo).carga()));
            } else if (elementos.empty()) {
                regra.lexical = true;
            } else {
                for (const Elemento& e : elementos) regra.filhos.push_back(termo(e.termo, e.onde));
                if (g_.inicial < 0) g_.inicial = regra.cabeca.categoria;
            }
            regra.textoDe = l.textoDe;
            regra.textoAte = l.textoAte;
            g_.regras.push_back(std::move(regra));
        }
        if (g_.inicial < 0 && !g_.regras.empty()) g_.inicial = g_.regras.front().cabeca.categoria;
    }

    // A term of the skeleton: each argument a slot of its own from base on, so that nothing
    // ties one term's arguments to another's.
    TermoFrases esqueleto(int32_t categoria, Posicao onde, int32_t& base) {
        TermoFrases t;
        t.categoria = categoria;
        t.onde = onde;
        for (int32_t k = 0; k < g_.categorias[categoria].aridade; ++k)
            t.argumentos.push_back(argumentoDoSlot(base++));
        return t;
    }

    // The preterminal a word of a body stands on: one per word, one for a variable (any word),
    // and one with no rule for what no word can be (a number, a code of a string).
    int32_t preterminal(Termo t) {
        t = m_.desreferencia(t);
        if (t.etiqueta() == Etiqueta::atomo) {
            const std::string w = nomeCp1252(static_cast<Atomo>(t.carga()));
            const std::string nome = "[" + w + "]";
            if (const int32_t c = g_.categoria(nome, 0); c >= 0) return c;
            const int32_t c = internaCategoria(g_, nome, 0);
            pendentes_.emplace_back(c, palavraDe(static_cast<Atomo>(t.carga())));
            return c;
        }
        if (t.etiqueta() == Etiqueta::ref) {
            if (const int32_t c = g_.categoria("[_]", 0); c >= 0) return c;
            const int32_t c = internaCategoria(g_, "[_]", 0);
            pendentes_.emplace_back(c, curinga());
            return c;
        }
        return internaCategoria(g_, "[?]", 0);
    }

    int32_t curinga() {
        if (g_.curinga < 0) {
            g_.curinga = static_cast<int32_t>(g_.palavras.size());
            // No word of a sentence has a blank in it.
            g_.palavras.push_back(" ");
        }
        return g_.curinga;
    }

    void regraLexical(int32_t categoria, int32_t palavra, Termo molde, int32_t daRegra,
                      bool auxiliar) {
        RegraFrases r;
        int32_t base = 0;
        r.cabeca = esqueleto(categoria, {}, base);
        r.lexical = true;
        r.palavra = palavra;
        r.variaveis.assign(static_cast<size_t>(base), "_");
        g_.regras.push_back(std::move(r));
        RegraProlog rp;
        rp.molde = molde;
        if (molde.v != 0 && palavra >= 0) rp.elementos.push_back(TipoElemento::palavra);
        rp.daRegra = daRegra;
        rp.auxiliar = auxiliar;
        rp_.regras.push_back(std::move(rp));
    }

    int32_t categoriaDoElemento(const Elemento& e) {
        switch (e.tipo) {
            case TipoElemento::chamada:
                return e.categoria >= 0 ? e.categoria : categoriaDe(e.termo);
            case TipoElemento::palavra:
                return preterminal(e.termo);
            case TipoElemento::meta: {
                const bool nova = g_.categoria("{}", 0) < 0;
                const int32_t c = internaCategoria(g_, "{}", 0);
                if (nova) pendentes_.emplace_back(c, -1);
                return c;
            }
            case TipoElemento::clausulas: {
                // The words the goal reads: one category per predicate, which may be empty by
                // its [] rule and whose other ends the chart asks the goal for.
                Atomo nome;
                uint32_t aridade;
                m_.indicador(m_.desreferencia(e.termo), nome, aridade);
                const std::string texto =
                    "$palavras " + nomeCp1252(nome) + "/" + std::to_string(aridade);
                const bool nova = g_.categoria(texto, 0) < 0;
                const int32_t c = internaCategoria(g_, texto, 0);
                if (nova) {
                    pendentes_.emplace_back(c, -1);
                    rp_.metaDaCategoria[c] = p_.atomos.functor(nome, aridade);
                    // Its words may be any, the lexicon's or not.
                    curinga();
                }
                return c;
            }
            case TipoElemento::nega: {
                // The daughter derives nothing; a second rule of it, never finished, begins
                // with B, so that the chart parses B from here wherever the \+ stands.
                const int32_t b = categoriaDe(e.termo);
                const std::string nome = "$nao" + g_.categorias[b].nome;
                const bool nova = g_.categoria(nome, 0) < 0;
                const int32_t c = internaCategoria(g_, nome, 0);
                if (nova) {
                    pendentes_.emplace_back(c, -1);
                    fantasmas_.emplace_back(c, b);
                    g_.abertas.push_back(b);
                }
                return c;
            }
        }
        return -1;
    }

    Termo molde(Termo cabeca, std::span<const Elemento> elementos) {
        const Termo t = m_.estrutura(fMolde_(static_cast<uint32_t>(elementos.size() + 1)));
        m_.argumento(t, 0) = cabeca;
        for (size_t k = 0; k < elementos.size(); ++k)
            m_.argumento(t, static_cast<uint32_t>(k + 1)) = elementos[k].termo;
        return t;
    }

    // A body of one word, an atom or a variable, or of none: a lexical rule of the skeleton.
    bool ehLexical(std::span<const Elemento> elementos) const {
        if (elementos.empty()) return true;
        if (elementos.size() != 1 || elementos[0].tipo != TipoElemento::palavra) return false;
        const Etiqueta e = m_.desreferencia(elementos[0].termo).etiqueta();
        return e == Etiqueta::atomo || e == Etiqueta::ref;
    }

    // One rule of the skeleton from a body's elements.
    void regraGeral(Termo cabeca, Posicao onde, std::span<const Elemento> elementos,
                    const Lida& escrita, int32_t daRegra, bool auxiliar, bool primeira,
                    int32_t categoria = -1) {
        const int32_t c = categoria >= 0 ? categoria : categoriaDe(cabeca);
        if (ehLexical(elementos)) {
            int32_t palavra = -1;
            if (!elementos.empty()) {
                const Termo w = m_.desreferencia(elementos[0].termo);
                palavra = w.etiqueta() == Etiqueta::ref ? curinga()
                                                        : palavraDe(static_cast<Atomo>(w.carga()));
            }
            regraLexical(c, palavra, molde(cabeca, elementos), daRegra, auxiliar);
            rp_.regras.back().forma =
                prolog::escreveTermo(m_, p_.operadores, rp_.regras.back().molde);
            g_.regras.back().cabeca.onde = onde;
            g_.regras.back().textoDe = escrita.textoDe;
            g_.regras.back().textoAte = escrita.textoAte;
            return;
        }
        RegraFrases r;
        r.textoDe = escrita.textoDe;
        r.textoAte = escrita.textoAte;
        int32_t base = 0;
        r.cabeca = esqueleto(c, onde, base);
        const size_t indice = g_.regras.size();
        g_.regras.push_back(std::move(r));
        rp_.regras.push_back({});
        // The daughters' categories may be the skeleton's own, whose rules come at the end.
        std::vector<TermoFrases> filhos;
        for (const Elemento& e : elementos)
            filhos.push_back(esqueleto(categoriaDoElemento(e), e.onde, base));
        RegraFrases& feita = g_.regras[indice];
        feita.filhos = std::move(filhos);
        feita.variaveis.assign(static_cast<size_t>(base), "_");
        RegraProlog& rp = rp_.regras[indice];
        rp.molde = molde(cabeca, elementos);
        rp.forma = prolog::escreveTermo(m_, p_.operadores, rp.molde);
        for (const Elemento& e : elementos) {
            rp.elementos.push_back(e.tipo);
            rp.negadas.push_back(e.tipo == TipoElemento::nega ? categoriaDe(e.termo) : -1);
        }
        rp.daRegra = daRegra;
        rp.auxiliar = auxiliar;
        if (primeira && g_.inicial < 0) g_.inicial = c;
    }

    // Keeps the file's rules numbered as the file has them: a rule whose daughter no word can
    // be, which nothing derives.
    void regraInvalida(const Lida& l, int32_t k) {
        RegraFrases r;
        r.textoDe = l.textoDe;
        r.textoAte = l.textoAte;
        int32_t base = 0;
        const int32_t c = internaCategoria(g_, "$invalida", 0);
        r.cabeca = esqueleto(c, l.onde, base);
        r.filhos.push_back(esqueleto(internaCategoria(g_, "[?]", 0), l.onde, base));
        r.variaveis.clear();
        g_.regras.push_back(std::move(r));
        rp_.regras.push_back({});
        rp_.regras.back().daRegra = k;
    }

    void formaGeral() {
        for (size_t k = 0; k < lidas_.size(); ++k) {
            const Lida& l = lidas_[k];
            if (!l.valida) {
                regraInvalida(l, static_cast<int32_t>(k));
                continue;
            }
            regraGeral(l.regra->cabeca, l.ondeCabeca, elementosDe(l), l, static_cast<int32_t>(k),
                       false, true);
        }
        for (size_t k = 0; k < ouvidas_.size(); ++k) {
            // An alternative may hold alternatives of its own: ouvidas_ grows no more here.
            const Ouvida& o = ouvidas_[k];
            for (size_t r = 0; r < o.ramos.size(); ++r)
                regraGeral(o.cabecas.empty() ? o.cabeca : o.cabecas[r], o.onde, o.ramos[r],
                           lidas_[o.daRegra], o.daRegra, true, false);
        }
        regrasDoEsqueleto();
        if (g_.inicial < 0)
            for (size_t k = 0; k < lidas_.size() && g_.inicial < 0; ++k)
                if (lidas_[k].valida) g_.inicial = g_.regras[k].cabeca.categoria;
    }

    // The skeleton's own rules, after the file's, which keep their numbers: the words'
    // preterminals and the \+'s.
    void regrasDoEsqueleto() {
        for (auto [c, palavra] : pendentes_) regraLexical(c, palavra, {}, -1, true);
        for (auto [c, b] : fantasmas_) {
            RegraFrases r;
            int32_t base = 0;
            r.cabeca = esqueleto(c, {}, base);
            r.filhos.push_back(esqueleto(b, {}, base));
            r.filhos.push_back(esqueleto(internaCategoria(g_, "$nunca", 0), {}, base));
            r.variaveis.assign(static_cast<size_t>(base), "_");
            g_.regras.push_back(std::move(r));
            rp_.regras.push_back({});
            rp_.regras.back().auxiliar = true;
        }
    }

    // The grammar with pushback. The rest of the input is then the words pushed back and not yet
    // read, then the sentence's from a position on: the chart keeps the positions, and each
    // category is parsed in a variant per number of words pending where it starts and where it
    // ends, the words themselves carried in its term, '$pb'(Term, Pending, PendingAfter). A word
    // of a body reads a pending word first, by a goal; a call with none pending at either end
    // keeps the category and the term as they are, so that the grammar's rules without pushback
    // around them are parsed as without it.
    struct Fonte {
        Termo cabeca;
        std::span<const Elemento> elementos;
        std::span<const Termo> devolvidas;
        const Lida* escrita;
        int32_t daRegra;
        bool auxiliar;
    };
    using Estado = std::pair<int32_t, int32_t>;  // a category, the words pending where it starts
    static constexpr int32_t maximoPendentes = 16;

    // The numbers of pending words where rule f ends, started with k pending. Marks each call
    // met for the fixpoint; false past maximoPendentes.
    bool fins(const Fonte& f, int32_t k, std::set<int32_t>& saida, bool& mudou) {
        std::set<int32_t> estados{k};
        for (const Elemento& e : f.elementos) {
            std::set<int32_t> proximos;
            for (const int32_t s : estados) {
                switch (e.tipo) {
                    case TipoElemento::palavra:
                        proximos.insert(s > 0 ? s - 1 : 0);
                        break;
                    case TipoElemento::nega:
                    case TipoElemento::clausulas:
                        // What \+ tries and what a goal reads are the sentence's words: none
                        // may be pending there.
                        negaComPendentes_ = negaComPendentes_ || s != 0;
                        proximos.insert(s);
                        break;
                    case TipoElemento::meta:
                        proximos.insert(s);
                        break;
                    case TipoElemento::chamada: {
                        auto [it, novo] = finsDe_.try_emplace({categoriaDe(e.termo), s});
                        if (novo) {
                            estadosVistos_.push_back(it->first);
                            mudou = true;
                        }
                        proximos.insert(it->second.begin(), it->second.end());
                        break;
                    }
                }
            }
            estados = std::move(proximos);
        }
        for (const int32_t s : estados) {
            const int32_t fim = s + static_cast<int32_t>(f.devolvidas.size());
            if (fim > maximoPendentes) return false;
            saida.insert(fim);
        }
        return true;
    }

    // How many ways through rule f there are from k words pending, by the numbers of words its
    // calls end with (as caminhos makes them), up to a bound.
    uint64_t maneiras(const Fonte& f, int32_t k) {
        std::map<int32_t, uint64_t> porEstado{{k, 1}};
        for (const Elemento& e : f.elementos) {
            if (e.tipo != TipoElemento::chamada) {
                if (e.tipo == TipoElemento::palavra) {
                    std::map<int32_t, uint64_t> proximos;
                    for (auto [s, n] : porEstado) proximos[s > 0 ? s - 1 : 0] += n;
                    porEstado = std::move(proximos);
                }
                continue;
            }
            std::map<int32_t, uint64_t> proximos;
            for (auto [s, n] : porEstado)
                for (const int32_t fim : finsDe_[{categoriaDe(e.termo), s}])
                    proximos[fim] = std::min(proximos[fim] + n, maximoManeiras + 1);
            porEstado = std::move(proximos);
        }
        uint64_t total = 0;
        for (auto [s, n] : porEstado) total = std::min(total + n, maximoManeiras + 1);
        return total;
    }
    static constexpr uint64_t maximoManeiras = 100'000;

    // The category of c with k words pending where it starts and fim where it ends: c itself
    // with none at either end; else a category of c's name and arity that only the skeleton calls.
    int32_t variante(int32_t c, int32_t k, int32_t fim) {
        if (k == 0 && fim == 0) return c;
        auto [it, novo] = variantes_.try_emplace({c, k, fim}, 0);
        if (novo) {
            it->second = static_cast<int32_t>(g_.categorias.size());
            g_.categorias.push_back(g_.categorias[c]);
            if (g_.variantes.size() < g_.categorias.size())
                g_.variantes.resize(g_.categorias.size(), -1);
            g_.variantes[it->second] = c;
        }
        return it->second;
    }

    struct Caminho {
        Termo cabeca;
        int32_t categoria;
        std::vector<Elemento> elementos;
    };

    // Every way through rule f started with k words pending, by the numbers of words its calls
    // end with: one rule of the skeleton each.
    // With forca, a call that cannot end from where it starts is made all the same, to a
    // variant with no rule, as the rule's one way: so a rule that can never be parsed is still
    // there to be checked, its daughters named.
    void caminhos(const Fonte& f, int32_t base, int32_t k, std::vector<Caminho>& saida,
                  bool forca = false) {
        const Termo nil = prolog::Monte::atomo(prolog::aNil);
        const Termo inicio = k == 0 ? nil : m_.novaVariavel();
        std::vector<Elemento> feitos;
        const prolog::Functor fPb = p_.atomos.functor(p_.atomos.atomo("$pb"), 3);
        const std::function<void(size_t, int32_t, Termo)> anda = [&](size_t i, int32_t s,
                                                                     Termo pendentes) {
            if (i == f.elementos.size()) {
                const int32_t fim = s + static_cast<int32_t>(f.devolvidas.size());
                const Termo depois =
                    f.devolvidas.empty()
                        ? pendentes
                        : m_.lista(std::vector<Termo>(f.devolvidas.begin(), f.devolvidas.end()),
                                   pendentes);
                const Termo cabeca =
                    k == 0 && fim == 0 ? f.cabeca : m_.estrutura(fPb, {f.cabeca, inicio, depois});
                saida.push_back({cabeca, variante(base, k, fim), feitos});
                return;
            }
            const Elemento& e = f.elementos[i];
            if (e.tipo == TipoElemento::palavra && s > 0) {
                // The word is the first one pending.
                const Termo resto = s == 1 ? nil : m_.novaVariavel();
                feitos.push_back({TipoElemento::meta,
                                  m_.estrutura(functor(prolog::aIgual, 2),
                                               {pendentes, m_.lista({e.termo}, resto)}),
                                  e.onde});
                anda(i + 1, s - 1, resto);
                feitos.pop_back();
                return;
            }
            if (e.tipo != TipoElemento::chamada) {
                feitos.push_back(e);
                anda(i + 1, s, pendentes);
                feitos.pop_back();
                return;
            }
            const int32_t d = categoriaDe(e.termo);
            std::set<int32_t> finsD = finsDe_[{d, s}];
            if (finsD.empty() && forca) finsD.insert(0);
            for (const int32_t fim : finsD) {
                const Termo depois = fim == 0 ? nil : m_.novaVariavel();
                Elemento chamada = e;
                chamada.categoria = variante(d, s, fim);
                if (s != 0 || fim != 0)
                    chamada.termo = m_.estrutura(fPb, {e.termo, pendentes, depois});
                feitos.push_back(chamada);
                anda(i + 1, fim, depois);
                feitos.pop_back();
            }
        };
        anda(0, k, inicio);
    }

    void formaComDevolvidas() {
        std::vector<Fonte> fontes;
        for (size_t k = 0; k < lidas_.size(); ++k) {
            const Lida& l = lidas_[k];
            if (l.valida)
                fontes.push_back({l.regra->cabeca, elementosDe(l), l.devolvidas, &l,
                                  static_cast<int32_t>(k), false});
        }
        for (const Ouvida& o : ouvidas_)
            for (size_t r = 0; r < o.ramos.size(); ++r)
                fontes.push_back({o.cabecas.empty() ? o.cabeca : o.cabecas[r],
                                  o.ramos[r],
                                  {},
                                  &lidas_[o.daRegra],
                                  o.daRegra,
                                  true});
        std::unordered_map<int32_t, std::vector<size_t>> fontesDe;
        for (size_t f = 0; f < fontes.size(); ++f)
            fontesDe[categoriaDe(fontes[f].cabeca)].push_back(f);
        // What each category started with k words pending may end with, to a fixpoint: the
        // sets only grow, and no more than maximoPendentes words are ever pending.
        for (auto& [c, _] : fontesDe)
            if (finsDe_.try_emplace({c, 0}).second) estadosVistos_.push_back({c, 0});
        std::sort(estadosVistos_.begin(), estadosVistos_.end());
        bool cabe = true;
        for (bool mudou = true; mudou && cabe;) {
            mudou = false;
            for (size_t v = 0; v < estadosVistos_.size() && cabe; ++v) {
                const Estado e = estadosVistos_[v];
                std::set<int32_t> achados;
                for (const size_t f : fontesDe[e.first])
                    cabe = cabe && fins(fontes[f], e.second, achados, mudou);
                std::set<int32_t>& atuais = finsDe_[e];
                for (const int32_t a : achados) mudou = atuais.insert(a).second || mudou;
            }
        }
        // \+ B asks whether B parses from here; with words pending, or with B pushing words
        // back, that is no parse of B's own category.
        bool negacao = false;
        for (const Fonte& f : fontes)
            for (const Elemento& e : f.elementos)
                if (e.tipo == TipoElemento::nega) {
                    const auto& finsB = finsDe_[{categoriaDe(e.termo), 0}];
                    negacao = negacao || std::any_of(finsB.begin(), finsB.end(),
                                                     [](int32_t s) { return s != 0; });
                }
        negacao = negacao || negaComPendentes_;
        // Each rule is made once for each way through it, which multiply along its daughters.
        bool demais = false;
        if (cabe && !negacao) {
            uint64_t total = 0;
            for (const Estado& e : estadosVistos_)
                for (const size_t f : fontesDe[e.first]) total += maneiras(fontes[f], e.second);
            demais = total > maximoManeiras;
        }
        if (!cabe || negacao || demais) {
            for (Lida& l : lidas_)
                if (l.valida && l.temDevolvidas) {
                    falta(l.ondeCabeca,
                          !cabe ? "erro: as palavras devolvidas (H, PB --> B) acumulam-se sem "
                                  "limite nesta gramática; a regra não é aceita nas frases"
                          : demais
                              ? "erro: as palavras devolvidas (H, PB --> B) dão maneiras demais "
                                "de ler as regras desta gramática; a regra não é aceita nas frases"
                              : "erro: as palavras devolvidas (H, PB --> B) chegam a um \\+ "
                                "ou a um não terminal escrito como cláusulas nesta gramática; "
                                "a regra não é aceita nas frases");
                    l.valida = false;
                }
            finsDe_.clear();
            estadosVistos_.clear();
            formaGeral();
            return;
        }
        // The file's rules keep their numbers: each its first way with none pending at the
        // start; its other ways and variants come after every rule of the file, and each
        // category's rules are tried in the order of the rules they come from.
        std::vector<std::vector<Caminho>> porFonte(fontes.size());
        std::vector<size_t> fonteDaLida(lidas_.size(), fontes.size());
        for (size_t f = 0; f < fontes.size() && !fontes[f].auxiliar; ++f)
            fonteDaLida[static_cast<size_t>(fontes[f].daRegra)] = f;
        std::vector<std::pair<int64_t, size_t>> ordem;  // by rule of the skeleton
        auto emite = [&](const Fonte& f, const Caminho& c, int64_t chave) {
            ordem.emplace_back(chave, g_.regras.size());
            regraGeral(c.cabeca, f.escrita->ondeCabeca, c.elementos, *f.escrita, f.daRegra,
                       f.auxiliar, false, c.categoria);
        };
        constexpr int64_t porRegra = int64_t{1} << RegraProlog::bitsDaVariante;
        for (size_t k = 0; k < lidas_.size(); ++k) {
            const Lida& l = lidas_[k];
            const size_t f = fonteDaLida[k];
            if (f == fontes.size()) {
                ordem.emplace_back(static_cast<int64_t>(k) * porRegra, g_.regras.size());
                regraInvalida(l, static_cast<int32_t>(k));
                continue;
            }
            std::vector<Caminho> primeiros;
            caminhos(fontes[f], categoriaDe(fontes[f].cabeca), 0, primeiros);
            if (primeiros.empty()) {
                std::vector<Caminho> forcado;
                caminhos(fontes[f], categoriaDe(fontes[f].cabeca), 0, forcado, true);
                emite(fontes[f], forcado.front(), static_cast<int64_t>(f) * porRegra);
                continue;
            }
            emite(fontes[f], primeiros.front(), static_cast<int64_t>(f) * porRegra);
            primeiros.erase(primeiros.begin());
            porFonte[f] = std::move(primeiros);
        }
        for (size_t f = 0; f < fontes.size(); ++f) {
            const int32_t base = categoriaDe(fontes[f].cabeca);
            int64_t n = fontes[f].auxiliar ? 0 : 1;
            for (const Caminho& c : porFonte[f])
                emite(fontes[f], c, static_cast<int64_t>(f) * porRegra + n++);
            for (const Estado& e : estadosVistos_) {
                if (e.first != base || (e.second == 0 && !fontes[f].auxiliar)) continue;
                std::vector<Caminho> outros;
                caminhos(fontes[f], base, e.second, outros);
                for (const Caminho& c : outros)
                    emite(fontes[f], c, static_cast<int64_t>(f) * porRegra + n++);
            }
        }
        const int64_t depois = static_cast<int64_t>(fontes.size()) * porRegra;
        const size_t antes = g_.regras.size();
        regrasDoEsqueleto();
        for (size_t r = antes; r < g_.regras.size(); ++r)
            ordem.emplace_back(depois + static_cast<int64_t>(r), r);
        for (auto [chave, r] : ordem) rp_.regras[r].ordem = chave;
        // The start is the first phrase rule's head, else the first rule's, as without pushback.
        for (int volta = 0; volta < 2 && g_.inicial < 0; ++volta)
            for (size_t k = 0; k < lidas_.size() && g_.inicial < 0; ++k)
                if (lidas_[k].valida && (volta == 1 || !ehLexical(elementosDe(lidas_[k]))))
                    g_.inicial = categoriaDe(lidas_[k].regra->cabeca);
    }

    GramaticaFrases& g_;
    RegrasProlog& rp_;
    prolog::Programa& p_;
    prolog::Monte& m_;
    const std::string& texto_;
    std::vector<Falta>& faltas_;
    std::function<prolog::Functor(uint32_t)> fMolde_;
    std::vector<Lida> lidas_;
    std::vector<Elemento> elementos_;  // every rule's body, one after the other
    std::vector<Ouvida> ouvidas_;
    std::vector<std::pair<int32_t, int32_t>> pendentes_;  // a preterminal's category and word
    std::vector<std::pair<int32_t, int32_t>> fantasmas_;  // a \+'s daughter and B's category
    std::vector<int32_t> categoriaDoFunctor_, palavraDoAtomo_;
    std::map<Estado, std::set<int32_t>> finsDe_;  // by category and words pending at its start
    std::vector<Estado> estadosVistos_;           // finsDe_'s keys, as they were met
    bool negaComPendentes_ = false;  // a \+ or a clause-nonterminal met with words pending
    std::unordered_set<prolog::Functor> cabecas_;  // the grammar rules' heads' functors
    bool cabecasFeitas_ = false;

    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> variantes_;
    prolog::Functor fixos_[prolog::aFixos][3] = {};  // plus one; 0: not looked up yet
    std::unordered_map<uint64_t, int32_t> constanteDoTermo_;
};

bool temFilhoSemRegra(const GramaticaFrases& g) {
    std::vector<char> comRegra(g.categorias.size(), 0);
    for (const RegraFrases& r : g.regras) comRegra[r.cabeca.categoria] = 1;
    for (const RegraFrases& r : g.regras)
        for (const TermoFrases& f : r.filhos)
            if (!comRegra[f.categoria]) return true;
    return false;
}

}  // namespace

std::optional<GramaticaFrases> carregaGramaticaDeBytes(std::string bytes,
                                                       const std::string& arquivo,
                                                       Relatos& dialogos,
                                                       std::shared_ptr<const RegrasProlog>* lido) {
    std::string texto = preparaTexto(bytes);
    if (lido == nullptr) {
        GramaticaFrases g;
        g.arquivo = arquivo;
        // A daughter with no rule is an error where Prolog's search calls it, which only a
        // grammar read as Prolog reads it can look for.
        if (leSubconjuntoDireto(bytes, texto, g) && !temFilhoSemRegra(g)) {
            g.texto = std::move(texto);
            return g;
        }
    }
    // The Prolog reader reads UTF-8 and counts characters, so its positions are the decoded
    // text's; a letter Windows-1252 lacks stays the letter it is.
    std::string convertido;
    std::string_view utf8 = bytes;
    if (!ehUtf8Valido(bytes)) {
        convertido = paraUtf8(bytes);
        utf8 = convertido;
    } else if (utf8.starts_with("\xEF\xBB\xBF")) {
        utf8.remove_prefix(3);
    }
    auto rp = std::make_shared<RegrasProlog>();
    prolog::carregaPrograma(rp->programa, utf8);
    rp->chamaIndefinido = prolog::chamaIndefinido(rp->programa);
    std::vector<Falta> faltas;
    for (const prolog::ErroSintaxe& e : rp->programa.erros)
        faltas.push_back({e.onde, deUtf8(e.mensagem)});

    GramaticaFrases g;
    g.arquivo = arquivo;
    Compilador(g, *rp, texto, faltas).compila();
    for (const RegraProlog& r : rp->regras)
        for (TipoElemento e : r.elementos)
            rp->temMetas = rp->temMetas || e == TipoElemento::meta || e == TipoElemento::clausulas;
    g.auxiliares.assign(g.categorias.size(), 0);
    if (!rp->regras.empty())
        for (size_t c = 0; c < g.categorias.size(); ++c) {
            const std::string& nome = g.categorias[c].nome;
            g.auxiliares[c] = nome.rfind("$ou", 0) == 0 || nome.rfind("$chama", 0) == 0 ||
                              nome == "{}" || nome == "$invalida" || nome.rfind("$b", 0) == 0 ||
                              nome.rfind("$nao", 0) == 0 || nome == "$nunca" ||
                              nome.rfind("$palavras ", 0) == 0 ||
                              (nome.size() >= 2 && nome.front() == '[' && nome.back() == ']' &&
                               g.categorias[c].aridade == 0);
        }
    std::stable_sort(faltas.begin(), faltas.end(), [](const Falta& a, const Falta& b) {
        return a.onde.deslocamento < b.onde.deslocamento;
    });
    for (const Falta& f : faltas) dialogos.falha(f.texto, f.onde, "");
    g.regrasDoArquivo = rp->regras.empty() ? g.regras.size() : rp->programa.regras.size();
    if (!rp->metaDaCategoria.empty()) {
        g.porMeta.assign(g.categorias.size(), 0);
        for (const auto& [c, f] : rp->metaDaCategoria) g.porMeta[c] = 1;
    }
    if (lido != nullptr) *lido = rp;
    if (!rp->regras.empty()) g.prolog = std::move(rp);
    g.texto = std::move(texto);
    return g;
}

std::optional<GramaticaFrases> carregaGramatica(const std::string& arquivo, Relatos& dialogos) {
    return carregaGramaticaDeBytes(bytesDoArquivo(arquivo), arquivo, dialogos);
}

int32_t categoriaPedida(const GramaticaFrases& g, std::string_view pedido) {
    const size_t barra = pedido.rfind('/');
    if (barra != std::string_view::npos) {
        const std::string_view numero = pedido.substr(barra + 1);
        if (numero.empty() || numero.size() > 6) return -1;
        int32_t aridade = 0;
        for (char c : numero) {
            if (c < '0' || c > '9') return -1;
            aridade = aridade * 10 + (c - '0');
        }
        return g.categoria(pedido.substr(0, barra), aridade);
    }
    int32_t achada = -1;
    int32_t quantas = 0;
    for (size_t k = 0; k < g.categorias.size(); ++k) {
        if (g.categorias[k].nome != pedido || g.ehVariante(static_cast<int32_t>(k))) continue;
        if (g.categorias[k].aridade == 0) return static_cast<int32_t>(k);
        achada = static_cast<int32_t>(k);
        ++quantas;
    }
    return quantas == 1 ? achada : -1;
}

std::string escreveTermo(const GramaticaFrases& g, const RegraFrases& regra,
                         const TermoFrases& termo) {
    std::string texto = g.categorias[termo.categoria].nome;
    if (termo.argumentos.empty()) return texto;
    texto += '(';
    for (size_t i = 0; i < termo.argumentos.size(); ++i) {
        if (i > 0) texto += ',';
        const Argumento a = termo.argumentos[i];
        texto += ehSlot(a) ? regra.variaveis[slotDe(a)] : g.constantes[a];
    }
    texto += ')';
    return texto;
}

bool ehRegraLexical(const GramaticaFrases& frases, int32_t regra) {
    return regra >= 1 && static_cast<size_t>(regra) <= frases.regras.size() &&
           frases.regras[regra - 1].lexical;
}

std::vector<char> regrasLexicas(const GramaticaFrases& frases) {
    std::vector<char> lexicas;
    lexicas.reserve(frases.regras.size());
    for (const RegraFrases& r : frases.regras) lexicas.push_back(r.lexical);
    return lexicas;
}
