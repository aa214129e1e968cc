#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/dialogos.h"

//   calvisto generate GRAMMAR [--start CAT[/N]] [--length N | --max-length N] [--limit K]
struct OpcoesGeracao {
    std::string gramatica;
    std::optional<std::string> inicio;   // --start
    std::optional<int64_t> comprimento;  // --length: exactly these sentences, all of them
    std::optional<int64_t> maximo;       // --max-length; without either, up to padraoMaximo
    // --limit; 0: no limit. Absent: 100, or no limit with --length, which asks for all the
    // sentences of that length.
    std::optional<int64_t> limite;
};

// Without --length or --max-length, sentences of up to this many words.
constexpr int64_t padraoMaximo = 10;

// One sentence a line on saida, UTF-8, shortest first: its words, a TAB, and its number of
// parses in parentheses as parse counts them ("o menino corre\t(1)", "(infinitas)"). Returns 0
// when it printed a sentence, 1 when there was none or the grammar had faults (reported through
// dialogos), 2 for usage (a message on erros). A file that cannot be read throws ErroArquivo.
int executaGeracao(const OpcoesGeracao& o, Dialogos& dialogos, std::ostream& saida,
                   std::ostream& erros);
