#include "reduction/estruturas.h"

#include "platform/cp1252.h"

#include "platform/saida.h"

namespace {

// "REGRAS de produção:": one line per rule, each symbol followed by a blank.
void gravaRegras(const Gramatica& g, Saida& saida) {
    saida.escreve(cp1252("REGRAS de produção:\n"));
    for (int32_t r = 1; r <= g.nregras; ++r) {
        const Regras::Vista regra = g.regras[r];
        // Free cells are skipped wherever they stand; past the written cells all are free.
        int32_t ate = regra.tamanho() < g.maxsimb ? regra.tamanho() : g.maxsimb;
        for (int32_t c = 1; c <= ate; ++c) {
            if (regra[c] == livre) continue;
            saida.escreve(regra[c]);
            saida.escreveCaractere(' ');
        }
        saida.escreveCaractere('\n');
    }
    saida.escreveCaractere('\n');
}

// "VETOR de verificação:": every field of every entry, each followed by a blank, even when
// empty (an entry without a pattern shows two blanks after its name).
void gravaVetor(const Gramatica& g, Saida& saida) {
    saida.escreve(cp1252("VETOR de verificação:\n"));
    for (int32_t k = 1; g.vetor[k].nome != livre; ++k) {
        const bloco& b = g.vetor[k];
        saida.escreve(b.nome);
        saida.escreveCaractere(' ');
        saida.escreve(b.args);
        saida.escreveCaractere(' ');
        saida.escreveInteiro(b.ocorrencias);
        saida.escreveCaractere(' ');
        saida.escreveLogico(b.lexical);
        saida.escreve(" \n");
    }
    saida.escreveCaractere('\n');
}

// "ORDEM dos termos:": one term per line.
void gravaOrdem(const Gramatica& g, Saida& saida) {
    saida.escreve("ORDEM dos termos:\n");
    for (int32_t k = 1; g.ordem[k] != livre; ++k) {
        saida.escreve(g.ordem[k]);
        saida.escreveCaractere('\n');
    }
    saida.escreveCaractere('\n');
}

// "LEX - itens lexicais:": the four columns of each row, each followed by a blank.
void gravaLexico(const Gramatica& g, Saida& saida) {
    saida.escreve("LEX - itens lexicais:\n");
    for (int32_t i = 1; g.lexico[i][1] != livre; ++i) {
        for (int32_t c = 1; c <= 4; ++c) {
            saida.escreve(g.lexico[i][c]);
            saida.escreveCaractere(' ');
        }
        saida.escreveCaractere('\n');
    }
    saida.escreveCaractere('\n');
}

}  // namespace

void gravaEstruturas(const Gramatica& g, const std::string& pasta) {
    Saida saida(naPasta(pasta, "Estruturas"));
    gravaRegras(g, saida);
    gravaVetor(g, saida);
    gravaOrdem(g, saida);
    gravaLexico(g, saida);
    saida.fecha();
}
