#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// A stack of T in blocks of a fixed size: it grows without moving what it holds, so a reference
// to an element stays good while more are pushed, and a long one never holds two copies of
// itself as a vector does while it grows. A block's storage is taken raw and each element made
// as it is pushed: a short search touches only the frames it uses. Blocks emptied are kept for
// the next use, until libera().
template <class T, size_t PorBloco = 4096>
class Blocos {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are dropped without being destroyed");

public:
    Blocos() = default;
    Blocos(const Blocos&) = delete;
    Blocos& operator=(const Blocos&) = delete;
    Blocos(Blocos&& outro) noexcept
        : blocos_(std::exchange(outro.blocos_, {})), tamanho_(std::exchange(outro.tamanho_, 0)) {}
    Blocos& operator=(Blocos&& outro) noexcept {
        if (this != &outro) {
            libera();
            blocos_ = std::exchange(outro.blocos_, {});
            tamanho_ = std::exchange(outro.tamanho_, 0);
        }
        return *this;
    }
    ~Blocos() { libera(); }

    size_t size() const { return tamanho_; }
    bool empty() const { return tamanho_ == 0; }
    T& operator[](size_t k) { return blocos_[k / PorBloco][k % PorBloco]; }
    const T& operator[](size_t k) const { return blocos_[k / PorBloco][k % PorBloco]; }
    T& back() { return (*this)[tamanho_ - 1]; }
    void push_back(const T& valor) {
        if (tamanho_ == blocos_.size() * PorBloco)
            blocos_.push_back(std::allocator<T>().allocate(PorBloco));
        ::new (static_cast<void*>(&(*this)[tamanho_])) T(valor);
        ++tamanho_;
    }
    void pop_back() { --tamanho_; }
    void clear() { tamanho_ = 0; }
    // Empty, the blocks given back: once the search is over, for what comes next.
    void libera() {
        for (T* b : blocos_) std::allocator<T>().deallocate(b, PorBloco);
        blocos_.clear();
        tamanho_ = 0;
    }

private:
    std::vector<T*> blocos_;
    size_t tamanho_ = 0;
};
