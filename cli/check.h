#pragma once

#include <iosfwd>
#include <string>

struct OpcoesVerificacao {
    std::string gramatica;
    std::string inicio;  // --start; empty for the default
};

// `check`: one line per finding on saida, "GRAMMAR:LINE:COLUMN: aviso: TEXT" (or "erro:"), in
// UTF-8. Returns 0 with no finding, 1 with any, 2 when --start names no category (said on erros).
// A failure to read the grammar throws ErroArquivo.
int executaVerificacao(const OpcoesVerificacao& opcoes, std::ostream& saida, std::ostream& erros);
