#include "platform/saida.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/erro_arquivo.h"

namespace {
constexpr size_t tamanhoBloco = 64 * 1024;
}

Saida::Saida(const std::string& arquivo) : nome_(arquivo) {
    errno = 0;
    descritor_ = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descritor_ < 0) throw ErroArquivo::doSistema(arquivo, errno);
}

Saida::~Saida() {
    if (descritor_ >= 0) ::close(descritor_);
}

void Saida::escreve(std::string_view texto) {
    buffer_.append(texto);
    if (buffer_.size() >= tamanhoBloco) descarrega();
}

void Saida::escreveCaractere(char c) {
    buffer_ += c;
    if (buffer_.size() >= tamanhoBloco) descarrega();
}

void Saida::escreveInteiro(long long n) {
    escreve(std::to_string(n));
}

void Saida::escreveLogico(bool v) {
    escreve(v ? "TRUE" : "FALSE");
}

void Saida::descarrega() {
    size_t feito = 0;
    while (feito < buffer_.size()) {
        errno = 0;
        ssize_t n = ::write(descritor_, buffer_.data() + feito, buffer_.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            buffer_.erase(0, feito);
            throw ErroArquivo::doSistema(nome_, n < 0 ? errno : EIO);
        }
        feito += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void Saida::fecha() {
    if (descritor_ < 0) return;
    descarrega();
    int d = descritor_;
    descritor_ = -1;
    errno = 0;
    if (::close(d) != 0) throw ErroArquivo::doSistema(nome_, errno);
}

std::string naPasta(const std::string& pasta, const std::string& nome) {
    if (pasta.empty()) return nome;
    if (pasta.back() == '/') return pasta + nome;
    return pasta + "/" + nome;
}
