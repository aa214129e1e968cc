#include "reduction/reducao.h"

#include <filesystem>
#include <system_error>

#include "gpsg/gpsg.h"
#include "grammar/leitor.h"
#include "lfg/esquemas.h"
#include "reduction/estruturas.h"
#include "lfg/lfg.h"
#include "platform/entrada.h"
#include "platform/erro_arquivo.h"
#include "platform/saida.h"

namespace {

// The guard of every writing command: a refusal is said through the dialogs, once, before the
// grammar is opened, so the grammar and every file in the folder stay as they were.
bool recusa(const std::string& gramatica, const std::string& pasta,
            const std::vector<std::string>& saidas, Dialogos& dialogos) {
    std::optional<std::string> sobre = saidaSobreGramatica(gramatica, pasta, saidas);
    if (!sobre) return false;
    dialogos.mensagem(mensagemSaidaSobreGramatica(*sobre));
    return true;
}

}  // namespace

std::vector<std::string> saidasLFG() {
    return {"Estruturas", "LFG"};
}

std::vector<std::string> saidasGPSG() {
    return {"Estruturas", "GPSG"};
}

std::optional<std::string> saidaSobreGramatica(const std::string& gramatica,
                                               const std::string& pasta,
                                               const std::vector<std::string>& saidas) {
    for (const std::string& saida : saidas) {
        // Same device and inode; a path that does not exist (or cannot be looked at) reaches no
        // file, so it cannot be the grammar. The writer then meets whatever error it meets.
        std::error_code erro;
        if (std::filesystem::equivalent(gramatica, naPasta(pasta, saida), erro)) return saida;
    }
    return std::nullopt;
}

bool leGramatica(Gramatica& g, const std::string& gramatica, Relatos& dialogos) {
    // Opened before the reset: when the file cannot be opened the store keeps what it held.
    Entrada entrada(gramatica);
    inicializa(g);
    bool completa = analisa(g, entrada, dialogos);
    entrada.fecha();
    return completa;
}

bool leComEstruturas(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                     Dialogos& dialogos) {
    bool completa = leGramatica(g, gramatica, dialogos);
    // An incomplete reading leaves the store unarranged, and the old "Estruturas" in place.
    if (completa) gravaEstruturas(g, pasta);
    return completa;
}

Desfecho reduzLFG(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                  Dialogos& dialogos) {
    if (recusa(gramatica, pasta, saidasLFG(), dialogos)) return Desfecho::recusado;
    bool completa = leComEstruturas(g, gramatica, pasta, dialogos);
    gravaLFG(g, pasta);
    return completa ? Desfecho::completo : Desfecho::incompleto;
}

Desfecho reduzGPSG(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                   Dialogos& dialogos) {
    if (recusa(gramatica, pasta, saidasGPSG(), dialogos)) return Desfecho::recusado;
    bool completa = leComEstruturas(g, gramatica, pasta, dialogos);
    gravaGPSG(g, pasta, dialogos);
    return completa ? Desfecho::completo : Desfecho::incompleto;
}

bool nomeiaEsquemas(Gramatica& g, const std::string& gramatica, const std::string& pasta,
                    Dialogos& dialogos) {
    if (recusa(gramatica, pasta, saidasLFG(), dialogos)) return false;
    associaEsquemas(g, dialogos);
    gravaEstruturas(g, pasta);
    gravaLFG(g, pasta);
    return true;
}
