#include <iostream>
#include <istream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/linha_comando.h"
#include "platform/processo.h"
#include "platform/saida.h"
#ifdef CALVISTO_COM_JANELA
#include "drawing/figura_frase.h"
#include "window/janela.h"
#endif

// Built twice: as calvisto, which links no Qt and hands a window over to the Qt program, and as
// that Qt program, calvisto-janela, which opens the window itself. Both run the same command line.
int main(int argc, char** argv) {
    preparaProcesso();
    std::vector<std::string> args(argv + 1, argv + argc);
    FluxoEntradaPadrao bufferEntrada;
    std::istream entrada(&bufferEntrada);
    FluxoSaidaPadrao bufferSaida;
    std::ostream saida(&bufferSaida);
    Terminal terminal{entrada, saida, std::cerr, ::isatty(0) == 1, {}, true, {}};
#ifndef CALVISTO_COM_JANELA
    terminal.programaQt = [argv] { return abreProgramaQt(argv); };
#else
    terminal.gravaFigura = gravaFiguraDaAnalise;
#endif
    const AbreJanela abre = [&](const std::string& gramatica) {
        if (!temTela()) {
            std::cerr << mensagemSemTela << '\n';
            return 1;
        }
#ifdef CALVISTO_COM_JANELA
        return abreJanela(argv[0], gramatica);
#else
        (void)gramatica;
        return abreProgramaQt(argv);
#endif
    };
    return executaLinhaComando(args, terminal, abre);
}
