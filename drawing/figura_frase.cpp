#include "drawing/figura_frase.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <QFile>
#include <QGuiApplication>

#include "drawing/desenho.h"
#include "platform/erro_arquivo.h"
#include "platform/processo.h"

namespace {

// Without a session there is often no XDG_RUNTIME_DIR, and Qt warns on stderr that it falls back
// to a shared folder of its own. The offscreen platform we choose needs no session, so a private
// folder, made for this process and removed at its exit, keeps that warning out of the output;
// a runtime folder the user set is kept.
class PastaExecucao {
public:
    PastaExecucao() {
        const char* atual = std::getenv("XDG_RUNTIME_DIR");
        if (atual != nullptr && *atual != '\0') return;
        const char* temporaria = std::getenv("TMPDIR");
        std::string modelo =
            std::string(temporaria != nullptr && *temporaria != '\0' ? temporaria : "/tmp") +
            "/calvisto-XXXXXX";
        // mkdtemp makes it mode 0700, owned by us, as Qt asks of a runtime folder.
        if (::mkdtemp(modelo.data()) == nullptr) return;
        pasta_ = modelo;
        ::setenv("XDG_RUNTIME_DIR", pasta_.c_str(), 1);
    }
    ~PastaExecucao() {
        if (pasta_.empty()) return;
        std::error_code erro;
        std::filesystem::remove_all(pasta_, erro);
    }
    PastaExecucao(const PastaExecucao&) = delete;
    PastaExecucao& operator=(const PastaExecucao&) = delete;

private:
    std::string pasta_;
};

}  // namespace

void gravaFiguraDaAnalise(const VistasDaAnalise& vistas, const std::string& arquivo) {
    // Fonts need an application object; a command makes one the first time, and it lives as
    // long as the process.
    if (QGuiApplication::instance() == nullptr) {
        if (!temTela()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // Made before the application, so destroyed after it.
            static const PastaExecucao pasta;
        }
        static int argc = 1;
        static char nome[] = "calvisto";
        static char* argv[] = {nome, nullptr};
        static std::unique_ptr<QGuiApplication> aplicacao =
            std::make_unique<QGuiApplication>(argc, argv);
    }
    try {
        gravaDesenho(desenhaAnalise(vistas), QFile::decodeName(QByteArray::fromStdString(arquivo)));
    } catch (const ErroArquivo& e) {
        // The drawing names the file in Windows-1252, as the window shows it; the terminal
        // gets the name as the system spells it.
        throw ErroArquivo(arquivo, e.motivo());
    }
}
