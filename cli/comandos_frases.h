#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogos.h"

// The sentence commands, as functions from options, dialogs and streams to an exit status:
// 0 every sentence (item) as it should be, 1 one is not or the grammar had faults (reported
// through dialogos, nothing parsed), 2 usage (a message on erros). A file that cannot be read
// throws ErroArquivo, for the command's edge to report. Output on saida is UTF-8.

class Analise;
struct GramaticaFrases;

// Writes each parsed sentence in a form other than the brackets (the views give the others).
class EscritaFrases {
public:
    virtual ~EscritaFrases() = default;
    // Once, when the grammar has been loaded, before the first sentence.
    virtual void comeca(const GramaticaFrases& gramatica) = 0;
    // One sentence: its words, its parse, and at most maximo trees (0: every one).
    virtual void frase(const std::vector<std::string>& palavras, const Analise& analise,
                       int64_t maximo, std::ostream& saida) = 0;
};

//   calvisto parse GRAMMAR [SENTENCE ...] [--sentences FILE] [--start CAT[/N]] [--max K]
struct OpcoesParse {
    std::string gramatica;
    std::vector<std::string> frases;     // as given on the command line
    std::optional<std::string> arquivo;  // --sentences; "-" is entrada
    std::optional<std::string> inicio;   // --start
    int64_t maximo = 10;                 // --max; 0 prints every tree
    EscritaFrases* escrita = nullptr;    // --format other than brackets; nullptr: the brackets
};
int executaParse(const OpcoesParse& o, Dialogos& dialogos, std::istream& entrada,
                 std::ostream& saida, std::ostream& erros);

//   calvisto test GRAMMAR SUITE [--start CAT[/N]] [--format text|tap|json]
// text: each failing item, the summary, the coverage and the rules no passing item used; tap:
// the Test Anything Protocol, one test per item, the expectation and the reasons of a failure
// as diagnostics; json: one object per item a line.
enum class FormatoTeste { texto, tap, json };
std::optional<FormatoTeste> formatoTeste(const std::string& nome);
struct OpcoesTeste {
    std::string gramatica;
    std::string suite;
    std::optional<std::string> inicio;
    FormatoTeste formato = FormatoTeste::texto;
};
int executaTeste(const OpcoesTeste& o, Dialogos& dialogos, std::istream& entrada,
                 std::ostream& saida, std::ostream& erros);

// A file from outside as its bytes; "-" reads entrada.
std::string leBytesDeFora(const std::string& arquivo, std::istream& entrada);
// A text file from outside, as the grammar is read: UTF-8 when valid, else Windows-1252; "-"
// reads entrada. Returns Windows-1252 bytes.
std::string leTextoDeFora(const std::string& arquivo, std::istream& entrada);
