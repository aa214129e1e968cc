/*
 * Turns the place where reading stopped and the bytes found there into one Portuguese phrase.
 * descreveFalha settles the end of the text first, since later tests read the first byte, then the
 * characters explained much the same way wherever they stand, and only then branches on the place.
 * The first matching test returns, so the order of the tests decides the wording. Notacao
 * classifies a byte and caractere quotes it, both under the same sentence flag.
 */
#include "grammar/descricao_falha.h"

#include "grammar/leitor.h"
#include "platform/cp1252.h"

namespace {

// The notation's classes, as the reader has them: blanks are space, LF and CR, and a name is
// made of ASCII letters, digits and "_" — and, in the sentence commands' reading, of the
// Windows-1252 letters beyond ASCII too.
constexpr bool ehBranco(char c) {
    return c == ' ' || c == '\n' || c == '\r';
}

// Carries the reading mode, because the same byte can be a letter in one mode and not in the
// other: 0xE9 belongs to a name only when frases is set.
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

// The character at the fault as the user typed it: a UTF-8 sequence when the file holds one
// there (the window saves in UTF-8), else the Windows-1252 byte. The sentence reading's text is
// already Windows-1252.
std::string caractere(std::string_view depois, bool frases) {
    const unsigned char c = static_cast<unsigned char>(depois[0]);
    if (c < 0x20 || c == 0x7F) return "o código " + std::to_string(c);
    if (c >= 0x80 && frases) return "\"" + paraUtf8(depois.substr(0, 1)) + "\"";
    if (c >= 0x80) {
        // The lead byte gives the sequence length: 0xC3 means 2, 0xE2 means 3. A stray
        // continuation byte such as 0xA9 gives 1 and is read as Windows-1252, as is a sequence cut
        // short or malformed.
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (n > 1 && depois.size() >= n && ehUtf8Valido(depois.substr(0, n)))
            return "\"" + std::string(depois.substr(0, n)) + "\"";
        return "\"" + paraUtf8(depois.substr(0, 1)) + "\"";
    }
    return "\"" + std::string(1, static_cast<char>(c)) + "\"";
}

}  // namespace

std::string descreveFalha(const FalhaLida& falha) {
    using L = LugarNaRegra;
    const Notacao n{falha.frases};
    const L l = falha.lugar;
    const std::string_view depois = falha.depois;
    if (depois.empty() || depois[0] == Entrada::fimDeArquivo) {
        if (l == L::filho || l == L::depoisColchete) return "falta \".\" no fim da regra";
        return "o arquivo acaba no meio da regra";
    }
    const char c = depois[0];
    // Comes before the non-ASCII tests, since 0xEF would otherwise be treated as an ordinary
    // character.
    if (falha.noInicio && depois.substr(0, 3) == "\xEF\xBB\xBF")
        return "marca de ordem de bytes (BOM) do UTF-8 no início do arquivo";
    // The zero used at the last byte matches neither "*" nor "-", so a lone "/" or ":" falls
    // through to the message of its place.
    const char seguinte = depois.size() > 1 ? depois[1] : '\0';
    const std::string achado = caractere(depois, falha.frases);

    // What real grammars hold first: comments, tabs, accents, quotes, Prolog's own notation.
    if (c == '%') return "comentário: \"%\" não é aceito numa regra";
    if (c == '/' && seguinte == '*') return "comentário: \"/*\" não é aceito numa regra";
    if (c == '\t') return "tabulação: só espaço e quebra de linha separam os termos";
    // In the sentence reading, letters beyond ASCII pass this test and are judged by place below;
    // other high bytes stop here.
    if (falha.frases && static_cast<unsigned char>(c) >= 0x80 && !n.ehCaractereNome(c))
        return achado + " não é aceito numa regra";
    if (!falha.frases && static_cast<unsigned char>(c) >= 0x80)
        return achado + " não é aceito: " + (l == L::colchete ? "palavras" : "nomes") +
               " só têm letras sem acento, algarismos e \"_\"";
    if (c == '"' || c == '\'')
        return l == L::colchete ? "palavra entre aspas não é aceita"
                                : "aspas não são aceitas numa regra";
    if (c == ':' && seguinte == '-') return "\":-\" não é aceito: só regras com \"-->\"";
    if (c == '{') return "código Prolog entre chaves não é aceito";
    if (c == ';' || c == '|') return "alternativas com " + achado + " não são aceitas";
    // True for a name character that cannot open a name: "X", "3" and "_" set it, "x" does not.
    const bool comecaMal = n.ehCaractereNome(c) && !n.ehMinuscula(c);

    switch (l) {
        case L::inicio:
            return "a regra começa com " + achado + ", não com uma letra minúscula";
        case L::cabeca:
            if (c == '(') return "uma segunda lista de argumentos";
            return "esperado \"-->\" depois da cabeça, encontrado " + achado;
        case L::argumentos:
            if (c == '(') return "termo dentro de argumento";
            if (c == '[') return "lista dentro de argumento";
            return "falta \")\" no fim dos argumentos, encontrado " + achado;
        case L::seta1:
            return "seta incompleta: esperado \"-->\"";
        case L::seta2:
            if (ehBranco(c)) return "espaço entre \"--\" e \">\" na seta";
            return "seta incompleta: esperado \"-->\"";
        case L::depoisSeta:
        case L::virgula:
            // After the arrow "[" is legal, so it is a fault of its own only after a comma.
            if (c == '[' && l == L::virgula) return "colchetes entre os filhos de uma regra";
            if (comecaMal) return "um nome começa com letra minúscula, não com " + achado;
            return std::string("esperado um nome") + (l == L::depoisSeta ? " ou \"[\"" : "") +
                   " depois de " + (l == L::depoisSeta ? "\"-->\"" : "\",\"") + ", encontrado " +
                   achado;
        case L::filho:
            if (c == '[') return "colchetes entre os filhos de uma regra";
            if (c == '(') return "uma segunda lista de argumentos";
            // Tested before the name check: in "s --> np vp" the name after np lacks a comma, but
            // the same name on a new line suggests that the rule ended without its period.
            if (falha.quebraAntes) return "falta \".\" no fim da regra";
            if (n.ehCaractereNome(c)) return "falta \",\" entre os filhos";
            return "esperado \",\" ou \".\", encontrado " + achado;
        case L::colchete:
            if (c == ',' || n.ehCaractereNome(c)) return "mais de uma palavra entre colchetes";
            return "falta \"]\" depois da palavra, encontrado " + achado;
        case L::depoisColchete:
            if (falha.quebraAntes) return "falta \".\" no fim da regra";
            return "só \".\" pode vir depois de \"]\", encontrado " + achado;
    }
    // Reached only by a value outside the enumeration, as every enumerator returns above.
    return "";
}
