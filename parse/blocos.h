#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// A stack of T in blocks of a fixed size: it grows without moving what it holds, so a reference
// to an element stays good while more are pushed, and a long one never holds two copies of
// itself as a vector does while it grows. Blocks emptied are kept for the next use, until libera().
template <class T, size_t PorBloco = 4096>
class Blocos {
public:
    size_t size() const { return tamanho_; }
    bool empty() const { return tamanho_ == 0; }
    T& operator[](size_t k) { return blocos_[k / PorBloco][k % PorBloco]; }
    const T& operator[](size_t k) const { return blocos_[k / PorBloco][k % PorBloco]; }
    T& back() { return (*this)[tamanho_ - 1]; }
    void push_back(const T& valor) {
        if (tamanho_ == blocos_.size() * PorBloco)
            blocos_.push_back(std::make_unique_for_overwrite<T[]>(PorBloco));
        (*this)[tamanho_++] = valor;
    }
    void pop_back() { --tamanho_; }
    void clear() { tamanho_ = 0; }
    // Empty, the blocks given back: once the search is over, for what comes next.
    void libera() {
        blocos_.clear();
        tamanho_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocos_;
    size_t tamanho_ = 0;
};
