#include "gpsg/regras_id.h"

void gravaRegrasID(const TabelasGPSG& t, Saida& saida) {
    saida.escreve("REGRAS ID:\n\n");
    for (int32_t i = 1; t.regrasid[i][1] != livre; ++i) {
        const Linha& regra = t.regrasid[i];
        saida.escreve(regra[1]);
        saida.escreve("  -->  ");
        // Deliberate: every daughter is followed by two blanks, the last one too, so each rule
        // line ends in two blanks; there are no commas.
        for (int32_t c = 2; regra[c] != livre; ++c) {
            saida.escreve(regra[c]);
            saida.escreve("  ");
        }
        saida.escreveCaractere('\n');
    }
    saida.escreveCaractere('\n');
}
