#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>

// The process's edges, shared by both programs and free of Qt: what the standard streams, the
// display and the machine's memory are when the program starts, and how the command line hands
// over to the Qt program.

// What both programs do first: reabreFluxosFechados, and file-size limits met as errors.
void preparaProcesso();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes one of them and receives what is meant for a standard stream.
void reabreFluxosFechados();

// True when the Qt window can be shown: a platform that needs no display is chosen
// (QT_QPA_PLATFORM offscreen, minimal, ...), or the one chosen finds its display.
bool temTela();

// The line printed when a window is asked for and temTela is false.
extern const char* const mensagemSemTela;

// The name of the Qt program, installed beside calvisto.
extern const char* const nomeProgramaQt;

// Replaces this process by the Qt program beside this executable, with the same arguments
// (argv as main got it). Returns only when that fails, with status 3 after naming the program
// and the reason on stderr.
int abreProgramaQt(char** argv);

// Caps the address space at what the machine has free (MemAvailable), so that an allocation
// past it throws std::bad_alloc rather than waking the OOM killer. Builds with AddressSanitizer
// reserve far more address space than they use, so they keep their limit.
void limitaMemoriaAoDisponivel();

// Said when the command that runs is the whole process, which ends when it returns: what the
// command loaded may then be left for the system to take back at exit, where freeing a large
// grammar block by block took a tenth of its loading's time. A command run in-process (the
// tests) frees all it made.
void acabaComOComando();
// The object kept until exit after acabaComOComando (held where it stays reachable, so a leak
// checker does not count it); else freed now.
void largaNoFim(std::shared_ptr<void> objeto);
template <class T>
void largaNoFim(std::unique_ptr<T> objeto) {
    largaNoFim(std::shared_ptr<void>(std::move(objeto)));
}

// The memory the machine has free (MemAvailable), in bytes; 0 when it cannot be told.
unsigned long long memoriaLivre();

// Standard input read straight from descriptor 0: a failed read throws ErroArquivo naming
// "entrada padrão" (std::cin would take it for the end of the input).
class FluxoEntradaPadrao : public std::streambuf {
protected:
    int_type underflow() override;

private:
    char buffer_[64 * 1024];
};
