#include "prolog/escrita.h"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace prolog {

void NomesVariaveis::escreve(Termo variavel, std::string& saida) {
    auto [onde, nova] = numeros_.try_emplace(variavel.carga(), numeros_.size() + 1);
    saida += '_';
    saida += std::to_string(onde->second);
}

namespace {

bool precisaAspas(std::string_view nome) {
    if (nome.empty()) return true;
    // The atom '[]' is quoted: bare, [] is the empty list, no atom. A lone full stop would end
    // the clause.
    if (nome == "!" || nome == ";" || nome == "{}") return false;
    if (nome == "[]" || nome == ".") return true;
    // An ASCII name of a lower-case letter and letters, digits and "_" is the common case.
    if (nome[0] >= 'a' && nome[0] <= 'z') {
        size_t k = 1;
        while (k < nome.size() &&
               ((nome[k] >= 'a' && nome[k] <= 'z') || (nome[k] >= 'A' && nome[k] <= 'Z') ||
                (nome[k] >= '0' && nome[k] <= '9') || nome[k] == '_'))
            ++k;
        if (k == nome.size()) return false;
    }
    size_t i = 0;
    const uint32_t primeiro = decodifica(nome, i);
    if (ehMinuscula(primeiro)) {
        while (i < nome.size())
            if (!ehAlfanumerico(decodifica(nome, i))) return true;
        return false;
    }
    if (ehSimbolo(primeiro)) {
        while (i < nome.size())
            if (!ehSimbolo(decodifica(nome, i))) return true;
        return false;
    }
    return true;
}

// escapes false: as with character_escapes(false), the quote doubled and the backslash too,
// every other character as it is.
void escreveEscapado(std::string_view s, char aspa, std::string& saida, bool escapes = true) {
    saida += aspa;
    if (!escapes) {
        for (const char c : s) {
            if (c == aspa || c == '\\') saida += c;
            saida += c;
        }
        saida += aspa;
        return;
    }
    for (size_t i = 0; i < s.size();) {
        const size_t de = i;
        const uint32_t c = decodifica(s, i);
        switch (c) {
            case 7:
                saida += "\\a";
                break;
            case 8:
                saida += "\\b";
                break;
            case 9:
                saida += "\\t";
                break;
            case 10:
                saida += "\\n";
                break;
            case 11:
                saida += "\\v";
                break;
            case 12:
                saida += "\\f";
                break;
            case 13:
                saida += "\\r";
                break;
            case '\\':
                saida += "\\\\";
                break;
            default:
                if (c == static_cast<uint32_t>(aspa)) {
                    saida += '\\';
                    saida += aspa;
                } else if (c < 32 || (c >= 127 && c < 160)) {
                    char hex[16];
                    auto [fim, ec] = std::to_chars(hex, hex + sizeof hex, c, 16);
                    saida += "\\x";
                    for (char* p = hex; p < fim; ++p)
                        saida += (*p >= 'a' ? static_cast<char>(*p - 32) : *p);
                    saida += '\\';
                } else {
                    saida.append(s.substr(de, i - de));
                }
        }
    }
    saida += aspa;
}

// 1 for a letter, digit or _, 2 for a symbol character, 0 else: two tokens of one class would
// run together. ASCII from a table, as nearly every token is.
const std::array<uint8_t, 128> classesAscii = [] {
    std::array<uint8_t, 128> t{};
    for (uint32_t k = 0; k < 128; ++k) t[k] = ehAlfanumerico(k) ? 1 : ehSimbolo(k) ? 2 : 0;
    return t;
}();

// What the writer does next: a term at a priority, or a token of its own.
struct Tarefa {
    enum Tipo : uint8_t { termo, pontuacao, atomoOp, operadorPalavra, fimTrecho } tipo;
    Termo t;
    int maxima = 0;
    const char* texto = nullptr;
    bool operando = false;  // an operand of an operator: an operator atom is bracketed
    // An argument of a compound in canonical form or an element of a list, written after "(",
    // "[" or ",": its text is the same wherever it comes so.
    bool argumento = false;
    size_t inicio = 0;  // fimTrecho: where the argument's text began
};

}  // namespace

// The arguments already written, by their term: where their text lies in the output. Only long
// ones are kept, as copying pays only for those.
struct MemoriaEscrita {
    std::unordered_map<uint64_t, std::pair<size_t, size_t>> trechos;
};

namespace {

constexpr size_t trechoMinimo = 64;

class Escritor {
public:
    Escritor(const Monte& m, const Operadores& ops, std::string& saida, NomesVariaveis& nomes,
             OpcoesEscrita opcoes, MemoriaEscrita* memoria = nullptr)
        : m_(m),
          ops_(ops),
          a_(m.atomos()),
          saida_(saida),
          inicio_(saida.size()),
          nomes_(nomes),
          opcoes_(opcoes),
          memoria_(memoria) {}

    // argumento: written as an argument would be, which is the same text for a term of
    // priority up to 999.
    void escreve(Termo raiz, int maxima = 1200, bool argumento = false) {
        pilha_.push_back({Tarefa::termo, raiz, maxima, nullptr, false, argumento});
        size_t passos = 0;
        while (!pilha_.empty()) {
            if (opcoes_.maximo > 0 && saida_.size() - inicio_ > opcoes_.maximo) break;
            const Tarefa t = pilha_.back();
            pilha_.pop_back();
            if (++passos == 1'000'000 && !m_.ehAciclico(raiz)) throw ErroCiclico();
            switch (t.tipo) {
                case Tarefa::pontuacao:
                    token(t.texto);
                    break;
                case Tarefa::atomoOp:
                    atomo(static_cast<Atomo>(t.t.carga()));
                    break;
                case Tarefa::operadorPalavra:
                    // An infix operator spaced off on its left is spaced off on its right too:
                    // 1 rem -1, but (=)mod-1 (deliberate: it is how SWI-Prolog writes them).
                    if (token(a_.nome(static_cast<Atomo>(t.t.carga())))) saida_ += ' ';
                    break;
                case Tarefa::termo: {
                    const Termo d = m_.desreferencia(t.t);
                    if (memoria_ != nullptr && t.argumento && d.etiqueta() == Etiqueta::estrutura) {
                        const auto achado = memoria_->trechos.find(d.v);
                        if (achado != memoria_->trechos.end()) {
                            // Its variables were named when it was first written.
                            saida_.append(saida_, achado->second.first, achado->second.second);
                            depoisDeMenos_ = false;
                            break;
                        }
                        pilha_.push_back(
                            {Tarefa::fimTrecho, d, 0, nullptr, false, false, saida_.size()});
                    }
                    termo(d, t.maxima, t.operando);
                    break;
                }
                case Tarefa::fimTrecho:
                    if (saida_.size() - t.inicio >= trechoMinimo)
                        memoria_->trechos.emplace(t.t.v,
                                                  std::pair{t.inicio, saida_.size() - t.inicio});
                    break;
            }
        }
        if (opcoes_.maximo > 0 && saida_.size() - inicio_ > opcoes_.maximo) {
            // Cut at a character's first byte, inside a long atom too.
            size_t corte = inicio_ + opcoes_.maximo;
            while (corte > inicio_ && (static_cast<unsigned char>(saida_[corte]) & 0xC0) == 0x80)
                --corte;
            saida_.resize(corte);
            saida_ += "...";
            pilha_.clear();
        }
    }

private:
    // Writes a token, with a space before it where it would otherwise run into the last one;
    // says whether it put one.
    bool token(std::string_view s) {
        if (s.empty()) return false;
        bool cola = false;
        if (saida_.size() > inicio_) {
            // ASCII, by far the most common, without decoding.
            uint32_t primeiro = static_cast<unsigned char>(s[0]);
            if (primeiro >= 0x80) {
                size_t j = 0;
                primeiro = decodifica(s, j);
            }
            uint32_t ultimo = static_cast<unsigned char>(saida_.back());
            if (ultimo >= 0x80) {
                size_t k = saida_.size() - 1;
                while (k > 0 && (static_cast<unsigned char>(saida_[k]) & 0xC0) == 0x80) --k;
                ultimo = decodifica(saida_, k);
            }
            const int anterior = classe(ultimo);
            cola = (anterior != 0 && anterior == classe(primeiro)) ||
                   (depoisDeMenos_ && primeiro >= '0' && primeiro <= '9');
            if (cola) saida_ += ' ';
        }
        depoisDeMenos_ = false;
        saida_.append(s);
        return cola;
    }

    static int classe(uint32_t c) {
        if (c < 128) return classesAscii[c];
        return ehAlfanumerico(c) ? 1 : ehSimbolo(c) ? 2 : 0;
    }

    void atomo(Atomo a) {
        if (a == aNil) {
            token("[]");
            return;
        }
        const std::string& nome = a_.nome(a);
        if (!opcoes_.aspas || !precisaAspas(nome)) {
            token(nome);
            return;
        }
        std::string q;
        escreveEscapado(nome, '\'', q, opcoes_.escapes);
        token(q);
    }

    void numero(Termo t) {
        std::string s;
        if (t.etiqueta() == Etiqueta::inteiro)
            s = std::to_string(Monte::valorPequeno(t));
        else if (t.etiqueta() == Etiqueta::grande)
            s = m_.valorGrande(t).str();
        else
            escreveReal(m_.valorReal(t), s);
        token(s);
    }

    int prioridadeDe(Termo t, const Operadores::Definicao*& pre, const Operadores::Definicao*& in,
                     const Operadores::Definicao*& pos) const {
        pre = in = pos = nullptr;
        if (!opcoes_.operadores || t.etiqueta() != Etiqueta::estrutura) return 0;
        const Functor f = m_.functorDe(t);
        const Atomo nome = a_.nomeDe(f);
        const uint32_t n = a_.aridadeDe(f);
        if (n == 2) {
            in = ops_.infixo(nome);
            if (in != nullptr) return in->prioridade;
        } else if (n == 1) {
            pre = ops_.prefixo(nome);
            if (pre != nullptr && nome != aMenos && nome != aMais) return pre->prioridade;
            if (pre != nullptr) return pre->prioridade;
            pos = ops_.posfixo(nome);
            if (pos != nullptr) return pos->prioridade;
        }
        return 0;
    }

    void empilhaTermo(Termo t, int maxima, bool operando = false) {
        pilha_.push_back({Tarefa::termo, t, maxima, nullptr, operando});
    }
    void empilhaArgumento(Termo t) {
        pilha_.push_back({Tarefa::termo, t, 999, nullptr, false, true});
    }
    void empilha(const char* s) { pilha_.push_back({Tarefa::pontuacao, {}, 0, s}); }

    void termo(Termo t, int maxima, bool operando) {
        switch (t.etiqueta()) {
            case Etiqueta::ref: {
                std::string s;
                nomes_.escreve(t, s);
                token(s);
            }
                return;
            case Etiqueta::inteiro:
            case Etiqueta::grande:
            case Etiqueta::real:
                return numero(t);
            case Etiqueta::texto: {
                std::string s;
                if (opcoes_.aspas)
                    escreveEscapado(m_.valorTexto(t), '"', s, opcoes_.escapes);
                else
                    s = m_.valorTexto(t);
                token(s);
                return;
            }
            case Etiqueta::atomo: {
                const Atomo a = static_cast<Atomo>(t.carga());
                if (operando && opcoes_.operadores && ops_.ehOperador(a)) {
                    token("(");
                    atomo(a);
                    token(")");
                    return;
                }
                return atomo(a);
            }
            default:
                break;
        }
        const Functor f = m_.functorDe(t);
        const Atomo nome = a_.nomeDe(f);
        const uint32_t n = a_.aridadeDe(f);
        if (nome == aLista && n == 2) return lista(t);
        if (opcoes_.numeraVar && nome == aVar && n == 1) {
            const Termo arg = m_.desreferencia(m_.argumento(t, 0));
            if (arg.etiqueta() == Etiqueta::inteiro && Monte::valorPequeno(arg) >= 0) {
                const int64_t k = Monte::valorPequeno(arg);
                std::string s(1, static_cast<char>('A' + k % 26));
                if (k >= 26) s += std::to_string(k / 26);
                token(s);
                return;
            }
            if (arg.etiqueta() == Etiqueta::atomo) {
                token(a_.nome(static_cast<Atomo>(arg.carga())));
                return;
            }
        }
        if (nome == aChaves && n == 1 && opcoes_.operadores) {
            token("{");
            empilha("}");
            empilhaTermo(m_.argumento(t, 0), 1200);
            return;
        }
        const Operadores::Definicao *pre, *in, *pos;
        const int p = prioridadeDe(t, pre, in, pos);
        if (in != nullptr) {
            const bool parenteses = p > maxima;
            if (parenteses) {
                token("(");
                empilha(")");
            }
            const int esq = in->tipo == TipoOperador::yfx ? p : p - 1;
            const int dir = in->tipo == TipoOperador::xfy ? p : p - 1;
            // Pushed in reverse: right operand, operator, left operand.
            empilhaTermo(m_.argumento(t, 1), dir, true);
            if (nome == aVirgula) {
                empilha(",");
            } else if (nome == aBarra) {
                empilha("|");
            } else {
                // Spaces only where two tokens would run into one, and an operator spaced off
                // on its left is spaced off on its right too, a word's or a symbol's: a mod b,
                // but (=)mod-1; @@ - a, but a- @@ and 1- -1, as SWI-Prolog writes them.
                pilha_.push_back({Tarefa::operadorPalavra, Monte::atomo(nome), 0, nullptr});
            }
            empilhaTermo(m_.argumento(t, 0), esq, true);
            return;
        }
        if (pre != nullptr) {
            const bool parenteses = p > maxima;
            if (parenteses) {
                token("(");
                empilha(")");
            }
            const int arg = pre->tipo == TipoOperador::fy ? p : p - 1;
            atomo(nome);
            const Termo operandoT = m_.desreferencia(m_.argumento(t, 0));
            const Operadores::Definicao *pre2, *in2, *pos2;
            const int q = prioridadeDe(operandoT, pre2, in2, pos2);
            const bool entreParenteses =
                q > arg || (operandoT.etiqueta() == Etiqueta::atomo &&
                            ops_.ehOperador(static_cast<Atomo>(operandoT.carga())));
            const bool abreChave = operandoT.etiqueta() == Etiqueta::estrutura &&
                                   a_.nomeDe(m_.functorDe(operandoT)) == aChaves &&
                                   a_.aridadeDe(m_.functorDe(operandoT)) == 1;
            // - (a+b), - {a}: a space, or the bracket would make a compound of the operator.
            const bool ehNumero = operandoT.etiqueta() == Etiqueta::inteiro ||
                                  operandoT.etiqueta() == Etiqueta::grande ||
                                  operandoT.etiqueta() == Etiqueta::real;
            if (entreParenteses || abreChave || (ehNumero && nome == aMenos)) {
                saida_ += ' ';
            } else if (nome == aMenos) {
                depoisDeMenos_ = true;
            }
            if (entreParenteses && q > arg) {
                token("(");
                empilha(")");
                empilhaTermo(operandoT, 1200);
            } else {
                empilhaTermo(operandoT, arg, true);
            }
            return;
        }
        if (pos != nullptr) {
            const bool parenteses = p > maxima;
            if (parenteses) {
                token("(");
                empilha(")");
            }
            const int arg = pos->tipo == TipoOperador::yf ? p : p - 1;
            pilha_.push_back({Tarefa::atomoOp, Monte::atomo(nome), 0, nullptr});
            empilhaTermo(m_.argumento(t, 0), arg, true);
            return;
        }
        // Canonical form: name(args).
        atomo(nome);
        token("(");
        empilha(")");
        for (uint32_t k = n; k-- > 0;) {
            empilhaArgumento(m_.argumento(t, k));
            if (k > 0) empilha(",");
        }
    }

    void lista(Termo t) {
        // The elements are pushed after walking the cells, last first.
        const Functor ponto = m_.atomos().functor(aLista, 2);
        std::vector<Termo> elementos;
        Termo cauda = t;
        size_t passos = 0;
        while (m_.ehEstrutura(cauda, ponto)) {
            if (++passos == 1'000'000 && !m_.ehAciclico(t)) throw ErroCiclico();
            elementos.push_back(m_.argumento(cauda, 0));
            cauda = m_.desreferencia(m_.argumento(cauda, 1));
        }
        token("[");
        empilha("]");
        if (cauda != Monte::atomo(aNil)) {
            empilhaTermo(cauda, 999);
            empilha("|");
        }
        for (size_t k = elementos.size(); k-- > 0;) {
            empilhaArgumento(elementos[k]);
            if (k > 0) empilha(",");
        }
    }

    const Monte& m_;
    const Operadores& ops_;
    const Atomos& a_;
    std::string& saida_;
    size_t inicio_;  // where this term's text begins in saida_
    NomesVariaveis& nomes_;
    OpcoesEscrita opcoes_;
    MemoriaEscrita* memoria_;
    std::vector<Tarefa> pilha_;
    bool depoisDeMenos_ = false;
};

}  // namespace

void escreveAtomo(std::string_view nome, std::string& saida) {
    if (!precisaAspas(nome)) {
        saida.append(nome);
        return;
    }
    escreveEscapado(nome, '\'', saida);
}

void escreveReal(double d, std::string& saida) {
    if (std::isnan(d)) {
        saida += "1.5NaN";
        return;
    }
    if (std::isinf(d)) {
        saida += d < 0 ? "-1.0Inf" : "1.0Inf";
        return;
    }
    // The shortest digits that read back, placed as SWI-Prolog places them: a fixed point
    // from 1.0e-4 up to 1.0e15, an exponent outside.
    char buf[64];
    auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view s(buf, static_cast<size_t>(fim - buf));
    bool negativo = false;
    if (!s.empty() && s[0] == '-') {
        negativo = true;
        s.remove_prefix(1);
    }
    const size_t e = s.find('e');
    std::string digitos;
    for (char c : s.substr(0, e))
        if (c != '.') digitos += c;
    int expoente = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), expoente);
    while (digitos.size() > 1 && digitos.back() == '0') digitos.pop_back();
    const int ponto = expoente + 1;  // digits before the decimal point
    if (negativo) saida += '-';
    const int n = static_cast<int>(digitos.size());
    if (ponto <= 0) {
        if (ponto <= -4) {
            saida += digitos[0];
            saida += '.';
            saida += n > 1 ? digitos.substr(1) : "0";
            saida += 'e';
            saida += std::to_string(ponto - 1);
        } else {
            saida += "0.";
            saida.append(static_cast<size_t>(-ponto), '0');
            saida += digitos;
        }
    } else if (n > ponto) {
        saida += digitos.substr(0, static_cast<size_t>(ponto));
        saida += '.';
        saida += digitos.substr(static_cast<size_t>(ponto));
    } else if (ponto > 15) {
        saida += digitos[0];
        saida += '.';
        saida += n > 1 ? digitos.substr(1) : "0";
        saida += "e+";
        saida += std::to_string(ponto - 1);
    } else {
        saida += digitos;
        saida.append(static_cast<size_t>(ponto - n), '0');
        saida += ".0";
    }
}

void escreveTermo(const Monte& monte, const Operadores& operadores, Termo t, std::string& saida,
                  NomesVariaveis& nomes, OpcoesEscrita opcoes) {
    // Written apart and appended whole, so a cyclic term leaves nothing behind. Each call starts
    // afresh, as in SWI-Prolog: writeq(-), writeq(-) writes --, with no space between.
    std::string texto;
    Escritor(monte, operadores, texto, nomes, opcoes).escreve(t);
    saida += texto;
}

EscritaPartilhada::EscritaPartilhada(const Monte& monte, const Operadores& operadores,
                                     NomesVariaveis& nomes)
    : monte_(monte),
      operadores_(operadores),
      nomes_(nomes),
      memoria_(std::make_unique<MemoriaEscrita>()) {}

EscritaPartilhada::~EscritaPartilhada() = default;

std::string_view EscritaPartilhada::escreve(Termo t, bool argumento) {
    const size_t de = texto_.size();
    Escritor(monte_, operadores_, texto_, nomes_, {}, memoria_.get())
        .escreve(t, argumento ? 999 : 1200, argumento);
    return std::string_view(texto_).substr(de);
}

std::string escreveTermo(const Monte& monte, const Operadores& operadores, Termo t,
                         OpcoesEscrita opcoes) {
    std::string saida;
    NomesVariaveis nomes;
    escreveTermo(monte, operadores, t, saida, nomes, opcoes);
    return saida;
}

}  // namespace prolog
