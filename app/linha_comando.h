#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The command line: a function from arguments and streams to an exit status, so it can be run
// in-process by tests. It never needs a display.
//   calvisto lfg GRAMMAR [--dir DIR] [--answers FILE] [--transcript FILE] [--names]
//   calvisto gpsg GRAMMAR [--dir DIR] [--answers FILE] [--transcript FILE]
//   calvisto --help | --version
namespace status {
constexpr int ok = 0;       // no fault
constexpr int falhas = 1;   // the grammar had faults; the files were written all the same
constexpr int uso = 2;      // usage error
constexpr int arquivo = 3;  // file error: stderr names the file and the reason
}  // namespace status

// True when the arguments ask for the command line rather than the window: a subcommand,
// --help or --version.
bool ehLinhaComando(const std::vector<std::string>& args);

// Runs the command line. interativo: entrada is a terminal on which the dialogs may be asked
// when no --answers is given.
int executaLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                        std::ostream& saida, std::ostream& erros, bool interativo);
