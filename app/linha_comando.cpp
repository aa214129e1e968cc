#include "app/linha_comando.h"

#include <ostream>

// TODO: the subcommands lfg and gpsg; until then every call is a usage error.
bool ehLinhaComando(const std::vector<std::string>& args) { return !args.empty(); }

int executaLinhaComando(const std::vector<std::string>&, std::istream&, std::ostream&,
                        std::ostream& erros, bool) {
    erros << "usage: calvisto lfg|gpsg GRAMMAR [options]\n";
    return status::uso;
}
