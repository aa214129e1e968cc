/*
 * Gathers output in 64 KiB blocks and hands it to write(2), for a named file or for descriptor 1,
 * going on after a short write and repeating an interrupted one. Saida throws its failures at
 * once; FluxoSaidaPadrao can only fail its ostream, so it keeps the errno for confereEscrita to
 * throw later. A Saida must be ended with fecha, as its destructor closes the file without writing
 * what the block still holds.
 */
#include "platform/saida.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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
        // With 65530 bytes used, a text of 10 puts 6 here, empties the block, then stores the
        // other 4.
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
    // Forgotten before the close, so that the destructor does not close the same number again when
    // this throws.
    descritor_ = -1;
    errno = 0;
    if (::close(d) != 0) throw ErroArquivo::doSistema(nome_, errno);
}

std::string naPasta(const std::string& pasta, const std::string& nome) {
    if (pasta.empty()) return nome;
    if (pasta.back() == '/') return pasta + nome;
    return pasta + "/" + nome;
}

bool FluxoSaidaPadrao::descarrega() {
    const char* p = pbase();
    while (p < pptr()) {
        const ssize_t n = ::write(1, p, static_cast<size_t>(pptr() - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            erro_ = n < 0 ? errno : EIO;
            // The unwritten bytes are dropped, so neither a later flush nor the destructor tries
            // them again; erro_ keeps the reason.
            setp(buffer_, buffer_ + sizeof buffer_);
            return false;
        }
        p += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return true;
}

FluxoSaidaPadrao::int_type FluxoSaidaPadrao::overflow(int_type c) {
    if (!descarrega()) return traits_type::eof();
    // Called with eof, overflow is only a flush: there is no character to store, and success must
    // be a value other than eof.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int FluxoSaidaPadrao::sync() {
    return descarrega() ? 0 : -1;
}

void confereEscrita(std::ostream& saida) {
    if (saida) return;
    const auto* padrao = dynamic_cast<const FluxoSaidaPadrao*>(saida.rdbuf());
    const int erro = padrao != nullptr && padrao->erro() != 0 ? padrao->erro() : EIO;
    throw ErroArquivo::doSistema("saída padrão", erro);
}

bool ehArquivoDaEntradaPadrao(const std::string& caminho) {
    struct stat entrada {};
    struct stat outro {};
    // An inode number is unique only within its device, so both must match. An output that does
    // not exist yet fails stat and gives false.
    return ::fstat(0, &entrada) == 0 && ::stat(caminho.c_str(), &outro) == 0 &&
           entrada.st_dev == outro.st_dev && entrada.st_ino == outro.st_ino;
}
