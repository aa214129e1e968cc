/*
 * Stands in for read and write: each wrapper may first fail with EINTR, then cuts the request to
 * the limits armed in its own shared state and passes it to the real call.
 */
#include "sistema_falho.h"

#include <cerrno>
#include <sys/types.h>

extern "C" {
ssize_t __real_read(int descritor, void* dados, size_t tamanho);
ssize_t __real_write(int descritor, const void* dados, size_t tamanho);
}

namespace {

// True when this call is to fail with EINTR: every other call, until the count runs out, so the
// calls in between still make progress.
bool interrompe(FalhasSistema& f) {
    ++f.chamadas;
    // The call is counted first, so from a fresh state with interrupcoes at 3, calls 1, 3 and 5
    // fail.
    if (f.interrupcoes <= 0 || f.chamadas % 2 == 0) return false;
    --f.interrupcoes;
    errno = EINTR;
    return true;
}

}  // namespace

FalhasSistema& falhasLeitura() {
    static FalhasSistema f;
    return f;
}

FalhasSistema& falhasEscrita() {
    static FalhasSistema f;
    return f;
}

extern "C" ssize_t __wrap_read(int descritor, void* dados, size_t tamanho) {
    FalhasSistema& f = falhasLeitura();
    if (interrompe(f)) return -1;
    return __real_read(descritor, dados, tamanho < f.maximo ? tamanho : f.maximo);
}

extern "C" ssize_t __wrap_write(int descritor, const void* dados, size_t tamanho) {
    FalhasSistema& f = falhasEscrita();
    if (interrompe(f)) return -1;
    if (tamanho > f.maximo) tamanho = f.maximo;
    if (f.restante >= 0) {
        if (f.restante == 0) {
            errno = ENOSPC;
            return -1;
        }
        // With 1234 bytes left, a request for 5000 becomes a short write; once those are taken,
        // the next call gets ENOSPC.
        if (static_cast<long long>(tamanho) > f.restante) tamanho = static_cast<size_t>(f.restante);
    }
    ssize_t n = __real_write(descritor, dados, tamanho);
    // Charges only what was really written; a failure's -1 must not raise restante.
    if (n > 0 && f.restante >= 0) f.restante -= n;
    return n;
}
