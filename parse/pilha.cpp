#include "parse/pilha.h"

#include <pthread.h>

#include <cstdint>

namespace {

struct Trabalho {
    const std::function<void()>* f;
    std::exception_ptr erro;
};

void* roda(void* dados) {
    auto* t = static_cast<Trabalho*>(dados);
    try {
        (*t->f)();
    } catch (...) {
        t->erro = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void comPilhaGrande(const std::function<void()>& f, size_t pilhaMiB) {
    Trabalho t{&f, nullptr};
    pthread_attr_t atributos;
    pthread_attr_init(&atributos);
    pthread_attr_setstacksize(&atributos, pilhaMiB * 1024 * 1024);
    pthread_t fio;
    const int falhou = pthread_create(&fio, &atributos, roda, &t);
    pthread_attr_destroy(&atributos);
    // Without a thread (the system refused one), on the stack there is.
    if (falhou != 0) {
        f();
        return;
    }
    pthread_join(fio, nullptr);
    if (t.erro) std::rethrow_exception(t.erro);
}

size_t pilhaLivre() {
    pthread_attr_t atributos;
    if (pthread_getattr_np(pthread_self(), &atributos) != 0) return 0;
    void* baixo = nullptr;
    size_t tamanho = 0;
    const int falhou = pthread_attr_getstack(&atributos, &baixo, &tamanho);
    pthread_attr_destroy(&atributos);
    if (falhou != 0) return 0;
    const char aqui = 0;
    const auto topo = reinterpret_cast<uintptr_t>(&aqui);
    const auto fim = reinterpret_cast<uintptr_t>(baixo);
    return topo > fim ? topo - fim : 0;
}
