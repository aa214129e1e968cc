// The throwing forms of operator new, over malloc: with mimalloc linked, malloc is its own, and
// this keeps what the standard asks of new when memory runs out (the new handler, then
// std::bad_alloc), where mimalloc's own new aborts. The other forms (delete, nothrow new) are
// mimalloc's, and free what these allocate.

#include <cstdlib>
#include <new>

#include <mimalloc.h>

namespace {

// A grammar of a hundred thousand rules is loaded into some 40 MB touched once: in pages of 4 KiB
// the kernel's faults were half of the loading's time. mimalloc asks for transparent huge pages
// on what it maps from here on (where the system grants them on request), and this runs before
// the first block is asked of it; the variable of the same name still decides when it is set.
__attribute__((constructor(101))) void pedePaginasGrandes() {
    if (std::getenv("MIMALLOC_LARGE_OS_PAGES") == nullptr)
        mi_option_enable(mi_option_large_os_pages);
}

void* aloca(std::size_t tamanho) {
    if (tamanho == 0) tamanho = 1;
    for (;;) {
        if (void* p = std::malloc(tamanho)) return p;
        const std::new_handler h = std::get_new_handler();
        if (h == nullptr) throw std::bad_alloc();
        h();
    }
}

void* alocaAlinhado(std::size_t tamanho, std::align_val_t alinhamento) {
    if (tamanho == 0) tamanho = 1;
    const auto a = static_cast<std::size_t>(alinhamento);
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, tamanho) == 0) return p;
        const std::new_handler h = std::get_new_handler();
        if (h == nullptr) throw std::bad_alloc();
        h();
    }
}

}  // namespace

void* operator new(std::size_t tamanho) {
    return aloca(tamanho);
}
void* operator new[](std::size_t tamanho) {
    return aloca(tamanho);
}
void* operator new(std::size_t tamanho, std::align_val_t alinhamento) {
    return alocaAlinhado(tamanho, alinhamento);
}
void* operator new[](std::size_t tamanho, std::align_val_t alinhamento) {
    return alocaAlinhado(tamanho, alinhamento);
}
