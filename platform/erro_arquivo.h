#pragma once

#include <stdexcept>
#include <string>

// The one exception of a failed file operation: it names the file and the system's reason.
// Nothing in the logic catches it; each command catches it once, at its edge.
class ErroArquivo : public std::runtime_error {
public:
    ErroArquivo(const std::string& arquivo, const std::string& motivo);

    const std::string& arquivo() const { return arquivo_; }
    const std::string& motivo() const { return motivo_; }

    // The reason the system gives for errno, in English whatever the locale.
    static ErroArquivo doSistema(const std::string& arquivo, int erro);

private:
    std::string arquivo_;
    std::string motivo_;
};
