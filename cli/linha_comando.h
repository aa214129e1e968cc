#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/parse.h"

namespace CLI {
class App;
}

// The command line: a function from arguments and streams to an exit status, so it can be run
// in-process by tests. It never needs a display: when the arguments ask for the window, it calls
// the opener its caller gives.
//   calvisto lfg GRAMMAR [--dir DIR] [--answers FILE] [--transcript FILE] [--names]
//   calvisto gpsg GRAMMAR [--dir DIR] [--answers FILE] [--transcript FILE]
//   calvisto [GRAMMAR]                 the window
//   calvisto --help | --version
namespace status {
constexpr int ok = 0;       // no fault
constexpr int falhas = 1;   // the grammar had faults; the files were written all the same
constexpr int uso = 2;      // usage error
constexpr int arquivo = 3;  // file error: stderr names the file and the reason
}  // namespace status

// What a subcommand's action works with.
struct Terminal {
    std::istream& entrada;
    std::ostream& saida;
    std::ostream& erros;
    // entrada is a terminal on which the dialogs may be asked when no --answers is given.
    bool interativo = false;
    // Runs these same arguments in the Qt program and returns its status (it does not return
    // when it replaces the process); empty when this process is the Qt program already.
    std::function<int()> programaQt;
    // Before an action, cap the address space at the memory the machine has free, so that a
    // read past it fails as an error the action reports instead of calling the OOM killer.
    bool limitaMemoria = false;
    // Draws the pictures of `parse --format svg|png`: the Qt program's; empty elsewhere.
    GravaFigura gravaFigura;
};

// A subcommand's action, run once its arguments parsed cleanly; returns the exit status.
using Acao = std::function<int(Terminal&)>;

// One subcommand: its texts and the function that registers its options and arguments on its
// CLI11 app and returns the action that reads them. The dispatcher adds -h/--help, turns
// unknown options and extra words into usage errors, and prints its usage block with them.
// Adding a subcommand is one row of the table in linha_comando.cpp.
struct Subcomando {
    const char* nome;
    // Its lines of the usage text, each starting with "calvisto NOME", plain UTF-8.
    const char* uso;
    // The rest of its --help text, after the usage block.
    const char* ajuda;
    Acao (*registra)(CLI::App& app);
};

// What opens the window on a grammar (empty: "novo"); returns the exit status.
using AbreJanela = std::function<int(const std::string& gramatica)>;

// Runs the command line. abreJanela is called when the arguments name no subcommand, only a
// grammar or nothing at all.
int executaLinhaComando(const std::vector<std::string>& args, Terminal& terminal,
                        const AbreJanela& abreJanela);

// The same without a window, as tests run it: a request for the window is a usage error.
int executaLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                        std::ostream& saida, std::ostream& erros, bool interativo);

// A usage error found by a subcommand's action (a missing grammar, two options that exclude each
// other): the dispatcher prints "calvisto: MOTIVO" and the subcommand's usage, exit status 2.
class ErroUso : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
