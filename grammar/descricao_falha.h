#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the reader met at a grammar fault, said in words after the message the dialogs show
// ("Gramática mal especificada."), which alone does not tell a newcomer that a comment, a tab or
// a missing "." stopped the reading. The reader keeps where in a rule it stands and says it at
// the fault, with the bytes there, from the text it holds.

// Where in a rule the reader stands, after what it has read of it.
enum class LugarNaRegra : uint8_t {
    inicio,          // before the head
    cabeca,          // after the head's name or its argument list: "(" or the arrow
    argumentos,      // inside an argument list, of the head or of a daughter
    seta1,           // after the arrow's first "-"
    seta2,           // right after its second "-"
    depoisSeta,      // after the arrow: a daughter or "["
    filho,           // after a daughter's name or its list: "(", "," or "."
    virgula,         // after a "," between daughters
    colchete,        // after "[", before "]"
    depoisColchete,  // after "]": "."
};

// The fault the reader met, as it stood there.
struct FalhaLida {
    LugarNaRegra lugar = LugarNaRegra::inicio;
    bool noInicio = false;  // the fault is at the first byte of the text
    // A line break stands between the last token read and the fault: the rule most likely ended
    // there without its ".".
    bool quebraAntes = false;
    // The bytes from the fault on, a few are enough; empty at the end of the text.
    std::string_view depois;
    // The sentence commands' reading: comments are blanked and letters beyond ASCII belong to
    // names and words, and its text is Windows-1252 already.
    bool frases = false;
};

// The description, in UTF-8 and without parentheses, of the reader's fault ("Gramática mal
// especificada.").
std::string descreveFalha(const FalhaLida& falha);
