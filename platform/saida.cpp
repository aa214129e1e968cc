#include "platform/saida.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/erro_arquivo.h"

Saida::Saida(const std::string& arquivo)
    : nome_(arquivo), bloco_(std::make_unique<char[]>(tamanhoBloco)) {
    errno = 0;
    descritor_ = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descritor_ < 0) throw ErroArquivo::doSistema(arquivo, errno);
}

Saida::~Saida() {
    if (descritor_ >= 0) ::close(descritor_);
}

void Saida::escreveAlemDoBloco(std::string_view texto) {
    while (!texto.empty()) {
        const size_t cabe = std::min(texto.size(), tamanhoBloco - usados_);
        std::memcpy(bloco_.get() + usados_, texto.data(), cabe);
        usados_ += cabe;
        texto.remove_prefix(cabe);
        if (usados_ == tamanhoBloco) descarrega();
    }
}

void Saida::escreveInteiro(long long n) {
    escreve(std::to_string(n));
}

void Saida::escreveLogico(bool v) {
    escreve(v ? "TRUE" : "FALSE");
}

void Saida::descarrega() {
    size_t feito = 0;
    while (feito < usados_) {
        errno = 0;
        ssize_t n = ::write(descritor_, bloco_.get() + feito, usados_ - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // What the system took is gone from the block; the rest stays for nobody to retry.
            std::memmove(bloco_.get(), bloco_.get() + feito, usados_ - feito);
            usados_ -= feito;
            throw ErroArquivo::doSistema(nome_, n < 0 ? errno : EIO);
        }
        feito += static_cast<size_t>(n);
    }
    usados_ = 0;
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
