#include "platform/entrada.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <istream>
#include <limits>
#include <utility>

#include "platform/erro_arquivo.h"

namespace {
constexpr size_t tamanhoBloco = 64 * 1024;
}

Entrada::Entrada(const std::string& arquivo) : nome_(arquivo) {
    errno = 0;
    descritor_ = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (descritor_ < 0) throw ErroArquivo::doSistema(arquivo, errno);
    struct stat info {};
    dispositivo_ = ::fstat(descritor_, &info) == 0 && S_ISCHR(info.st_mode);
}

Entrada Entrada::deBytes(std::string bytes, std::string nome) {
    Entrada e;
    e.nome_ = std::move(nome);
    e.buffer_ = std::move(bytes);
    e.acabou_ = true;
    return e;
}

Entrada::Entrada(Entrada&& outra) noexcept
    : nome_(std::move(outra.nome_)),
      descritor_(std::exchange(outra.descritor_, -1)),
      buffer_(std::move(outra.buffer_)),
      cursor_(outra.cursor_),
      acabou_(outra.acabou_),
      dispositivo_(outra.dispositivo_),
      proxima_(outra.proxima_),
      ultima_(outra.ultima_) {}

Entrada::~Entrada() {
    if (descritor_ >= 0) ::close(descritor_);
}

void Entrada::leBloco() {
    buffer_.resize(tamanhoBloco);
    cursor_ = 0;
    size_t lidos = 0;
    // A pipe or a terminal hands out less than was asked, and a signal may interrupt the wait:
    // neither is the end of the file, which only a read of nothing is.
    while (lidos < tamanhoBloco) {
        errno = 0;
        ssize_t n = ::read(descritor_, buffer_.data() + lidos, tamanhoBloco - lidos);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            buffer_.resize(lidos);
            throw ErroArquivo::doSistema(nome_, errno);
        }
        if (n == 0) {
            acabou_ = true;
            break;
        }
        lidos += static_cast<size_t>(n);
    }
    buffer_.resize(lidos);
}

bool Entrada::temByte() {
    if (cursor_ < buffer_.size()) return true;
    if (acabou_ || descritor_ < 0) return false;
    leBloco();
    return !buffer_.empty();
}

char Entrada::leNaBorda() {
    if (!temByte() || buffer_[cursor_] == fimDeArquivo) {
        ultima_ = proxima_;
        return fimDeArquivo;
    }
    char c = buffer_[cursor_++];
    ultima_ = proxima_;
    ++proxima_.deslocamento;
    // LF, CR and CR LF each end a line, as they do when the window loads the file.
    bool quebra = c == '\n' || (c == '\r' && !(temByte() && buffer_[cursor_] == '\n'));
    if (quebra) {
        ++proxima_.linha;
        proxima_.coluna = 1;
    } else {
        ++proxima_.coluna;
    }
    return c;
}

std::string Entrada::adiante(size_t n) {
    if (dispositivo_) return {};
    std::string bytes = buffer_.substr(std::min(cursor_, buffer_.size()), n);
    if (bytes.size() == n || acabou_ || descritor_ < 0) return bytes;
    // The rest of the block has not been read yet: a regular file is read where it stands, a
    // pipe into the buffer, which the next block then replaces.
    const size_t faltam = n - bytes.size();
    std::string mais(faltam, '\0');
    ssize_t lidos = ::pread(descritor_, mais.data(), faltam,
                            static_cast<off_t>(proxima_.deslocamento + bytes.size()));
    if (lidos < 0 && errno == ESPIPE) {
        const size_t antes = buffer_.size();
        buffer_.resize(antes + faltam);
        do {
            lidos = ::read(descritor_, buffer_.data() + antes, faltam);
        } while (lidos < 0 && errno == EINTR);
        buffer_.resize(antes + static_cast<size_t>(std::max<ssize_t>(lidos, 0)));
        if (lidos == 0) acabou_ = true;
        return buffer_.substr(std::min(cursor_, buffer_.size()), n);
    }
    if (lidos > 0) bytes.append(mais.data(), static_cast<size_t>(lidos));
    return bytes;
}

bool Entrada::fim() {
    return !temByte() || buffer_[cursor_] == fimDeArquivo;
}

void Entrada::fecha() {
    if (descritor_ < 0) return;
    int d = std::exchange(descritor_, -1);
    errno = 0;
    if (::close(d) != 0) throw ErroArquivo::doSistema(nome_, errno);
}

namespace {

// Follows the length of the current line across blocks.
struct ContaLinha {
    size_t maior;
    const std::string& arquivo;
    const std::string& motivo;
    size_t atual = 0;
    void conta(const char* bloco, size_t n) {
        if (maior == std::numeric_limits<size_t>::max()) return;  // no bound to keep
        for (size_t k = 0; k < n; ++k) {
            atual = bloco[k] == '\n' || bloco[k] == '\r' ? 0 : atual + 1;
            if (atual > maior) throw ErroArquivo(arquivo, motivo);
        }
    }
};

}  // namespace

std::string bytesDoArquivo(const std::string& arquivo) {
    return bytesDoArquivo(arquivo, std::numeric_limits<size_t>::max(), {});
}

std::string bytesDoArquivo(const std::string& arquivo, size_t maiorLinha,
                           const std::string& motivo) {
    ContaLinha linha{maiorLinha, arquivo, motivo};
    // Through the system calls: a stream opens a folder and hides why reading it fails, where
    // read gives the reason to report.
    const int descritor = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (descritor < 0) throw ErroArquivo::doSistema(arquivo, errno);
    std::string bytes;
    std::string bloco(tamanhoBloco, '\0');
    for (;;) {
        const ssize_t lidos = ::read(descritor, bloco.data(), bloco.size());
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos < 0) {
            const int erro = errno;
            ::close(descritor);
            throw ErroArquivo::doSistema(arquivo, erro);
        }
        if (lidos == 0) break;
        try {
            linha.conta(bloco.data(), static_cast<size_t>(lidos));
        } catch (const ErroArquivo&) {
            ::close(descritor);
            throw;
        }
        bytes.append(bloco.data(), static_cast<size_t>(lidos));
    }
    ::close(descritor);
    return bytes;
}

std::string bytesDoFluxo(std::istream& fluxo, const std::string& nome, size_t maiorLinha,
                         const std::string& motivo) {
    ContaLinha linha{maiorLinha, nome, motivo};
    std::string bytes;
    std::string bloco(tamanhoBloco, '\0');
    for (;;) {
        const std::streamsize n = fluxo.rdbuf()->sgetn(bloco.data(), bloco.size());
        if (n <= 0) break;
        linha.conta(bloco.data(), static_cast<size_t>(n));
        bytes.append(bloco.data(), static_cast<size_t>(n));
    }
    return bytes;
}
