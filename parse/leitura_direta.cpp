#include "parse/leitura_direta.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "parse/casas.h"
#include "parse/internacao.h"
#include "prolog/leitor.h"
#include "prolog/termos.h"

namespace {

// What a name, a variable or a layout character is, as the Prolog reader sorts characters. Only
// ASCII and the letters past it that Windows-1252 shares with Unicode (from 0xA0) are taken, so
// that a byte is a character and its code point: 0x80 to 0x9F mean other characters there.
enum class Classe : uint8_t { outra, layout, minuscula, variavel, digito, alfanumerica, simbolo };

struct Classes {
    Classe de[256];
    Classes() {
        for (int c = 0; c < 256; ++c) {
            const auto u = static_cast<uint32_t>(c);
            de[c] = Classe::outra;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                de[c] = Classe::layout;
            else if (c >= 0x80 && c < 0xA0)
                de[c] = Classe::outra;
            else if (c >= '0' && c <= '9')
                de[c] = Classe::digito;
            else if (c == '_' || prolog::ehMaiuscula(u))
                de[c] = Classe::variavel;
            else if (prolog::ehMinuscula(u))
                de[c] = Classe::minuscula;
            else if (prolog::ehAlfanumerico(u))
                de[c] = Classe::alfanumerica;
            else if (prolog::ehSimbolo(u))
                de[c] = Classe::simbolo;
        }
    }
};

const Classes& classes() {
    static const Classes c;
    return c;
}

class LeitorDireto {
public:
    LeitorDireto(const std::string& texto, GramaticaFrases& g)
        : t_(texto), g_(g), c_(classes().de) {
        // A file this reads has a full stop for each rule and nothing else: as many rules, and
        // at most as many words.
        size_t pontos = 0;
        for (const char* p = t_.data();
             (p = static_cast<const char*>(std::memchr(p, '.', t_.data() + t_.size() - p))) !=
             nullptr;
             ++p)
            ++pontos;
        g_.regras.reserve(pontos);
        g_.palavras.reserve(pontos);
        // One more than the stops, so that the index has slots for preve even in a file with
        // none, whose first rule still reads its word before it finds no stop.
        g_.indicePalavras.reserva(pontos + 1);
        categorias_.inicia(64);
    }

    bool le() {
        for (;;) {
            pulaLayout();
            if (i_ >= t_.size()) break;
            if (!regra()) return false;
        }
        while (adiadas_ > 0) tomaPalavra();
        if (g_.inicial < 0 && !g_.regras.empty()) g_.inicial = g_.regras.front().cabeca.categoria;
        g_.auxiliares.assign(g_.categorias.size(), 0);
        g_.regrasDoArquivo = g_.regras.size();
        return true;
    }

private:
    Classe classe(size_t i) const {
        return i < t_.size() ? c_[static_cast<unsigned char>(t_[i])] : Classe::layout;
    }
    bool ehAlfa(size_t i) const {
        const Classe k = classe(i);
        return k == Classe::minuscula || k == Classe::variavel || k == Classe::digito ||
               k == Classe::alfanumerica;
    }

    // Where the next character is, as the Prolog reader counts: lines and columns from 1, a tab
    // one column, the offset in characters (here bytes).
    Posicao aqui() const {
        Posicao p;
        p.linha = linha_;
        p.coluna = static_cast<int>(i_ - inicioLinha_) + 1;
        p.deslocamento = static_cast<long long>(i_);
        return p;
    }
    // Only layout holds line breaks, so only here are lines counted: a line feed, or a carriage
    // return not before one, ends a line.
    void pulaLayout() {
        while (i_ < t_.size() && classe(i_) == Classe::layout) {
            const char c = t_[i_++];
            if (c == '\n' || (c == '\r' && (i_ >= t_.size() || t_[i_] != '\n'))) {
                ++linha_;
                inicioLinha_ = i_;
            }
        }
    }
    void anda() { ++i_; }
    // A run of letters, digits and _ from here; empty when there is none.
    std::string_view alfanumericos() {
        const size_t inicio = i_;
        while (ehAlfa(i_)) anda();
        return std::string_view(t_).substr(inicio, i_ - inicio);
    }
    bool ve(char c) const { return i_ < t_.size() && t_[i_] == c; }

    // A name: an atom that needs no quotes.
    bool nome(std::string_view& n) {
        if (classe(i_) != Classe::minuscula) return false;
        n = alfanumericos();
        return true;
    }

    // The arguments of a term whose "(" is next, each a constant id or a slot of the rule.
    bool argumentos(TermoFrases& tf, RegraFrases& regra) {
        anda();
        // Gathered first, so that the term's own vector is allocated once.
        std::vector<Argumento>& lidos = argumentos_;
        lidos.clear();
        for (;;) {
            pulaLayout();
            const Classe k = classe(i_);
            if (k == Classe::minuscula) {
                const std::string_view n = alfanumericos();
                if (ve('(')) return false;
                int32_t id;
                if (!constante(n, id)) return false;
                lidos.push_back(id);
            } else if (k == Classe::variavel) {
                const std::string_view n = alfanumericos();
                lidos.push_back(argumentoDoSlot(slot(n, regra)));
            } else if (k == Classe::digito) {
                // A plain decimal integer only: 0x1F, 0'c, 1.5, 1e3, 1_000 and 007 go through
                // the Prolog reader, which writes them otherwise.
                const std::string_view n = alfanumericos();
                for (char d : n)
                    if (d < '0' || d > '9') return false;
                if (n.size() > 18 || (n.size() > 1 && n[0] == '0')) return false;
                if (ve('.') && classe(i_ + 1) == Classe::digito) return false;
                int32_t id;
                if (!constante(n, id)) return false;
                lidos.push_back(id);
            } else {
                return false;
            }
            pulaLayout();
            if (ve(')')) {
                anda();
                tf.argumentos.assign(lidos.begin(), lidos.end());
                return true;
            }
            if (!ve(',')) return false;
            anda();
        }
    }

    // A head or a daughter: its category and arguments.
    bool termo(TermoFrases& tf, RegraFrases& regra) {
        tf.onde = aqui();
        std::string_view n;
        if (!nome(n)) return false;
        if (ve('(') && !argumentos(tf, regra)) return false;
        // call(G, ...) in a body is G called, not a category.
        if (n == "call" && !tf.argumentos.empty()) return false;
        return categoria(n, static_cast<int32_t>(tf.argumentos.size()), tf.categoria);
    }

    bool regra() {
        RegraFrases regra;
        slots_.clear();
        const Posicao inicio = aqui();
        if (!termo(regra.cabeca, regra)) return false;
        pulaLayout();
        if (t_.compare(i_, 3, "-->") != 0 || classe(i_ + 3) == Classe::simbolo) return false;
        i_ += 3;
        pulaLayout();
        if (ve('[')) {
            anda();
            pulaLayout();
            regra.lexical = true;
            if (!ve(']')) {
                std::string_view w;
                if (!nome(w)) return false;
                adiaPalavra(w);
                pulaLayout();
                if (!ve(']')) return false;
            }
            anda();
            pulaLayout();
        } else {
            filhos_.clear();
            for (;;) {
                TermoFrases filho;
                if (!termo(filho, regra)) return false;
                filhos_.push_back(std::move(filho));
                pulaLayout();
                if (!ve(',')) break;
                anda();
                pulaLayout();
            }
            regra.filhos.assign(std::make_move_iterator(filhos_.begin()),
                                std::make_move_iterator(filhos_.end()));
            if (g_.inicial < 0) g_.inicial = regra.cabeca.categoria;
        }
        // The full stop: "." before layout or the end ("%" is blanked to layout already).
        if (!ve('.') || classe(i_ + 1) != Classe::layout) return false;
        regra.textoDe = inicio.deslocamento;
        regra.textoAte = static_cast<long long>(i_);
        anda();
        g_.regras.push_back(std::move(regra));
        return true;
    }

    // A named variable keeps its slot across the rule; "_" alone is a fresh one each time.
    int32_t slot(std::string_view n, RegraFrases& regra) {
        if (n != "_")
            for (const auto& [nome, s] : slots_)
                if (nome == n) return s;
        const auto s = static_cast<int32_t>(regra.variaveis.size());
        regra.variaveis.emplace_back(n);
        if (n != "_") slots_.emplace_back(n, s);
        return s;
    }

    // Ids by the name's text, looked up without making a string; a name met for the first time
    // is interned in g_ as the Prolog reader's loading interns it, and refused if an operator.
    // The categories met so far by their ids, each compared with the grammar's own copy of its
    // name (a few thousand, near in memory), not with the file's text where it was first met.
    static uint64_t hashCategoria(std::string_view nome, int32_t aridade) {
        return hashTexto(nome) ^ (static_cast<uint64_t>(aridade) * 0x9E3779B97F4A7C15ull);
    }
    bool categoria(std::string_view n, int32_t aridade, int32_t& id) {
        bool operador = false;
        id = categorias_.achaOuPoe(
            hashCategoria(n, aridade),
            [&](int32_t c) {
                return hashCategoria(g_.categorias[c].nome, g_.categorias[c].aridade);
            },
            [&](int32_t c) {
                return g_.categorias[c].aridade == aridade && g_.categorias[c].nome == n;
            },
            [&] {
                operador = prolog::ehOperadorPadrao(n);
                return internaCategoria(g_, std::string(n), aridade);
            });
        return !operador;
    }
    bool constante(std::string_view n, int32_t& id) {
        // A grammar's arguments are a few constants again and again (sing, plur, masc, fem):
        // the last ones met are looked at first, by their text.
        for (const auto& [texto, conhecido] : recentes_)
            if (texto == n) {
                id = conhecido;
                return true;
            }
        const size_t antes = g_.constantes.size();
        id = interna(g_.constantes, g_.indiceConstantes, n);
        if (g_.constantes.size() != antes && prolog::ehOperadorPadrao(n)) return false;
        recentes_[proximoRecente_] = {n, id};
        proximoRecente_ = (proximoRecente_ + 1) % recentes_.size();
        return true;
    }
    // A word is any name, an operator's too: in a list it is an atom as any other. Its id is
    // taken a few rules later, once its slot of the index has been fetched: the rule being read
    // is the next in g_.regras, and the ids still come in the order the words are met.
    void adiaPalavra(std::string_view w) {
        if (adiadas_ == adiada_.size()) tomaPalavra();
        const uint32_t h = IndiceTextos::hash(w);
        g_.indicePalavras.preve(h);
        adiada_[(primeiraAdiada_ + adiadas_) % adiada_.size()] = {g_.regras.size(), w, h};
        ++adiadas_;
    }
    void tomaPalavra() {
        const Adiada& a = adiada_[primeiraAdiada_];
        g_.regras[a.regra].palavra = g_.indicePalavras.interna(g_.palavras, a.texto, a.hash);
        primeiraAdiada_ = (primeiraAdiada_ + 1) % adiada_.size();
        --adiadas_;
    }

    const std::string& t_;
    GramaticaFrases& g_;
    const Classe* c_;
    size_t i_ = 0;
    int linha_ = 1;
    size_t inicioLinha_ = 0;
    std::vector<std::pair<std::string_view, int32_t>> slots_;
    Casas categorias_;
    std::array<std::pair<std::string_view, int32_t>, 8> recentes_{};
    size_t proximoRecente_ = 0;
    std::vector<Argumento> argumentos_;
    struct Adiada {
        size_t regra = 0;
        std::string_view texto;
        uint32_t hash = 0;
    };
    std::array<Adiada, 8> adiada_{};
    size_t primeiraAdiada_ = 0, adiadas_ = 0;
    std::vector<TermoFrases> filhos_;
};

}  // namespace

bool leSubconjuntoDireto(std::string_view bruto, const std::string& texto, GramaticaFrases& g) {
    // A block comment blanked in texto could have been part of a symbol atom, or left open (a
    // fault the Prolog reader reports): files with one are not read here.
    if (bruto.find("/*") != std::string_view::npos) return false;
    return LeitorDireto(texto, g).le();
}
