#include "platform/processo.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/erro_arquivo.h"

const char* const mensagemSemTela =
    "calvisto: não há tela para a janela (DISPLAY e WAYLAND_DISPLAY vazios); "
    "sem janela, use calvisto lfg|gpsg GRAMATICA ...";

const char* const nomeProgramaQt = "calvisto-janela";

namespace {

bool temVariavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor != nullptr && valor[0] != '\0';
}

}  // namespace

void preparaProcesso() {
    // Past the file-size limit (ulimit -f) a write then fails with its reason, which the command
    // reports as a file error, instead of the signal ending the process without a word.
    ::signal(SIGXFSZ, SIG_IGN);
    reabreFluxosFechados();
}

namespace {

bool acabaComOComando_ = false;

}  // namespace

void acabaComOComando() {
    acabaComOComando_ = true;
}

void largaNoFim(std::shared_ptr<void> objeto) {
    if (!acabaComOComando_) return;
    // Never destroyed: the objects stay reachable from it until the process ends.
    static auto* const guardados = new std::vector<std::shared_ptr<void>>;
    guardados->push_back(std::move(objeto));
}

void reabreFluxosFechados() {
    for (int d = 0; d <= 2; ++d) {
        if (::fcntl(d, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is d itself, since those below it are open by now.
        const int novo = ::open("/dev/null", d == 0 ? O_RDONLY : O_WRONLY);
        if (novo >= 0 && novo != d) {
            ::dup2(novo, d);
            ::close(novo);
        }
    }
}

bool temTela() {
    const char* plataforma = std::getenv("QT_QPA_PLATFORM");
    const std::string p = plataforma == nullptr ? "" : plataforma;
    const std::string nome = p.substr(0, p.find(':'));
    if (nome == "xcb") return temVariavel("DISPLAY");
    if (nome.rfind("wayland", 0) == 0) return temVariavel("WAYLAND_DISPLAY");
    // offscreen, minimal, vnc, linuxfb, eglfs: Qt draws without a window system.
    if (!nome.empty()) return true;
    return temVariavel("DISPLAY") || temVariavel("WAYLAND_DISPLAY");
}

int abreProgramaQt(char** argv) {
    std::string caminho = nomeProgramaQt;
    char proprio[4096];
    const ssize_t n = ::readlink("/proc/self/exe", proprio, sizeof proprio - 1);
    if (n > 0) {
        const std::string exe(proprio, static_cast<size_t>(n));
        caminho = exe.substr(0, exe.rfind('/') + 1) + nomeProgramaQt;
    }
    std::cout.flush();
    ::execv(caminho.c_str(), argv);
    const ErroArquivo e = ErroArquivo::doSistema(caminho, errno);
    std::cerr << "calvisto: " << e.arquivo() << ": " << e.motivo() << '\n';
    return 3;
}

unsigned long long memoriaLivre() {
    std::ifstream info("/proc/meminfo");
    std::string chave;
    unsigned long long kib = 0;
    while (info >> chave >> kib) {
        if (chave == "MemAvailable:") return kib << 10;
        info.ignore(256, '\n');
    }
    return 0;
}

void limitaMemoriaAoDisponivel() {
#if !defined(__SANITIZE_ADDRESS__)
    const unsigned long long livre = memoriaLivre();
    if (livre == 0) return;
    // Below a floor the limit would fail ordinary runs before the machine does.
    const rlim_t piso = rlim_t{256} << 20;
    rlim_t limite = static_cast<rlim_t>(livre);
    if (limite < piso) limite = piso;
    rlimit atual{};
    if (::getrlimit(RLIMIT_AS, &atual) != 0) return;
    if (atual.rlim_cur != RLIM_INFINITY && atual.rlim_cur <= limite) return;
    atual.rlim_cur = limite;
    ::setrlimit(RLIMIT_AS, &atual);
#endif
}

FluxoEntradaPadrao::int_type FluxoEntradaPadrao::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t n;
    do {
        n = ::read(0, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw ErroArquivo::doSistema("entrada padrão", errno);
    if (n == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
}
