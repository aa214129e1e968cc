#pragma once

#include <cstddef>
#include <cstdint>

// The system's read and write as the logic sees them in these tests: the linker's --wrap sends
// every call of the logic through here, and a test arms faults that real files only show now
// and then (a pipe's short counts, a signal's EINTR, a disk that fills up).
struct FalhasSistema {
    int interrupcoes = 0;      // this many calls, every other one, fail with EINTR
    size_t maximo = SIZE_MAX;  // each call moves at most this many bytes
    long long restante = -1;   // write: bytes the disk still takes (-1: no limit)
    int chamadas = 0;          // calls seen while armed
};

// The faults of read and of write; a test arms them, and Armadas puts both back afterwards.
FalhasSistema& falhasLeitura();
FalhasSistema& falhasEscrita();

// Disarms both when it goes out of scope, so a failed assertion leaves no fault armed.
struct Armadas {
    Armadas() = default;
    Armadas(const Armadas&) = delete;
    Armadas& operator=(const Armadas&) = delete;
    ~Armadas() {
        falhasLeitura() = FalhasSistema();
        falhasEscrita() = FalhasSistema();
    }
};
