#include "platform/erro_arquivo.h"

#include <cstring>

ErroArquivo::ErroArquivo(const std::string& arquivo, const std::string& motivo)
    : std::runtime_error(arquivo + ": " + motivo), arquivo_(arquivo), motivo_(motivo) {}

ErroArquivo ErroArquivo::doSistema(const std::string& arquivo, int erro) {
    // strerror follows LC_MESSAGES, and nothing here sets a locale, so the text is the C one.
    return ErroArquivo(arquivo, std::strerror(erro));
}
