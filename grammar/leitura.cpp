#include "grammar/leitura.h"

#include "grammar/leitor.h"
#include "platform/entrada.h"

bool leGramatica(Gramatica& g, const std::string& arquivo, Dialogos& dialogos) {
    // Opened before the reset: when the file cannot be opened the store keeps what it held.
    Entrada entrada(arquivo);
    inicializa(g);
    bool completa = analisa(g, entrada, dialogos);
    entrada.fecha();
    return completa;
}
