#include "gpsg/lexico_gpsg.h"

#include <string_view>

#include "platform/textos.h"

#include <string>

namespace {

struct Classe {
    std::string_view pedido;
    const char* tracos;
};

const Classe classesDePalavras[] = {
    {textos::pedidoSubstantivo, "[-V],[+N]"},
    {textos::pedidoVerbo, "[+V],[-N]"},
    {textos::pedidoAdjetivo, "[+V],[+N]"},
    {textos::pedidoPreposicao, "[-V],[-N]"},
};

}  // namespace

void perguntaClasses(TabelasGPSG& t, Dialogos& dialogos) {
    t.classes.limpa();
    if (!dialogos.pergunta(textos::perguntaClassesPalavras.str())) return;
    int32_t i = 1;
    for (const Classe& classe : classesDePalavras) {
        std::string termo =
            dialogos.pedeTexto(textos::tituloClasses.str(), std::string(classe.pedido), "");
        Linha& linha = t.classes.em(i);
        linha.em(1) = termo;
        linha.em(2) = classe.tracos;
        ++i;
    }
}

std::string tracosDaCategoria(const TabelasGPSG& t, const std::string& categoria) {
    // Any lexical head identified gives every featured entry a SUBCAT group, empty for a
    // category that was not among them.
    const bool comNucleos = t.nucleos[1][1] != livre;
    std::string tracos;
    bool classificada = false;
    // A term given for two classes gives both groups, one right after the other.
    for (int32_t k = 1; k <= 4; ++k) {
        const std::string& termo = t.classes[k][1];
        if (termo.empty() || termo != categoria) continue;
        classificada = true;
        tracos += "[";
        tracos += t.classes[k][2];
        tracos += ",[BAR 0";
        if (comNucleos) {
            tracos += "],[SUBCAT ";
            auto nucleo = t.linhaNucleo.find(categoria);
            if (nucleo != t.linhaNucleo.end()) tracos += t.nucleos[nucleo->second][2];
        }
        tracos += "]]";
    }
    return classificada ? tracos : categoria;
}

void gravaLexicoGPSG(const Gramatica& g, TabelasGPSG& t, Dialogos& dialogos, Saida& saida) {
    // The heading goes out before the question is asked.
    saida.escreve(cp1252("\n\nLÉXICO:"));
    perguntaClasses(t, dialogos);
    for (int32_t i = 1; g.lexico[i][1] != livre; ++i) {
        const std::string& palavra = g.lexico[i][2];
        saida.escreve("\n\n<");
        saida.escreve(palavra);
        saida.escreve(",\n");
        saida.escreve(tracosDaCategoria(t, g.lexico[i][1]));
        saida.escreve(",\n");
        saida.escreve(palavra);
        saida.escreve("'>");
    }
}
