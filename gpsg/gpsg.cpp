#include "gpsg/gpsg.h"

#include "gpsg/lexico_gpsg.h"
#include "gpsg/montagem.h"
#include "gpsg/nucleos.h"
#include "gpsg/ordenacao.h"
#include "gpsg/regras_id.h"
#include "gpsg/regras_lp.h"
#include "gpsg/tabelas.h"
#include "platform/saida.h"

void gravaGPSG(const Gramatica& g, const std::string& pasta, Dialogos& dialogos) {
    // The file is created before the first question, so a folder that cannot take it ends the
    // reduction before anything is asked.
    Saida saida(naPasta(pasta, "GPSG"));
    TabelasGPSG t;
    montarRegrasID(g, t);
    identificarNucleos(g, t, dialogos);
    ordenarRegrasID(g, t);
    gravaRegrasID(t, saida);
    gravaRegrasLP(g, t, saida);
    gravaLexicoGPSG(g, t, dialogos, saida);
    saida.fecha();
}
