#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the reader met at a grammar fault, said in words on the terminal after the message the
// dialogs show ("Gramática mal especificada."), which alone does not tell a newcomer that a
// comment, a tab or a missing "." stopped the reading. The dialogs and the transcript keep the
// message alone.

// The description, in UTF-8 and without parentheses, of the fault that mensagem (Windows-1252,
// as the dialogs got it) reports. antes holds the bytes of the rule that holds the fault, from
// its start (just after the "." of the rule before) up to the fault; depois the bytes from the
// fault on, a few are enough, empty at the end of the file. Empty when there is nothing to add.
// frases: the fault comes from the sentence commands' reading, where comments are blanked and
// letters beyond ASCII belong to names and words, and the bytes are that reading's text (as
// TrechosGramatica gives them with frases on).
std::string descreveFalha(const std::string& mensagem, std::string_view antes,
                          std::string_view depois, bool frases = false);

// The description (UTF-8, as descreveFalha gives it) of the sentence reading's fault at
// deslocamento of bytes, the grammar text as in the file or the pane (UTF-8 or Windows-1252). A
// letter the reading's text holds as "?" (one Windows-1252 has not, "λ") is named as written.
// With frases off, bytes are the reductions' reading's own text, where deslocamento counts.
std::string descreveFalhaNoTexto(const std::string& mensagem, const std::string& bytes,
                                 long long deslocamento, bool frases = true);

// Reads the bytes around the faults of one grammar file again, for descreveFalha. Only a regular
// file can be read again; for anything else (a pipe, a device) every trecho is empty. With frases
// on, the bytes are the text the sentence commands read (the file decoded, comments blanked),
// since that is what their fault positions count in.
class TrechosGramatica {
public:
    explicit TrechosGramatica(std::string arquivo, bool frases = false);
    ~TrechosGramatica();
    TrechosGramatica(const TrechosGramatica&) = delete;
    TrechosGramatica& operator=(const TrechosGramatica&) = delete;

    // The rule that holds the byte at deslocamento, up to it, and a few bytes from it on. False
    // when the file cannot be read again.
    bool trecho(long long deslocamento, std::string& antes, std::string& depois);

private:
    // The sentence reading's text, read whole at the first fault.
    bool trechoDoTexto(long long deslocamento, std::string& antes, std::string& depois);

    std::string arquivo_;
    int descritor_ = -1;
    bool aberto_ = false;  // the opening was tried
    bool frases_ = false;
    std::optional<std::string> texto_;  // with frases_: the prepared text, once read
};
