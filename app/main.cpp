#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/linha_comando.h"
#ifdef CALVISTO_COM_JANELA
#include "app/janela.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef CALVISTO_COM_JANELA
    if (!ehLinhaComando(args)) return abreJanela(argc, argv);
#endif
    return executaLinhaComando(args, std::cin, std::cout, std::cerr, ::isatty(0) == 1);
}
