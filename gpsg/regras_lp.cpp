#include "gpsg/regras_lp.h"

#include <algorithm>
#include <string>

namespace {

// x-->vp,np. for the stored rule x --> vp, np.
std::string textoRegra(const Regras::Vista& regra) {
    std::string texto;
    for (int32_t c = 1; regra[c] != livre; ++c) {
        if (c == 2) texto += "-->";
        if (c > 2) texto += ",";
        texto += regra[c];
    }
    return texto + ".";
}

// One pair (a, b) of neighbouring sisters in rule r, whose head is h.
//
// What counts is the first live row, from row 1 on, that holds (a, b) (found) or (b, a)
// (reversed); withdrawn rows match nothing. At most one live row holds the two categories in
// either order, so the index gives that very row without a scan. Only when neither is found does
// a reverse among the conflicts keep the pair out; such a pair touches no row and gives no
// verdict.
void trataPar(const Gramatica& g, TabelasGPSG& t, int32_t r, const std::string& h,
              const std::string& a, const std::string& b, std::vector<FalhaECPO>* falhas) {
    // A pair recorded from any rule, with any head, is recorded once, with its first head.
    if (t.vivas.count({a, b}) != 0) return;

    // Equal neighbours (y, y) are never reversed: the pair is its own reverse.
    if (a != b) {
        auto inversa = t.vivas.find({b, a});
        if (inversa != t.vivas.end()) {
            const int32_t s = inversa->second;
            // Opposite orders under one head are only withdrawn; under two heads the grammar
            // has no exhaustive constant partial ordering.
            if (t.precedencias[s][1] != h) {
                t.ecpoviolada = true;
                if (t.regraerro.empty()) t.regraerro = textoRegra(g.regras[r]);
                if (falhas != nullptr) falhas->push_back({r, t.registradaEm[s], a, b});
            }
            const Linha copia = t.precedencias[s];
            t.conflitos.em(t.conflitos.tamanho() + 1) = copia;
            t.emConflito.insert({copia[2], copia[3]});
            t.retiradas.em(s) = 1;
            t.vivas.erase(inversa);
            return;
        }
    }

    if (t.emConflito.count({b, a}) != 0) return;
    if (ehLexical(g, a) || ehLexical(g, b)) return;

    // Rows are filled without gaps and never freed, so the first free row follows the last
    // one written.
    const int32_t s = t.precedencias.tamanho() + 1;
    Linha& nova = t.precedencias.em(s);
    nova.em(1) = h;
    nova.em(2) = a;
    nova.em(3) = b;
    t.registradaEm.em(s) = r;
    t.vivas.emplace(ParCategorias{a, b}, s);
}

}  // namespace

void derivaRegrasLP(const Gramatica& g, TabelasGPSG& t, std::vector<FalhaECPO>* falhas) {
    t.precedencias.limpa();
    t.registradaEm.limpa();
    t.retiradas.limpa();
    t.conflitos.limpa();
    t.vivas.clear();
    t.emConflito.clear();
    t.ecpoviolada = false;
    t.regraerro.clear();

    // The scan ends at the first rule without a daughter, not at nregras: after a stopped
    // reading, a half-read rule that already holds a daughter takes part.
    for (int32_t r = 1; g.regras[r][2] != livre; ++r) {
        const Regras::Vista regra = g.regras[r];
        for (int32_t c = 2; regra[c] != livre && regra[c + 1] != livre; ++c)
            trataPar(g, t, r, regra[1], regra[c], regra[c + 1], falhas);
    }
}

void gravaRegrasLP(const Gramatica& g, TabelasGPSG& t, Saida& saida) {
    // Deliberate: the fixed statement has no line feed after it yet; each precedence brings its
    // own in front.
    saida.escreve("REGRAS LP:\n\nSUBCAT < ~SUBCAT");
    derivaRegrasLP(g, t);

    for (int32_t s = 1; t.precedencias[s][2] != livre; ++s) {
        if (t.retiradas[s] != 0) continue;
        saida.escreveCaractere('\n');
        saida.escreve(t.precedencias[s][2]);
        saida.escreve(" < ");
        saida.escreve(t.precedencias[s][3]);
    }

    if (t.ecpoviolada) {
        saida.escreve("\n\nECPO violada. Gramatica impropria.\nErro na regra: ");
        saida.escreve(t.regraerro);
    }
}

std::vector<FalhaECPO> falhasECPO(const Gramatica& g) {
    TabelasGPSG t;
    std::vector<FalhaECPO> falhas;
    derivaRegrasLP(g, t, &falhas);
    return falhas;
}

std::vector<ParCategorias> violacoesLP(const TabelasGPSG& t, const std::vector<FilhaLP>& filhas) {
    std::vector<ParCategorias> violacoes;
    auto viola = [&](ParCategorias par) {
        if (std::find(violacoes.begin(), violacoes.end(), par) == violacoes.end())
            violacoes.push_back(std::move(par));
    };
    auto temSubcat = [&](const FilhaLP& f) {
        return !f.ehPalavra && t.linhaNucleo.count(f.categoria) != 0;
    };
    for (size_t a = 0; a < filhas.size(); ++a) {
        for (size_t b = a + 1; b < filhas.size(); ++b) {
            const FilhaLP& antes = filhas[a];
            const FilhaLP& depois = filhas[b];
            if (t.vivas.count({depois.categoria, antes.categoria}) != 0 &&
                depois.categoria != antes.categoria)
                viola({depois.categoria, antes.categoria});
            if (!temSubcat(antes) && temSubcat(depois)) viola({"SUBCAT", "~SUBCAT"});
        }
    }
    return violacoes;
}
