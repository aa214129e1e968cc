#include "app/descricao_falha.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "grammar/categorias.h"
#include "grammar/leitor.h"
#include "parse/gramatica_frases.h"
#include "platform/cp1252.h"

namespace {

// The notation's classes, as the reader has them: blanks are space, LF and CR, and a name is
// made of ASCII letters, digits and "_" — and, in the sentence commands' reading, of the
// Windows-1252 letters beyond ASCII too.
constexpr bool ehBranco(char c) {
    return c == ' ' || c == '\n' || c == '\r';
}

// Which reading the fault comes from.
struct Notacao {
    bool frases = false;

    bool ehMinuscula(char c) const {
        return (c >= 'a' && c <= 'z') || (frases && ehMinusculaAlem(static_cast<unsigned char>(c)));
    }
    bool ehCaractereNome(char c) const {
        const auto b = static_cast<unsigned char>(c);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || (frases && (ehMinusculaAlem(b) || ehMaiusculaAlem(b)));
    }
};
constexpr char fimDeArquivo = 26;

// Where in a rule the reader stands, after the bytes it has read of it.
enum class Lugar {
    inicio,            // before the head
    cabeca,            // inside the head's name
    depoisCabeca,      // after the head's name: "(" or the arrow
    argsCabeca,        // inside the head's argument list
    depoisArgsCabeca,  // after the head's list: the arrow
    seta1,             // after the arrow's first "-"
    seta2,             // right after its second "-"
    depoisSeta,        // after the arrow: a daughter or "["
    filho,             // inside a daughter's name
    depoisFilho,       // after a daughter's name: "(", "," or "."
    argsFilho,         // inside a daughter's argument list
    depoisArgsFilho,   // after a daughter's list: "," or "."
    virgula,           // after a "," between daughters
    colchete,          // after "[", before the word
    palavra,           // inside the word
    depoisPalavra,     // after the word, before "]"
    depoisColchete,    // after "]": "."
};

// One byte read in lugar. Where the reader reports a fault and goes on (an unclosed list, a
// broken arrow, a missing "]"), it goes on as if the missing token had been there, and so does
// this.
Lugar passo(const Notacao& n, Lugar lugar, char c) {
    const bool branco = ehBranco(c);
    const auto ehMinuscula = [&n](char x) { return n.ehMinuscula(x); };
    const auto ehCaractereNome = [&n](char x) { return n.ehCaractereNome(x); };
    switch (lugar) {
        case Lugar::inicio:
            return ehMinuscula(c) ? Lugar::cabeca : lugar;
        case Lugar::cabeca:
            if (ehCaractereNome(c)) return lugar;
            if (branco) return Lugar::depoisCabeca;
            return passo(n, Lugar::depoisCabeca, c);
        case Lugar::depoisCabeca:
            if (c == '(') return Lugar::argsCabeca;
            return c == '-' ? Lugar::seta1 : lugar;
        case Lugar::argsCabeca:
            if (ehCaractereNome(c) || branco || c == ',') return lugar;
            if (c == ')') return Lugar::depoisArgsCabeca;
            return passo(n, Lugar::depoisArgsCabeca, c);
        case Lugar::depoisArgsCabeca:
            return c == '-' ? Lugar::seta1 : lugar;
        case Lugar::seta1:
            if (branco) return lugar;
            if (c == '-') return Lugar::seta2;
            return passo(n, Lugar::depoisSeta, c);
        case Lugar::seta2:
            if (c == '>') return Lugar::depoisSeta;
            return passo(n, Lugar::depoisSeta, c);
        case Lugar::depoisSeta:
            if (c == '[') return Lugar::colchete;
            return ehMinuscula(c) ? Lugar::filho : lugar;
        case Lugar::filho:
            if (ehCaractereNome(c)) return lugar;
            if (branco) return Lugar::depoisFilho;
            return passo(n, Lugar::depoisFilho, c);
        case Lugar::depoisFilho:
            if (c == '(') return Lugar::argsFilho;
            return c == ',' ? Lugar::virgula : lugar;
        case Lugar::argsFilho:
            if (ehCaractereNome(c) || branco || c == ',') return lugar;
            if (c == ')') return Lugar::depoisArgsFilho;
            return passo(n, Lugar::depoisArgsFilho, c);
        case Lugar::depoisArgsFilho:
            return c == ',' ? Lugar::virgula : lugar;
        case Lugar::virgula:
            return ehMinuscula(c) ? Lugar::filho : lugar;
        case Lugar::colchete:
            if (branco) return lugar;
            if (ehCaractereNome(c)) return Lugar::palavra;
            if (c == ']') return Lugar::depoisColchete;
            return passo(n, Lugar::depoisColchete, c);
        case Lugar::palavra:
            if (ehCaractereNome(c)) return lugar;
            if (branco) return Lugar::depoisPalavra;
            if (c == ']') return Lugar::depoisColchete;
            return passo(n, Lugar::depoisColchete, c);
        case Lugar::depoisPalavra:
            if (branco) return lugar;
            if (c == ']') return Lugar::depoisColchete;
            return passo(n, Lugar::depoisColchete, c);
        case Lugar::depoisColchete:
            return lugar;
    }
    return lugar;
}

// The character at the fault as the user typed it: a UTF-8 sequence when the file holds one
// there (the window saves in UTF-8), else the Windows-1252 byte. The sentence reading's text is
// already Windows-1252.
std::string caractere(std::string_view depois, bool frases) {
    const unsigned char c = static_cast<unsigned char>(depois[0]);
    if (c < 0x20 || c == 0x7F) return "o código " + std::to_string(c);
    if (c >= 0x80 && frases) return "\"" + paraUtf8(depois.substr(0, 1)) + "\"";
    if (c >= 0x80) {
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (n > 1 && depois.size() >= n && ehUtf8Valido(depois.substr(0, n)))
            return "\"" + std::string(depois.substr(0, n)) + "\"";
        return "\"" + paraUtf8(depois.substr(0, 1)) + "\"";
    }
    return "\"" + std::string(1, static_cast<char>(c)) + "\"";
}

bool emColchetes(Lugar l) {
    return l == Lugar::colchete || l == Lugar::palavra || l == Lugar::depoisPalavra;
}

// True when a line break stands between the last token read and the fault: the rule most likely
// ended there without its ".".
bool quebraAntes(std::string_view antes) {
    for (size_t i = antes.size(); i-- > 0;) {
        if (antes[i] == '\n' || antes[i] == '\r') return true;
        if (!ehBranco(antes[i])) return false;
    }
    return false;
}

}  // namespace

std::string descreveFalha(const std::string& mensagem, std::string_view antes,
                          std::string_view depois, bool frases) {
    const Notacao n{frases};
    const auto ehCaractereNome = [&n](char x) { return n.ehCaractereNome(x); };
    const auto ehMinuscula = [&n](char x) { return n.ehMinuscula(x); };
    if (mensagem == mensagemCombina)
        return "o número de argumentos difere do de outra ocorrência desta categoria";

    Lugar l = Lugar::inicio;
    for (char c : antes) l = passo(n, l, c);
    if (depois.empty() || depois[0] == fimDeArquivo) {
        if (l == Lugar::filho || l == Lugar::depoisFilho || l == Lugar::depoisArgsFilho ||
            l == Lugar::depoisColchete)
            return "falta \".\" no fim da regra";
        return "o arquivo acaba no meio da regra";
    }
    const char c = depois[0];
    if (antes.empty() && depois.substr(0, 3) == "\xEF\xBB\xBF")
        return "marca de ordem de bytes (BOM) do UTF-8 no início do arquivo";
    const char seguinte = depois.size() > 1 ? depois[1] : '\0';
    const std::string achado = caractere(depois, frases);

    // What real grammars hold first: comments, tabs, accents, quotes, Prolog's own notation.
    if (c == '%') return "comentário: \"%\" não é aceito numa regra";
    if (c == '/' && seguinte == '*') return "comentário: \"/*\" não é aceito numa regra";
    if (c == '\t') return "tabulação: só espaço e quebra de linha separam os termos";
    if (frases && static_cast<unsigned char>(c) >= 0x80 && !ehCaractereNome(c))
        return achado + " não é aceito numa regra";
    if (!frases && static_cast<unsigned char>(c) >= 0x80)
        return achado + " não é aceito: " + (emColchetes(l) ? "palavras" : "nomes") +
               " só têm letras sem acento, algarismos e \"_\"";
    if (c == '"' || c == '\'')
        return emColchetes(l) ? "palavra entre aspas não é aceita"
                              : "aspas não são aceitas numa regra";
    if (c == ':' && seguinte == '-') return "\":-\" não é aceito: só regras com \"-->\"";
    if (c == '{') return "código Prolog entre chaves não é aceito";
    if (c == ';' || c == '|') return "alternativas com " + achado + " não são aceitas";
    const bool comecaMal = ehCaractereNome(c) && !ehMinuscula(c);

    switch (l) {
        case Lugar::inicio:
            return "a regra começa com " + achado + ", não com uma letra minúscula";
        case Lugar::cabeca:
        case Lugar::depoisCabeca:
        case Lugar::depoisArgsCabeca:
            if (c == '(') return "uma segunda lista de argumentos";
            return "esperado \"-->\" depois da cabeça, encontrado " + achado;
        case Lugar::argsCabeca:
        case Lugar::argsFilho:
            if (c == '(') return "termo dentro de argumento";
            if (c == '[') return "lista dentro de argumento";
            return "falta \")\" no fim dos argumentos, encontrado " + achado;
        case Lugar::seta1:
            return "seta incompleta: esperado \"-->\"";
        case Lugar::seta2:
            if (ehBranco(c)) return "espaço entre \"--\" e \">\" na seta";
            return "seta incompleta: esperado \"-->\"";
        case Lugar::depoisSeta:
        case Lugar::virgula:
            if (c == '[' && l == Lugar::virgula) return "colchetes entre os filhos de uma regra";
            if (comecaMal) return "um nome começa com letra minúscula, não com " + achado;
            return std::string("esperado um nome") + (l == Lugar::depoisSeta ? " ou \"[\"" : "") +
                   " depois de " + (l == Lugar::depoisSeta ? "\"-->\"" : "\",\"") +
                   ", encontrado " + achado;
        case Lugar::filho:
        case Lugar::depoisFilho:
        case Lugar::depoisArgsFilho:
            if (c == '[') return "colchetes entre os filhos de uma regra";
            if (c == '(') return "uma segunda lista de argumentos";
            if (quebraAntes(antes)) return "falta \".\" no fim da regra";
            if (ehCaractereNome(c)) return "falta \",\" entre os filhos";
            return "esperado \",\" ou \".\", encontrado " + achado;
        case Lugar::colchete:
        case Lugar::palavra:
        case Lugar::depoisPalavra:
            if (c == ',' || ehCaractereNome(c)) return "mais de uma palavra entre colchetes";
            return "falta \"]\" depois da palavra, encontrado " + achado;
        case Lugar::depoisColchete:
            if (quebraAntes(antes)) return "falta \".\" no fim da regra";
            return "só \".\" pode vir depois de \"]\", encontrado " + achado;
    }
    return "";
}

TrechosGramatica::TrechosGramatica(std::string arquivo, bool frases)
    : arquivo_(std::move(arquivo)), frases_(frases) {}

TrechosGramatica::~TrechosGramatica() {
    if (descritor_ >= 0) ::close(descritor_);
}

bool TrechosGramatica::trecho(long long deslocamento, std::string& antes, std::string& depois) {
    antes.clear();
    depois.clear();
    if (!aberto_) {
        aberto_ = true;
        // Non-blocking, so that a named pipe with no writer left does not hang the report.
        const int d = ::open(arquivo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (d >= 0 && ::fstat(d, &info) == 0 && S_ISREG(info.st_mode))
            descritor_ = d;
        else if (d >= 0)
            ::close(d);
    }
    if (descritor_ < 0 || deslocamento < 0) return false;
    if (frases_) return trechoDoTexto(deslocamento, antes, depois);

    // Back from the fault to the "." that ended the rule before. A rule longer than this is
    // not described: read from its middle, it would be described wrongly.
    constexpr long long maisLonge = 1 << 20;
    constexpr long long bloco = 4096;
    long long fim = deslocamento;
    while (fim > 0 && deslocamento - fim < maisLonge) {
        const long long inicio = fim > bloco ? fim - bloco : 0;
        std::string pedaco(static_cast<size_t>(fim - inicio), '\0');
        const ssize_t n = ::pread(descritor_, pedaco.data(), pedaco.size(), inicio);
        if (n != static_cast<ssize_t>(pedaco.size())) return false;
        const size_t ponto = pedaco.rfind('.');
        if (ponto != std::string::npos) {
            antes.insert(0, pedaco.substr(ponto + 1));
            break;
        }
        antes.insert(0, pedaco);
        fim = inicio;
    }
    if (fim > 0 && antes.size() >= maisLonge) return false;
    char seguinte[8];
    const ssize_t n = ::pread(descritor_, seguinte, sizeof seguinte, deslocamento);
    if (n < 0) return false;
    depois.assign(seguinte, static_cast<size_t>(n));
    return true;
}

namespace {

// In the sentence reading's text: the rule that holds deslocamento, up to it, and a few bytes
// from it on.
bool trechoEm(const std::string& texto, long long deslocamento, std::string& antes,
              std::string& depois) {
    if (deslocamento < 0 || static_cast<size_t>(deslocamento) > texto.size()) return false;
    const size_t ponto = texto.rfind('.', deslocamento == 0 ? 0 : deslocamento - 1);
    const size_t inicio = deslocamento == 0 || ponto == std::string::npos ||
                                  ponto >= static_cast<size_t>(deslocamento)
                              ? 0
                              : ponto + 1;
    antes = texto.substr(inicio, static_cast<size_t>(deslocamento) - inicio);
    depois = texto.substr(static_cast<size_t>(deslocamento), 8);
    return true;
}

// The character the reading's text holds at position k, as the grammar's bytes write it, in
// UTF-8: the reading keeps one position per character.
std::string caractereEscrito(const std::string& bytes, long long k) {
    if (!ehUtf8Valido(bytes)) {
        if (k < 0 || static_cast<size_t>(k) >= bytes.size()) return {};
        return paraUtf8(bytes.substr(static_cast<size_t>(k), 1));
    }
    size_t i = 0;
    for (long long n = 0; i < bytes.size(); ++n) {
        size_t fim = i + 1;
        while (fim < bytes.size() && (static_cast<unsigned char>(bytes[fim]) & 0xC0) == 0x80) ++fim;
        if (n == k) return bytes.substr(i, fim - i);
        i = fim;
    }
    return {};
}

}  // namespace

std::string descreveFalhaNoTexto(const std::string& mensagem, const std::string& bytes,
                                 long long deslocamento, bool frases) {
    std::string antes;
    std::string depois;
    if (!trechoEm(frases ? preparaTexto(bytes) : bytes, deslocamento, antes, depois) &&
        mensagem != mensagemCombina)
        return {};
    std::string descricao = descreveFalha(mensagem, antes, depois, frases);
    if (frases && !depois.empty() && depois[0] == '?') {
        const std::string escrito = caractereEscrito(bytes, deslocamento);
        const size_t onde = descricao.find("\"?\"");
        if (!escrito.empty() && escrito != "?" && onde != std::string::npos)
            descricao.replace(onde, 3, "\"" + escrito + "\"");
    }
    return descricao;
}

bool TrechosGramatica::trechoDoTexto(long long deslocamento, std::string& antes,
                                     std::string& depois) {
    if (!texto_) {
        std::string bytes;
        char bloco[65536];
        for (long long onde = 0;;) {
            const ssize_t n = ::pread(descritor_, bloco, sizeof bloco, onde);
            if (n < 0) return false;
            if (n == 0) break;
            bytes.append(bloco, static_cast<size_t>(n));
            onde += n;
        }
        texto_ = preparaTexto(std::move(bytes));
    }
    return trechoEm(*texto_, deslocamento, antes, depois);
}
