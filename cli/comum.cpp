#include "cli/comum.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <system_error>

#include <sys/stat.h>

#include "platform/cp1252.h"

namespace {

// Longer answers are no answer a dialog asks for; the cap keeps a runaway input (a device, a
// binary file) from filling memory one line at a time.
constexpr size_t maiorLinhaResposta = 64 * 1024;

std::string leRespostasBrutas(std::istream& fluxo, const std::string& nome) {
    std::string bytes;
    size_t linha = 0;
    char bloco[64 * 1024];
    for (;;) {
        const std::streamsize n = fluxo.rdbuf()->sgetn(bloco, sizeof bloco);
        if (n <= 0) break;
        for (std::streamsize i = 0; i < n; ++i) {
            linha = bloco[i] == '\n' ? 0 : linha + 1;
            if (linha > maiorLinhaResposta)
                throw ErroArquivo(nome, "linha de respostas com mais de 64 KiB");
        }
        bytes.append(bloco, static_cast<size_t>(n));
    }
    return bytes;
}

}  // namespace

std::deque<std::string> leRespostas(const std::string& arquivo, std::istream& entrada) {
    if (arquivo == "-") return linhasDeRespostas(leRespostasBrutas(entrada, "entrada padrão"));
    std::ifstream fluxo;
    // A directory opens as a stream but fails on its first read, which the stream would turn
    // into an exception of its own; open it as the system does, with its reason.
    struct stat info {};
    if (::stat(arquivo.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw ErroArquivo::doSistema(arquivo, EISDIR);
    fluxo.open(arquivo, std::ios::binary);
    if (!fluxo) throw ErroArquivo::doSistema(arquivo, errno);
    std::string bytes = leRespostasBrutas(fluxo, arquivo);
    if (fluxo.bad()) throw ErroArquivo::doSistema(arquivo, errno);
    return linhasDeRespostas(bytes);
}

void relata(std::ostream& erros, const ErroArquivo& e) {
    // The reason is core text, Windows-1252; the name is as the system spells it.
    erros << "calvisto: " << e.arquivo() << ": " << paraUtf8(e.motivo()) << '\n';
}

bool mesmoArquivo(const std::string& a, const std::string& b) {
    std::error_code erro;
    if (std::filesystem::exists(a, erro) && std::filesystem::exists(b, erro))
        return std::filesystem::equivalent(a, b, erro);
    const auto caminho = [](const std::string& c) {
        std::error_code e;
        const std::filesystem::path absoluto = std::filesystem::absolute(c, e);
        const std::filesystem::path resolvido = std::filesystem::weakly_canonical(absoluto, e);
        return e ? absoluto.lexically_normal() : resolvido;
    };
    return caminho(a) == caminho(b);
}
