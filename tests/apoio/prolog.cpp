/*
 * Runs shell commands for the tests, either for their exit status alone or to collect their
 * output.
 */
#include "apoio/prolog.h"

#include <cstdio>
#include <cstdlib>

bool temSwipl() {
    return std::system("swipl --version >/dev/null 2>&1") == 0;
}

std::optional<std::string> saidaDe(const std::string& comando) {
    FILE* p = popen(comando.c_str(), "r");
    if (p == nullptr) return std::nullopt;
    std::string saida;
    char bloco[4096];
    // Appends by count, not as a C string, so zero bytes in the output are kept.
    for (size_t lidos; (lidos = fread(bloco, 1, sizeof bloco, p)) > 0;) saida.append(bloco, lidos);
    pclose(p);
    return saida;
}
