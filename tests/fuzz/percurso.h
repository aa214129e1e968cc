#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Runs one input the way a user's session would: the grammar read (arranged and dumped when
// complete), the LFG reduction, the schema naming with its rewrite of "Estruturas" and "LFG",
// then the GPSG reduction, every dialog answered from the input's bytes; then the grammar read
// for sentences and the answers' bytes parsed as one, its first trees printed (on a list grammar
// also repeated past 40,000 words); then check and the sentences of up to two words. The grammar is
// the input up to its first NUL byte; the answers are the bytes after it, or, without a NUL, the
// whole input again. Every file goes to pasta.
void percorre(const uint8_t* dados, size_t tamanho, const std::string& pasta);
