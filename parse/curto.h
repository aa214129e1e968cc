/*
 * Keeps a growable array whose elements sit together in one place: inside the object while the
 * capacity is N, and all in one malloc block once it has grown past that. The capacity alone tells
 * which union member is in use, so growing, copying, moving and freeing must keep it in step with
 * the pointer.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

// A list that keeps up to N elements in itself and the rest on the heap. The chart makes tens
// of thousands of nodes on a long sentence, nearly each with one or two alternatives: in a
// vector of their own that was an allocation apiece.
template <class T, uint32_t N>
class Curto {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the elements are copied as bytes");

public:
    Curto() = default;
    Curto(const Curto& outro) { copia(outro); }
    Curto(Curto&& outro) noexcept { toma(outro); }
    Curto& operator=(const Curto& outro) {
        // Without this test, libera would free the very block that copia reads next.
        if (this != &outro) {
            libera();
            copia(outro);
        }
        return *this;
    }
    Curto& operator=(Curto&& outro) noexcept {
        if (this != &outro) {
            libera();
            toma(outro);
        }
        return *this;
    }
    ~Curto() { libera(); }

    uint32_t size() const { return tamanho_; }
    bool empty() const { return tamanho_ == 0; }
    T* data() { return fora() ? muitos_ : poucos_; }
    const T* data() const { return fora() ? muitos_ : poucos_; }
    T* begin() { return data(); }
    T* end() { return data() + tamanho_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + tamanho_; }
    T& operator[](size_t k) { return data()[k]; }
    const T& operator[](size_t k) const { return data()[k]; }

    void push_back(const T& valor) {
        if (tamanho_ == capacidade_) cresce();
        data()[tamanho_++] = valor;
    }

private:
    bool fora() const { return capacidade_ > N; }
    void cresce() {
        // Past this the doubling would wrap around in 32 bits.
        if (capacidade_ > UINT32_MAX / 2) throw std::length_error("Curto");
        const uint32_t nova = capacidade_ * 2;
        auto* novos = static_cast<T*>(std::malloc(sizeof(T) * nova));
        if (novos == nullptr) throw std::bad_alloc();
        std::memcpy(novos, data(), sizeof(T) * tamanho_);
        // The old block goes only after its elements are copied, and before muitos_ loses its
        // address. With N = 2, the third push_back moves two elements into a block of four.
        libera();
        muitos_ = novos;
        capacidade_ = nova;
    }
    // Leaves tamanho_ alone: cresce still needs it, while copia and toma set it anew.
    void libera() {
        if (fora()) std::free(muitos_);
        capacidade_ = N;
    }
    // Expects an object that owns no block, either new or just through libera.
    void copia(const Curto& outro) {
        if (outro.fora()) {
            muitos_ = static_cast<T*>(std::malloc(sizeof(T) * outro.capacidade_));
            if (muitos_ == nullptr) throw std::bad_alloc();
            // Set before data() is called below, which then picks the new block and not the inline
            // array.
            capacidade_ = outro.capacidade_;
        }
        std::memcpy(data(), outro.data(), sizeof(T) * outro.tamanho_);
        tamanho_ = outro.tamanho_;
    }
    void toma(Curto& outro) {
        std::memcpy(static_cast<void*>(this), &outro, sizeof(Curto));
        // The block now belongs here, so the source's destructor must not free it.
        outro.capacidade_ = N;
        outro.tamanho_ = 0;
    }

    union {
        T poucos_[N];
        T* muitos_;
    };
    uint32_t tamanho_ = 0, capacidade_ = N;
};
