#include "platform/entrada.h"

#include <cerrno>
#include <utility>

#include "platform/erro_arquivo.h"

namespace {
constexpr size_t tamanhoBloco = 64 * 1024;
}

Entrada::Entrada(const std::string& arquivo) : nome_(arquivo) {
    errno = 0;
    arquivo_ = std::fopen(arquivo.c_str(), "rb");
    if (arquivo_ == nullptr) throw ErroArquivo::doSistema(arquivo, errno);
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
      arquivo_(std::exchange(outra.arquivo_, nullptr)),
      buffer_(std::move(outra.buffer_)),
      cursor_(outra.cursor_),
      acabou_(outra.acabou_),
      proxima_(outra.proxima_),
      ultima_(outra.ultima_) {}

Entrada::~Entrada() {
    if (arquivo_ != nullptr) std::fclose(arquivo_);
}

bool Entrada::temByte() {
    if (cursor_ < buffer_.size()) return true;
    if (acabou_ || arquivo_ == nullptr) return false;
    buffer_.resize(tamanhoBloco);
    cursor_ = 0;
    errno = 0;
    size_t lidos = std::fread(buffer_.data(), 1, tamanhoBloco, arquivo_);
    buffer_.resize(lidos);
    if (lidos < tamanhoBloco) {
        if (std::ferror(arquivo_)) throw ErroArquivo::doSistema(nome_, errno);
        acabou_ = true;
    }
    return lidos > 0;
}

char Entrada::le() {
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

bool Entrada::fim() { return !temByte() || buffer_[cursor_] == fimDeArquivo; }

void Entrada::fecha() {
    if (arquivo_ == nullptr) return;
    std::FILE* f = std::exchange(arquivo_, nullptr);
    errno = 0;
    if (std::fclose(f) != 0) throw ErroArquivo::doSistema(nome_, errno);
}
