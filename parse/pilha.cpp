/*
 * Runs a function on a pthread whose stack has a chosen size, and measures how much stack the
 * current thread has left. A Trabalho on the caller's stack carries the function in and its
 * exception out, so pthread_join must return before the exception is read or the Trabalho goes
 * away.
 */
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
        // An exception that left a pthread start function would end the program.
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
    // Asking costs a read of /proc for the first thread: once per thread is enough.
    thread_local uintptr_t fim = 0;
    thread_local bool sabido = false;
    if (!sabido) {
        sabido = true;
        pthread_attr_t atributos;
        if (pthread_getattr_np(pthread_self(), &atributos) == 0) {
            void* baixo = nullptr;
            size_t tamanho = 0;
            if (pthread_attr_getstack(&atributos, &baixo, &tamanho) == 0)
                fim = reinterpret_cast<uintptr_t>(baixo);
            pthread_attr_destroy(&atributos);
        }
    }
    const char aqui = 0;
    const auto topo = reinterpret_cast<uintptr_t>(&aqui);
    // The stack is taken to grow down, so what is left runs from this local to the lowest address.
    return fim != 0 && topo > fim ? topo - fim : 0;
}
