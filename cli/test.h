#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/dialogos.h"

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
