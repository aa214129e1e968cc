#pragma once

#include <cstddef>
#include <exception>
#include <functional>

// Runs f on a thread of its own whose stack holds pilhaMiB MiB (reserved, taken only as it is
// used), and returns when it ends, with what f threw thrown again here. The search over a
// grammar's terms recurses as deep as the forest is, and a long sentence's forest is deeper than
// the stack a program starts with.
void comPilhaGrande(const std::function<void()>& f, size_t pilhaMiB = 1024);

// The bytes of stack left below the caller on this thread; 0 when the system does not say.
size_t pilhaLivre();
