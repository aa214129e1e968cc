/*
 * Reads Prolog source text one clause at a time and builds each clause as a term on the heap
 * monte_, with a parallel tree of source positions. Characters pass through atual, adiante and
 * anda to leToken, which fills the single current token tok_; the recursive descent of termo,
 * primario, operando and argumento consumes it, weighing priorities from the Operadores table. The
 * table starts from the standard operators and changes through define. A syntax fault travels as a
 * thrown Falha to le, which skips to the clause's end, drops what the clause had built and returns
 * an error, so the caller can go on calling le until it returns fim.
 */
#include "prolog/leitor.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace prolog {

// A syntax fault on its way out of the recursive descent to Leitor::le.
struct Falha {
    // The place the message points at, which is where the faulty construct opens rather than where
    // reading stopped, as with a comment that is not closed.
    Posicao onde;
    std::string mensagem;
};

namespace {

// Bounds the recursion, and so the call stack. Brackets, arguments and right operands each add a
// level, while list elements and left-associative chains are read in loops: a long list stays at
// one depth, but a conjunction a, b, c, ... goes one deeper at each comma.
constexpr int profundidadeMaxima = 20000;

bool ehDigito(uint32_t c) {
    return c >= '0' && c <= '9';
}
bool ehLayout(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The digit's value in bases up to 36, letters of either case counting from 10. Anything else, the
// end of the text included, gives 99, which is above every base used here, so one comparison with
// the base both checks and ends a run of digits.
int valorDigito(uint32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 10);
    return 99;
}

// Indexed by the enumerator's value, so the order of the names must stay that of TipoOperador.
const char* nomeTipo(TipoOperador t) {
    static const char* const nomes[] = {"xfx", "xfy", "yfx", "fy", "fx", "xf", "yf"};
    return nomes[static_cast<int>(t)];
}

}  // namespace

// The inverse of nomeTipo, by trying its seven names. When no name matches, tipo is left as it
// was.
bool tipoDeNome(std::string_view nome, TipoOperador& tipo) {
    for (int k = 0; k < 7; ++k)
        if (nome == nomeTipo(static_cast<TipoOperador>(k))) {
            tipo = static_cast<TipoOperador>(k);
            return true;
        }
    return false;
}

namespace {

// One row of the table: a priority, a type, and the names that share them, separated by single
// spaces. A name may stand in several rows, as - does, being infix at 500 and prefix at 200.
struct Padrao {
    int p;
    TipoOperador t;
    const char* nomes;
};
using enum TipoOperador;
// SWI-Prolog 9's table (the dicts' '.' left out: a full stop ends the clause).
constexpr Padrao padroes[] = {
    {1200, xfx, ":- --> =>"},
    {1200, fx, ":- ?-"},
    {1100, xfy, ";"},
    {1105, xfy, "|"},
    {1050, xfy, "-> *->"},
    {1000, xfy, ","},
    {990, xfx, ":="},
    {900, fy, "\\+"},
    {800, xfx, ":="},
    {700, xfx, "= \\= == \\== @< @> @=< @>= =.. is =:= =\\= < > =< >= >:< :< as =@= \\=@="},
    {600, xfy, ":"},
    {500, yfx, "+ - /\\ \\/"},
    {400, yfx, "* / // mod rem << >> div rdiv xor"},
    {200, xfx, "**"},
    {200, xfy, "^"},
    {200, fy, "- + \\"},
    {1150, fx,
     "dynamic discontiguous initialization meta_predicate module_transparent multifile "
     "public thread_local thread_initialization volatile table"},
    {1, fx, "$"},
};

// Calls f on each name of the standard table, with its priority and type.
template <typename F>
void paraCadaPadrao(F&& f) {
    for (const Padrao& p : padroes) {
        std::string_view resto = p.nomes;
        while (!resto.empty()) {
            // The last name has no space after it: find gives npos, and min turns that into the
            // length left. For ":- ?-" the first turn takes 2 characters and drops 3; the second
            // takes 2 and drops 2, which leaves resto empty and ends the loop.
            const size_t fim = std::min(resto.find(' '), resto.size());
            f(p.p, p.t, resto.substr(0, fim));
            resto.remove_prefix(std::min(fim + 1, resto.size()));
        }
    }
}

}  // namespace

// Asks about the fixed table by name alone, whatever the type. Operators added or removed by
// define on an Operadores object make no difference here.
bool ehOperadorPadrao(std::string_view nome) {
    // The names point into the table's literals, which live as long as the program.
    static const std::unordered_set<std::string_view> nomes = [] {
        // Built on the first call and kept for the later ones.
        std::unordered_set<std::string_view> s;
        paraCadaPadrao([&](int, TipoOperador, std::string_view n) { s.insert(n); });
        return s;
    }();
    return nomes.count(nome) != 0;
}

// Goes through define row by row, so a program's own definitions later replace the standard ones
// by the same path.
Operadores::Operadores(Atomos& atomos) {
    paraCadaPadrao([&](int prioridade, TipoOperador tipo, std::string_view nome) {
        define(prioridade, tipo, atomos.atomo(nome));
    });
}

// A name holds up to three definitions at once, one for each class: 0 prefix, 1 infix, 2 postfix.
// Defining replaces the one of the same class and leaves the others: making - a prefix operator of
// another priority does not touch the infix one.
void Operadores::define(int prioridade, TipoOperador tipo, Atomo nome) {
    const int classe = tipo == TipoOperador::fy || tipo == TipoOperador::fx   ? 0
                       : tipo == TipoOperador::xf || tipo == TipoOperador::yf ? 2
                                                                              : 1;
    // Priority 0 removes the operator of that class. The name's entry goes too once none of its
    // classes has a priority above 0; removing what was never defined does nothing.
    if (prioridade == 0) {
        auto achado = tabela_.find(nome);
        if (achado == tabela_.end()) return;
        achado->second[classe] = {};
        bool resta = false;
        for (const Definicao& d : achado->second) resta = resta || d.prioridade > 0;
        if (!resta) tabela_.erase(achado);
        return;
    }
    tabela_[nome][classe] = {prioridade, tipo};
}

// An empty slot has priority 0 and counts as no operator, so callers need test just for null. The
// pointer leads into tabela_: use it before the next define, which may overwrite or erase what it
// points at.
const Operadores::Definicao* Operadores::procura(Atomo a, int classe) const {
    auto achado = tabela_.find(a);
    if (achado == tabela_.end() || achado->second[classe].prioridade == 0) return nullptr;
    return &achado->second[classe];
}

// Reads nothing yet; the first token comes with the first call of le. Skipping the byte order mark
// moves i_ but not aqui_, so the mark does not shift the columns of the first line.
Leitor::Leitor(std::string_view texto, Monte& monte, Operadores& operadores)
    : texto_(texto), monte_(monte), atomos_(monte.atomos()), operadores_(operadores) {
    // A byte order mark is no part of the text.
    if (texto_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
}

namespace {

constexpr bool ehAsciiAlfanumerico(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// The character at i_, decoded but not consumed. The end of the text gives 0xFFFFFFFF, which is no
// character, so the comparisons made on it simply fail and callers need no separate test for the
// end.
uint32_t Leitor::atual() const {
    if (i_ >= texto_.size()) return 0xFFFFFFFF;
    const unsigned char b = static_cast<unsigned char>(texto_[i_]);
    if (b < 0x80) return b;
    // decodifica advances the index it is given, so it gets a copy and i_ stays where it is.
    size_t j = i_;
    return decodifica(texto_, j);
}

// Looks k characters past the current one, not k bytes, with the same end value as atual;
// adiante(0) is atual itself. It decodes from i_ each time, so it suits the short distances it is
// used for.
uint32_t Leitor::adiante(size_t k) const {
    size_t j = i_;
    for (size_t n = 0; n < k && j < texto_.size(); ++n) decodifica(texto_, j);
    if (j >= texto_.size()) return 0xFFFFFFFF;
    return decodifica(texto_, j);
}

// Steps one character, keeping the position: line and column from 1, a tab one column.
void Leitor::anda() {
    if (i_ >= texto_.size()) return;
    const char c = texto_[i_];
    if (static_cast<unsigned char>(c) < 0x80)
        ++i_;
    else
        decodifica(texto_, i_);
    // The offset counts characters, as the column does, while i_ counts bytes: after an accented
    // letter of two bytes i_ has moved 2 and the offset 1.
    ++aqui_.deslocamento;
    // i_ is already past c here, so texto_[i_] is the next byte. In \r\n the \r does not end the
    // line and the \n does, which counts the pair once; a \r alone ends a line too.
    if (c == '\n' || (c == '\r' && (i_ >= texto_.size() || texto_[i_] != '\n'))) {
        ++aqui_.linha;
        aqui_.coluna = 1;
    } else {
        ++aqui_.coluna;
    }
}

// Layout and comments: true when any was skipped.
bool Leitor::pulaLayout() {
    const size_t antes = i_;
    for (;;) {
        // Runs of spaces, as in indentation, take a short way that has the same effect as anda. A
        // space never ends a line, so the line number needs no check.
        while (i_ < texto_.size() && texto_[i_] == ' ') {
            ++i_;
            ++aqui_.coluna;
            ++aqui_.deslocamento;
        }
        const uint32_t c = atual();
        if (ehLayout(c)) {
            anda();
        } else if (c == '%') {
            while (i_ < texto_.size() && atual() != '\n') anda();
        } else if (c == '/' && adiante(1) == '*') {
            // Kept so that a comment left open is reported where it starts and not at the end of
            // the file.
            const Posicao inicio = aqui_;
            anda();
            anda();
            while (i_ < texto_.size() && !(atual() == '*' && adiante(1) == '/')) anda();
            if (i_ >= texto_.size())
                throw Falha{inicio, "erro: fim do arquivo dentro de um comentário /* */"};
            anda();
            anda();
        } else {
            break;
        }
    }
    // The caller needs to know whether anything stood between two tokens: that decides if f( opens
    // a compound and if -1 is one number.
    return i_ != antes;
}

uint32_t Leitor::leEscape(char aspa) {
    // On entry the backslash is read; on exit the escape is.
    const Posicao onde = aqui_;
    const uint32_t c = atual();
    anda();
    switch (c) {
        case 'a':
            return 7;
        case 'b':
            return 8;
        case 'f':
            return 12;
        case 'n':
            return 10;
        case 'r':
            return 13;
        case 't':
            return 9;
        case 'v':
            return 11;
        case 'e':
            return 27;
        case 's':
            return ' ';
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
            uint32_t v = c - '0';
            while (atual() >= '0' && atual() <= '7') {
                v = v * 8 + (atual() - '0');
                anda();
            }
            if (atual() == '\\') anda();
            return v;
        }
        case 'x': {
            uint32_t v = 0;
            while (valorDigito(atual()) < 16) {
                v = v * 16 + static_cast<uint32_t>(valorDigito(atual()));
                anda();
            }
            if (atual() == '\\') anda();
            return v;
        }
        case 'u':
        case 'U': {
            uint32_t v = 0;
            for (int n = 0; n < (c == 'u' ? 4 : 8); ++n) {
                if (valorDigito(atual()) >= 16) throw Falha{onde, "erro: escape \\u incompleto"};
                v = v * 16 + static_cast<uint32_t>(valorDigito(atual()));
                anda();
            }
            return v;
        }
        case '\\':
        case '\'':
        case '"':
        case '`':
            return c;
        default:
            (void)aspa;
            throw Falha{onde, "erro: escape desconhecido \\" +
                                  std::string(1, static_cast<char>(c < 128 ? c : '?')) +
                                  " num texto entre aspas"};
    }
}

// 'quoted', "double" or `back`: on entry atual() is the opening quote; on exit the closing one
// is read. The bytes go to t.bytes.
void Leitor::leAspas(Token& t, char aspa) {
    anda();
    std::optional<Falha> primeiraFalha;
    for (;;) {
        if (i_ >= texto_.size()) {
            // Reported where the text opens: the end of the file says nothing of where it went
            // wrong.
            aqui_ = t.inicio;
            const char* que = aspa == '\'' ? "um átomo entre aspas" : "um texto entre aspas";
            throw Falha{aqui_, std::string("erro: fim do arquivo dentro de ") + que};
        }
        const uint32_t c = atual();
        if (c == static_cast<uint32_t>(aspa)) {
            anda();
            if (atual() == static_cast<uint32_t>(aspa)) {
                // A doubled quote stands for one: 'it''s' gives it's. It takes a look past the
                // quote to know whether the text has ended.
                t.bytes += aspa;
                anda();
                continue;
            }
            // A bad escape found on the way is thrown here, with the closing quote already read.
            // The skipping in pulaAteFim then resumes after the text, and a full stop inside the
            // quotes is not mistaken for the clause's end.
            if (primeiraFalha) throw *primeiraFalha;
            return;
        }
        if (c == '\\') {
            anda();
            // A backslash before a line break continues the text on the next line.
            if (atual() == '\n') {
                anda();
                continue;
            }
            try {
                codifica(leEscape(aspa), t.bytes);
            } catch (const Falha& f) {
                // The text goes on to its closing quote, so the clause is skipped whole.
                if (!primeiraFalha) primeiraFalha = f;
            }
            continue;
        }
        // Copies the character's own bytes from the source rather than encoding it again.
        const size_t de = i_;
        anda();
        t.bytes.append(texto_.substr(de, i_ - de));
    }
}

// Called with a digit as the current character. Tries the forms in turn: a character code, a
// prefixed base, R'digits, then decimal with an optional fraction and exponent. Each form looks
// ahead before consuming, so that text which does not fit it is left for the next token.
void Leitor::leNumero(Token& t) {
    t.tipo = TipoToken::inteiro;
    // 0'c, 0x, 0o, 0b
    if (atual() == '0' && adiante(1) == '\'') {
        anda();
        anda();
        uint32_t c = atual();
        // 0'a is 97 and 0'\n is 10, the escape being read as inside quotes. A quote as the
        // character may be written doubled or single.
        if (c == '\\') {
            anda();
            c = leEscape('\'');
        } else if (c == '\'') {
            anda();
            if (atual() == '\'') anda();  // 0''' as 0''
        } else {
            anda();
        }
        t.inteiro = c;
        return;
    }
    if (atual() == '0' && (adiante(1) == 'x' || adiante(1) == 'o' || adiante(1) == 'b')) {
        const int base = adiante(1) == 'x' ? 16 : adiante(1) == 'o' ? 8 : 2;
        // Without a digit of the base after the letter, the number is just 0 and the letter starts
        // the next token.
        if (valorDigito(adiante(2)) < base) {
            anda();
            anda();
            Inteiro v = 0;
            while (valorDigito(atual()) < base) {
                // Inteiro is a big integer, so long runs of digits do not overflow. 0xFF goes 15,
                // then 15 * 16 + 15 = 255.
                v = v * base + valorDigito(atual());
                anda();
            }
            t.inteiro = v;
            return;
        }
    }
    std::string digitos;
    auto leDigitos = [&] {
        for (;;) {
            if (ehDigito(atual())) {
                digitos += static_cast<char>(atual());
                anda();
            } else if (atual() == '_' && ehDigito(adiante(1))) {
                // An underscore is taken just when a digit follows it; otherwise it ends the
                // number.
                anda();  // 1_000_000: the groups' marks are no digits
            } else {
                break;
            }
        }
    };
    leDigitos();
    // R'digits: the integer in base R, 2 to 36.
    if (atual() == '\'' && digitos.size() <= 2) {
        // At least one digit was read and at most two, so stoi has a valid number that fits. 16'FF
        // is 255. A base out of range, or no digit of that base after the quote, leaves the quote
        // unread and the number decimal.
        const int base = std::stoi(digitos);
        if (base >= 2 && base <= 36 && valorDigito(adiante(1)) < base) {
            anda();
            Inteiro v = 0;
            while (valorDigito(atual()) < base) {
                v = v * base + valorDigito(atual());
                anda();
            }
            t.inteiro = v;
            return;
        }
    }
    bool real = false;
    // The dot belongs to the number just when a digit follows. In X = 1. it is left for leToken,
    // which reads it as the end of the clause.
    if (atual() == '.' && ehDigito(adiante(1))) {
        real = true;
        digitos += '.';
        anda();
        leDigitos();
    }
    if ((atual() == 'e' || atual() == 'E') &&
        (ehDigito(adiante(1)) ||
         ((adiante(1) == '+' || adiante(1) == '-') && ehDigito(adiante(2))))) {
        // An exponent makes a real even without a fraction: 1e10 is one, while in 1e the letter is
        // left for the next token.
        real = true;
        digitos += 'e';
        anda();
        if (atual() == '+' || atual() == '-') {
            digitos += static_cast<char>(atual());
            anda();
        }
        leDigitos();
    }
    if (real) {
        t.tipo = TipoToken::real;
        double d = 0;
        std::from_chars(digitos.data(), digitos.data() + digitos.size(), d);
        // 1.0Inf and 1.5NaN are how SWI-Prolog writes the special floats. The digits before the
        // suffix are needed for the form but do not count in the value.
        if (atual() == 'I' && adiante(1) == 'n' && adiante(2) == 'f') {
            anda();
            anda();
            anda();
            d = INFINITY;
        } else if (atual() == 'N' && adiante(1) == 'a' && adiante(2) == 'N') {
            anda();
            anda();
            anda();
            d = NAN;
        }
        t.real = d;
        return;
    }
    // Leading zeros are no base in Prolog (010 is ten), where the big integer's own reading takes
    // them for octal and refuses 08.
    digitos.erase(0, std::min(digitos.find_first_not_of('0'), digitos.size() - 1));
    // The digits left are never empty, since the erasing stops before the last one: 007 is now 7
    // and 000 is now 0.
    t.inteiro = Inteiro(digitos);
}

// Fills t with the next token, layout before it skipped. t is reused from token to token, so the
// fields that others test, colado and internado, are set anew here; bytes is emptied, and a name,
// variable or quoted text fills it.
void Leitor::leToken(Token& t) {
    // True when the token touches the one before it.
    t.colado = !pulaLayout();
    t.inicio = aqui_;
    t.bytes.clear();
    t.internado = false;
    if (i_ >= texto_.size()) {
        t.tipo = TipoToken::eof;
        return;
    }
    const uint32_t c = atual();
    const size_t de = i_;
    auto palavra = [&](TipoToken tipo) {
        t.tipo = tipo;
        for (;;) {
            // ASCII letters and digits a byte at a time: no line ends among them.
            while (i_ < texto_.size() && ehAsciiAlfanumerico(texto_[i_])) {
                // Counts by hand what anda would count; characters outside ASCII go through
                // ehAlfanumerico and anda below.
                ++i_;
                ++aqui_.coluna;
                ++aqui_.deslocamento;
            }
            if (!ehAlfanumerico(atual())) break;
            anda();
        }
        t.bytes.assign(texto_.substr(de, i_ - de));
    };
    t.tipo = TipoToken::nome;
    if (ehDigito(c)) {
        leNumero(t);
    } else if (c == '_' || ehMaiuscula(c)) {
        palavra(TipoToken::variavel);
    } else if (ehMinuscula(c)) {
        palavra(TipoToken::nome);
    } else if (c == '\'') {
        t.tipo = TipoToken::nomeAspas;
        leAspas(t, '\'');
    } else if (c == '"') {
        t.tipo = TipoToken::texto;
        leAspas(t, '"');
    } else if (c == '`') {
        t.tipo = TipoToken::crase;
        leAspas(t, '`');
    } else if (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',' ||
               c == '|') {
        anda();
        static const char pont[] = "()[]{},|";
        static const TipoToken tipos[] = {TipoToken::abre,      TipoToken::fecha,
                                          TipoToken::abreLista, TipoToken::fechaLista,
                                          TipoToken::abreChave, TipoToken::fechaChave,
                                          TipoToken::virgula,   TipoToken::barra};
        // The two arrays go in step: the place of c in pont picks its type in tipos.
        t.tipo = tipos[std::string_view(pont).find(static_cast<char>(c))];
        // || is one name, as in SWI-Prolog
        if (c == '|' && atual() == '|') {
            anda();
            t.tipo = TipoToken::nome;
            t.bytes = "||";
        }
    } else if (c == '!' || c == ';') {
        anda();
        t.tipo = TipoToken::nome;
        t.bytes.assign(1, static_cast<char>(c));
    } else if (ehSimbolo(c)) {
        // A full stop followed by layout, a comment or the end ends the clause.
        if (c == '.') {
            // Checked for a token's first character alone: symbol characters are otherwise taken
            // as one run, so a dot inside a run, as in =.., is part of the name, and so is one
            // right after a symbol, as in *. at a line's end.
            const uint32_t d = adiante(1);
            if (d == 0xFFFFFFFF || ehLayout(d) || d == '%') {
                anda();
                t.tipo = TipoToken::fim;
                return;
            }
        }
        while (ehSimbolo(atual())) anda();
        t.tipo = TipoToken::nome;
        t.bytes.assign(texto_.substr(de, i_ - de));
    } else {
        // The character is consumed before the throw, so the skipping after the fault moves on.
        anda();
        throw Falha{t.inicio,
                    "erro: caractere inesperado '" + std::string(texto_.substr(de, i_ - de)) + "'"};
    }
}

// A name is interned once, however often the parser asks what it is.
Atomo Leitor::atomoDoToken() {
    if (!tok_.internado) {
        tok_.atomo = atomos_.atomo(tok_.bytes);
        tok_.internado = true;
    }
    return tok_.atomo;
}

// Moves to the next token. fimAnterior_ is noted first, while aqui_ still stands right after the
// current token and before any layout.
void Leitor::consome() {
    fimAnterior_ = aqui_;
    leToken(tok_);
}

// The token as an error message names it. Quoted texts appear with their escapes already read, not
// as they stand in the source.
std::string Leitor::descreve(const Token& t) const {
    switch (t.tipo) {
        case TipoToken::nome:
        case TipoToken::nomeAspas:
            return "o nome " + (t.tipo == TipoToken::nomeAspas ? "'" + t.bytes + "'" : t.bytes);
        case TipoToken::variavel:
            return "a variável " + t.bytes;
        case TipoToken::inteiro:
            return "o número " + t.inteiro.str();
        case TipoToken::real:
            return "um número real";
        case TipoToken::texto:
            return "o texto \"" + t.bytes + "\"";
        case TipoToken::crase:
            return "o texto `" + t.bytes + "`";
        case TipoToken::abre:
            return "'('";
        case TipoToken::fecha:
            return "')'";
        case TipoToken::abreLista:
            return "'['";
        case TipoToken::fechaLista:
            return "']'";
        case TipoToken::abreChave:
            return "'{'";
        case TipoToken::fechaChave:
            return "'}'";
        case TipoToken::virgula:
            return "','";
        case TipoToken::barra:
            return "'|'";
        case TipoToken::fim:
            return "o fim da cláusula";
        case TipoToken::eof:
            return "o fim do arquivo";
    }
    return "";
}

// Never returns: primario relies on that in its last cases, which have no value to give.
void Leitor::falha(const Token& t, const std::string& esperado) {
    throw Falha{t.inicio, "erro: esperava " + esperado + ", encontrou " + descreve(t)};
}

// Makes the position node of a term whose children's nodes lie on pilhaFilhos_ from marcaFilhos
// up, and pops them. They are copied to filhos as one run, given by start and count. For f(a, b)
// read first, a is node 0 and b node 1; the stack holds 0, 1, which go to filhos, and f becomes
// node 2 with 2 children. Children thus have smaller indices than their parent.
uint32_t Leitor::no(Posicao inicio, size_t marcaFilhos) {
    NoPosicao n;
    n.inicio = inicio;
    n.filhos = static_cast<uint32_t>(filhos.size());
    n.nfilhos = static_cast<uint32_t>(pilhaFilhos_.size() - marcaFilhos);
    filhos.insert(filhos.end(), pilhaFilhos_.begin() + static_cast<std::ptrdiff_t>(marcaFilhos),
                  pilhaFilhos_.end());
    pilhaFilhos_.resize(marcaFilhos);
    posicoes.push_back(n);
    return static_cast<uint32_t>(posicoes.size() - 1);
}

// Each _ is a new variable and gets no entry in nomes. Other names, _X included, are looked up
// from inicioNomes_, that is among this clause's own, so that X in two clauses gives two
// variables. The count of occurrences starts at 1.
Termo Leitor::variavel(std::string_view nome) {
    if (nome == "_") return monte_.novaVariavel();
    const Atomo a = atomos_.atomo(nome);
    for (size_t k = inicioNomes_; k < nomes.size(); ++k)
        if (nomes[k].nome == a) {
            ++nomes[k].ocorrencias;
            return nomes[k].variavel;
        }
    const Termo v = monte_.novaVariavel();
    nomes.push_back({a, v, 1});
    return v;
}

// With codes "ab" becomes [97, 98], and with chars, the case left over, [a, b]. One element is
// made for each character, not for each byte.
Termo Leitor::textoAspas(const std::string& bytes, AspasDuplas como) {
    if (como == AspasDuplas::string) return monte_.texto(bytes);
    if (como == AspasDuplas::atom) return Monte::atomo(atomos_.atomo(bytes));
    std::vector<Termo> elementos;
    for (size_t j = 0; j < bytes.size();) {
        const size_t de = j;
        const uint32_t c = decodifica(bytes, j);
        elementos.push_back(
            como == AspasDuplas::codes
                ? Monte::pequeno(c)
                : Monte::atomo(atomos_.atomo(std::string_view(bytes).substr(de, j - de))));
    }
    return monte_.lista(elementos);
}

namespace {

// Names are let through even when they are infix operators; operando settles those with a further
// look.
bool podeComecarTermo(Leitor::TipoToken t) {
    using T = Leitor::TipoToken;
    return !(t == T::fecha || t == T::fechaLista || t == T::fechaChave || t == T::virgula ||
             t == T::barra || t == T::fim || t == T::eof);
}

}  // namespace

// A name that is a prefix operator, read; tok_ is what follows it.
Leitor::Lido Leitor::operando(Atomo nome, Posicao onde, int maxima, int profundidade) {
    // Not null: primario calls this after finding the prefix definition.
    const Operadores::Definicao* pre = operadores_.prefixo(nome);
    const bool ehNome = tok_.tipo == TipoToken::nome || tok_.tipo == TipoToken::nomeAspas;
    // Before a closing bracket, a comma, a bar or the end there is no operand, so the operator is
    // an atom: the - in [-] or in f(-, a).
    bool comoAtomo = !podeComecarTermo(tok_.tipo);
    if (!comoAtomo && ehNome) {
        // - = x: a name that can only be an infix operator makes the prefix one an atom.
        const Atomo seguinte = atomoDoToken();
        const bool infixo = operadores_.infixo(seguinte) || operadores_.posfixo(seguinte);
        if (infixo && !operadores_.prefixo(seguinte)) {
            // Unless it opens a compound, as in - =(a, b), or is the last thing there, as in
            // \+ * .: then it is the operand.
            Token salvo = tok_;
            // One token more is read and then put back. The token, the byte index and both
            // positions must go back together, or the text would be read from one place and
            // reported at another.
            const size_t i = i_;
            const Posicao p = aqui_, anterior = fimAnterior_;
            consome();
            const bool abreComposto = tok_.tipo == TipoToken::abre && tok_.colado;
            const bool ultimo = !podeComecarTermo(tok_.tipo);
            tok_ = std::move(salvo);
            i_ = i;
            aqui_ = p;
            fimAnterior_ = anterior;
            comoAtomo = !abreComposto && !ultimo;
        }
    }
    if (comoAtomo) {
        const size_t marca = pilhaFilhos_.size();
        // An operator taken as an atom is an operand like any other, as SWI-Prolog reads
        // - = a or is - 1.
        return {Monte::atomo(nome), 0, no(onde, marca)};
    }
    const int p = pre->prioridade;
    // In X = dynamic foo the right side of = takes up to 699 and dynamic has 1150, so the clause
    // is refused here; in brackets, which take 1200, it would be read.
    if (p > maxima)
        throw Falha{onde, "erro: esperava um termo de prioridade até " + std::to_string(maxima) +
                              ", encontrou o operador " + atomos_.nome(nome) + " (" +
                              std::to_string(p) + ")"};
    // fy lets its operand have its own priority, so \+ \+ a reads; fx does not, so :- :- a fails,
    // the inner 1200 being above 1199.
    const int argMax = pre->tipo == TipoOperador::fy ? p : p - 1;
    const Lido arg = termo(argMax, profundidade + 1);
    // Taken after the operand is read. The operand's own nodes have been popped by then, so its
    // node is the single child above the mark.
    const size_t marca = pilhaFilhos_.size();
    pilhaFilhos_.push_back(arg.no);
    const Termo t = monte_.estrutura(atomos_.functor(nome, 1), {arg.termo});
    return {t, p, no(onde, marca)};
}

// Reads one term up to where an infix or postfix operator could follow. On entry tok_ is its first
// token; on return it is the one after its last. The result has priority 0, except for a prefix
// operator with its operand.
Leitor::Lido Leitor::primario(int maxima, int profundidade) {
    if (profundidade > profundidadeMaxima) throw Falha{tok_.inicio, "erro: termo aninhado demais"};
    const Posicao onde = tok_.inicio;
    const size_t marca = pilhaFilhos_.size();
    switch (tok_.tipo) {
        case TipoToken::inteiro: {
            const Termo t = monte_.inteiro(tok_.inteiro);
            consome();
            return {t, 0, no(onde, marca)};
        }
        case TipoToken::real: {
            const Termo t = monte_.real(tok_.real);
            consome();
            return {t, 0, no(onde, marca)};
        }
        case TipoToken::variavel: {
            const Termo t = variavel(tok_.bytes);
            consome();
            return {t, 0, no(onde, marca)};
        }
        case TipoToken::texto: {
            const Termo t = textoAspas(tok_.bytes, aspasDuplas);
            consome();
            return {t, 0, no(onde, marca)};
        }
        case TipoToken::crase: {
            // Back-quoted text gives codes whatever the aspasDuplas flag says.
            const Termo t = textoAspas(tok_.bytes, AspasDuplas::codes);
            consome();
            return {t, 0, no(onde, marca)};
        }
        case TipoToken::abre: {
            consome();
            // Inside the brackets a comma is an operator again, even when they stand in an
            // argument: f((a, b), c) has two arguments. The old value comes back before the
            // closing bracket is checked.
            const bool argumento = emArgumento_;
            emArgumento_ = false;
            Lido dentro = termo(1200, profundidade + 1);
            emArgumento_ = argumento;
            if (tok_.tipo != TipoToken::fecha) falha(tok_, "um operador ou ')'");
            consome();
            // Brackets hide the priority inside them, so (a :- b) may stand as any operand. They
            // make no node: the term keeps its own, which starts after the bracket.
            dentro.prioridade = 0;
            return dentro;
        }
        case TipoToken::abreLista: {
            consome();
            if (tok_.tipo == TipoToken::fechaLista) {
                consome();
                return {Monte::atomo(aNil), 0, no(onde, marca)};
            }
            // The cells are made once the elements are known: [a, b | T] is '[|]'(a, '[|]'(b, T)).
            // On stacks kept across terms: an element's own lists push above this one's base.
            const size_t base = pilhaLidos_.size();
            for (;;) {
                const Posicao inicio = tok_.inicio;
                const Lido elemento = argumento(profundidade);
                pilhaLidos_.push_back(elemento);
                pilhaInicios_.push_back(inicio);
                if (tok_.tipo == TipoToken::virgula) {
                    consome();
                    continue;
                }
                break;
            }
            Lido cauda{Monte::atomo(aNil), 0, 0};
            bool temCauda = false;
            if (tok_.tipo == TipoToken::barra) {
                consome();
                cauda = argumento(profundidade);
                temCauda = true;
            }
            if (tok_.tipo != TipoToken::fechaLista)
                falha(tok_, temCauda ? "um operador ou ']'" : "um operador, ',', '|' ou ']'");
            const Posicao fimLista = tok_.inicio;
            consome();
            // A list without | ends in an implied [], whose node is placed at the closing bracket.
            if (!temCauda) cauda.no = no(fimLista, pilhaFilhos_.size());
            const Functor ponto = atomos_.functor(aLista, 2);
            Lido resultado = cauda;
            // From the last element to the first, so that each cell finds its tail ready: for [a,
            // b] first '[|]'(b, []), then '[|]'(a, that). The first cell is placed at the opening
            // bracket and the others at their element.
            for (size_t k = pilhaLidos_.size(); k-- > base;) {
                const size_t m = pilhaFilhos_.size();
                pilhaFilhos_.push_back(pilhaLidos_[k].no);
                pilhaFilhos_.push_back(resultado.no);
                const Termo t = monte_.estrutura(ponto, {pilhaLidos_[k].termo, resultado.termo});
                resultado = {t, 0, no(k == base ? onde : pilhaInicios_[k], m)};
            }
            pilhaLidos_.resize(base);
            pilhaInicios_.resize(base);
            return resultado;
        }
        case TipoToken::abreChave: {
            consome();
            if (tok_.tipo == TipoToken::fechaChave) {
                consome();
                return {Monte::atomo(aChaves), 0, no(onde, marca)};
            }
            // As in round brackets: {a, b} holds one term, the conjunction, and so is a compound
            // of one argument.
            const bool argumento = emArgumento_;
            emArgumento_ = false;
            const Lido dentro = termo(1200, profundidade + 1);
            emArgumento_ = argumento;
            if (tok_.tipo != TipoToken::fechaChave) falha(tok_, "um operador ou '}'");
            consome();
            pilhaFilhos_.push_back(dentro.no);
            const Termo t = monte_.estrutura(atomos_.functor(aChaves, 1), {dentro.termo});
            return {t, 0, no(onde, marca)};
        }
        case TipoToken::nome:
        case TipoToken::nomeAspas: {
            // Quotes take from a name its role as a prefix operator and as a number's sign, but
            // not as a functor or, in termo, as an infix operator.
            const bool aspas = tok_.tipo == TipoToken::nomeAspas;
            const Atomo nome = atomoDoToken();
            consome();
            // -1 is a number; - 1 is -(1), as in SWI-Prolog 7.
            if (!aspas && nome == aMenos && tok_.colado &&
                (tok_.tipo == TipoToken::inteiro || tok_.tipo == TipoToken::real)) {
                // This holds where a term starts. In X -1 the name comes after a complete term, so
                // termo takes it as the infix operator first and the 1 is read alone.
                const Termo t = tok_.tipo == TipoToken::inteiro
                                    ? monte_.inteiro(Inteiro(-tok_.inteiro))
                                    : monte_.real(-tok_.real);
                consome();
                return {t, 0, no(onde, marca)};
            }
            // The bracket must touch the name: f(a) is a compound, while - (a) goes on to
            // operando.
            if (tok_.tipo == TipoToken::abre && tok_.colado) {
                consome();
                // g() is a compound of no arguments in SWI-Prolog 7, no atom.
                if (tok_.tipo == TipoToken::fecha) {
                    consome();
                    const Termo t = monte_.estrutura(atomos_.functor(nome, 0));
                    return {t, 0, no(onde, marca)};
                }
                // The number of arguments is not known until the closing bracket, so they wait on
                // pilhaArgs_. Compounds inside an argument push above this base and cut back to it
                // before the argument returns; the nodes wait on pilhaFilhos_ in the same way,
                // above marca.
                const size_t base = pilhaArgs_.size();
                for (;;) {
                    const Lido a = argumento(profundidade);
                    pilhaArgs_.push_back(a.termo);
                    pilhaFilhos_.push_back(a.no);
                    if (tok_.tipo == TipoToken::virgula) {
                        consome();
                        continue;
                    }
                    if (tok_.tipo != TipoToken::fecha) falha(tok_, "um operador, ',' ou ')'");
                    consome();
                    break;
                }
                const auto n = static_cast<uint32_t>(pilhaArgs_.size() - base);
                const Termo t = monte_.estrutura(atomos_.functor(nome, n));
                for (uint32_t k = 0; k < n; ++k) monte_.argumento(t, k) = pilhaArgs_[base + k];
                pilhaArgs_.resize(base);
                return {t, 0, no(onde, marca)};
            }
            if (!aspas && operadores_.prefixo(nome))
                return operando(nome, onde, maxima, profundidade);
            return {Monte::atomo(nome), 0, no(onde, marca)};
        }
        case TipoToken::virgula:
        case TipoToken::barra:
            // Where SWI-Prolog reports it: just after the token before.
            tok_.inicio = fimAnterior_;
            falha(tok_, "um termo (uma vírgula ou barra sem aspas não começa termo)");
        default:
            falha(tok_, "um termo");
    }
}

// An argument or a list element. SWI-Prolog reads one up to priority 1200, as long as no
// comma or bar outside brackets is taken for an operator: f(a :- b, c) is f((a :- b), c).
Leitor::Lido Leitor::argumento(int profundidade) {
    // Saved and put back, not just cleared, since an argument may lie within another: after g(b)
    // in f(g(b), c) the comma still has to separate.
    const bool antes = emArgumento_;
    emArgumento_ = true;
    Lido lido = termo(1200, profundidade + 1);
    emArgumento_ = antes;
    return lido;
}

// Reads a term of priority at most maxima: a first operand, then operators as long as they fit,
// each making what was read so far its left operand. A name that does not fit is left in tok_ for
// the caller, which may have a higher bound.
Leitor::Lido Leitor::termo(int maxima, int profundidade) {
    Lido esquerda = primario(maxima, profundidade);
    for (;;) {
        Atomo nome;
        // A comma or bar counts as an operator outside arguments and list elements; within them it
        // ends the term and is left to the list or compound being read.
        if (tok_.tipo == TipoToken::nome || tok_.tipo == TipoToken::nomeAspas)
            nome = atomoDoToken();
        else if (tok_.tipo == TipoToken::virgula && !emArgumento_)
            nome = aVirgula;
        else if (tok_.tipo == TipoToken::barra && !emArgumento_)
            nome = aBarra;
        else
            break;
        const Operadores::Definicao* in = operadores_.infixo(nome);
        if (in != nullptr) {
            int p = in->prioridade;
            // A bar in a body, at 1100 or above, is a disjunction as ; reads it.
            if (nome == aBarra && tok_.tipo == TipoToken::barra && p < 1100) in = nullptr;
            if (in != nullptr) {
                // The x side must be below the operator's priority and the y side may equal it. In
                // 1 - 2 - 3, yfx 500, the right side takes up to 499 and stops at the second -;
                // the loop then takes 1 - 2, of priority 500, as its left side: (1 - 2) - 3. With
                // xfy, as in a ^ b ^ c, the right side takes the rest. In a = b = c, xfx 700, the
                // second = fits neither side, and le reports it.
                const int esqMax = in->tipo == TipoOperador::yfx ? p : p - 1;
                const int dirMax = in->tipo == TipoOperador::xfy ? p : p - 1;
                if (p <= maxima && esquerda.prioridade <= esqMax) {
                    const Posicao ondeOp = tok_.inicio;
                    (void)ondeOp;
                    consome();
                    const Lido direita = termo(dirMax, profundidade + 1);
                    const size_t marca = pilhaFilhos_.size();
                    pilhaFilhos_.push_back(esquerda.no);
                    pilhaFilhos_.push_back(direita.no);
                    const Termo t =
                        monte_.estrutura(atomos_.functor(nome, 2), {esquerda.termo, direita.termo});
                    // The term starts where its left operand does, not at the operator.
                    const Posicao inicio = posicoes[esquerda.no].inicio;
                    esquerda = {t, p, no(inicio, marca)};
                    continue;
                }
            }
        }
        // Reached when the name is no infix operator or does not fit as one here.
        const Operadores::Definicao* pos = operadores_.posfixo(nome);
        if (pos != nullptr) {
            const int p = pos->prioridade;
            const int esqMax = pos->tipo == TipoOperador::yf ? p : p - 1;
            if (p <= maxima && esquerda.prioridade <= esqMax) {
                consome();
                const size_t marca = pilhaFilhos_.size();
                pilhaFilhos_.push_back(esquerda.no);
                const Termo t = monte_.estrutura(atomos_.functor(nome, 1), {esquerda.termo});
                const Posicao inicio = posicoes[esquerda.no].inicio;
                esquerda = {t, p, no(inicio, marca)};
                continue;
            }
        }
        break;
    }
    return esquerda;
}

// Reads tokens up to the end of the faulty clause. When the fault was found at the full stop
// itself, nothing more is skipped, so the next clause is kept.
void Leitor::pulaAteFim() {
    while (tok_.tipo != TipoToken::fim && tok_.tipo != TipoToken::eof) {
        const size_t antes = i_;
        try {
            consome();
        } catch (const Falha&) {
            // Further faults on the way are dropped, since one is reported for each clause. A step
            // is forced if the failed token consumed nothing, so the loop cannot stand still, and
            // the type is set to a name so that it goes on.
            if (i_ == antes) anda();
            tok_.tipo = TipoToken::nome;
        }
    }
}

// Reads one clause, up to and including its full stop and nothing beyond. On success the clause
// holds its term, its root node and its ranges of cells and names, each range running from the
// size before the reading to the size after. At the end of the text it returns fim, and does so
// again if called again.
Leitor::Resultado Leitor::le(ClausulaLida& clausula, ErroSintaxe& erro) {
    inicioNomes_ = static_cast<uint32_t>(nomes.size());
    // The sizes before the clause, to which the arrays are cut back if it fails.
    const uint64_t celulas = monte_.tamanho();
    const size_t nposicoes = posicoes.size(), nfilhos = filhos.size();
    try {
        consome();
        if (tok_.tipo == TipoToken::eof) return Resultado::fim;
        // Nothing of this clause comes before its first token.
        fimAnterior_ = tok_.inicio;
        clausula.inicio = tok_.inicio;
        const Lido lido = termo(1200, 0);
        if (tok_.tipo != TipoToken::fim) {
            if (tok_.tipo == TipoToken::eof)
                falha(tok_, "um operador ou o ponto final da cláusula");
            falha(tok_, "um operador ou o ponto final da cláusula");
        }
        clausula.termo = lido.termo;
        // The start of the full stop, so the clause's extent leaves the stop out.
        clausula.fim = tok_.inicio;
        clausula.raiz = lido.no;
        clausula.celulasInicio = celulas;
        clausula.celulasFim = monte_.tamanho();
        clausula.nomesInicio = inicioNomes_;
        clausula.nomesFim = static_cast<uint32_t>(nomes.size());
        return Resultado::clausula;
    } catch (const Falha& f) {
        // A throw passes over the lines that put this flag back, so it is cleared here; left set,
        // it would make the next clause's first comma end the term.
        emArgumento_ = false;
        erro.onde = f.onde;
        erro.mensagem = f.mensagem;
        pulaAteFim();
        // Nothing of a clause not read stays: its cells, positions and names.
        monte_.desfaz({celulas, monte_.tamanhoTrilha()});
        posicoes.resize(nposicoes);
        filhos.resize(nfilhos);
        nomes.resize(inicioNomes_);
        // Between clauses the four stacks are empty, since each method cuts back what it pushed. A
        // throw skips that, so what the broken clause left is cleared here.
        pilhaFilhos_.clear();
        pilhaArgs_.clear();
        pilhaLidos_.clear();
        pilhaInicios_.clear();
        return Resultado::erro;
    }
}

}  // namespace prolog
