#include "cli/formatos_parse.h"

#include <filesystem>
#include <utility>

#include <system_error>

#include "grammar/leitor.h"
#include "parse/analise.h"
#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"
#include "platform/saida.h"

std::optional<FormatoParse> formatoParse(std::string_view nome) {
    const std::pair<std::string_view, FormatoParse> nomes[] = {
        {"brackets", FormatoParse::brackets},
        {"tree", FormatoParse::tree},
        {"lfg", FormatoParse::lfg},
        {"gpsg", FormatoParse::gpsg},
        {"forest", FormatoParse::forest},
        {"json", FormatoParse::json},
        {"json-plano", FormatoParse::jsonPlano},
        {"svg", FormatoParse::svg},
        {"png", FormatoParse::png},
    };
    for (const auto& [n, f] : nomes)
        if (n == nome) return f;
    return std::nullopt;
}

EscritaVistas::EscritaVistas(FormatoParse formato, std::string pasta, Dialogos& respostas,
                             GravaFigura gravaFigura, std::ostream& avisos)
    : formato_(formato),
      pasta_(std::move(pasta)),
      respostas_(respostas),
      gravaFigura_(std::move(gravaFigura)),
      avisos_(avisos) {}

namespace {

// Where the reductions' stricter reading first stopped, if it did.
class ParadaDaReducao : public DialogosMudos {
public:
    void falha(const std::string& texto, Posicao onde, const std::string& d) override {
        if (parou) return;
        parou = texto == mensagemFalha;
        lugar = onde;
        descricao = d;
    }
    bool parou = false;
    Posicao lugar;
    std::string descricao;
};

}  // namespace

void EscritaVistas::comeca(const GramaticaFrases& gramatica) {
    gramatica_ = &gramatica;
    // The reductions read the same text the sentence loader read: decoded, comments blanked.
    ParadaDaReducao parada;
    reducoes_ = preparaReducoes(leGramaticaDoTexto(gramatica.texto, parada),
                                regrasLexicas(gramatica), respostas_);
    // The LFG and GPSG views then hold only the rules before that place; they say nothing of it
    // themselves, so it is said once, beside the output.
    const bool mostraReducoes = formato_ != FormatoParse::tree && formato_ != FormatoParse::forest;
    if (parada.parou && mostraReducoes) {
        avisos_ << gramatica.arquivo << ':' << parada.lugar.linha << ':' << parada.lugar.coluna
                << ": aviso: a redução em LFG e GPSG não aceita este ponto da gramática";
        if (!parada.descricao.empty()) avisos_ << " (" << parada.descricao << ')';
        avisos_ << "; as vistas LFG e GPSG mostram só as regras antes dele\n";
    }
}

void EscritaVistas::frase(const std::vector<std::string>& palavras, const Analise& analise,
                          int64_t maximo, std::ostream& saida) {
    const std::string frase = juntaPalavras(palavras);
    const std::string contagem = escreveContagem(analise.contagem());
    // In LaTeX the lines around the environments are comments, so the output pastes whole.
    const char* const prefixo = formato_ == FormatoParse::forest ? "% " : "";
    const bool ehJson = formato_ == FormatoParse::json || formato_ == FormatoParse::jsonPlano;
    if (ehJson) {
        comecaJson(saida, frase, contagem);
    } else {
        saida << prefixo << "frase: " << paraUtf8Visivel(frase) << '\n';
        saida << prefixo << "análises: " << contagem << '\n';
    }
    // Each parse is written as soon as it is built and let go: a sentence may have more parses
    // than memory holds, and a reader may stop after the first.
    CursorArvores cursor = analise.arvores();
    Arvore arvore;
    for (int64_t k = 0; (maximo == 0 || k < maximo) && cursor.proxima(arvore); ++k) {
        const VistasDaAnalise v = vistasDe(arvore, reducoes_, *gramatica_);
        const size_t n = static_cast<size_t>(k) + 1;
        switch (formato_) {
            case FormatoParse::tree:
                escreveTree(saida, v, n);
                break;
            case FormatoParse::lfg:
                escreveLfg(saida, v, n);
                break;
            case FormatoParse::gpsg:
                escreveGpsg(saida, v, n);
                break;
            case FormatoParse::forest:
                escreveForest(saida, v);
                break;
            case FormatoParse::json:
            case FormatoParse::jsonPlano:
                arvoreJson(saida, v, n, formato_ == FormatoParse::jsonPlano);
                break;
            case FormatoParse::svg:
            case FormatoParse::png:
                desenha(v, saida);
                break;
            case FormatoParse::brackets:
                break;
        }
        confereEscrita(saida);
    }
    if (ehJson) {
        terminaJson(saida, analise.motivos());
    } else {
        for (const std::string& m : analise.motivos())
            saida << prefixo << "motivo: " << paraUtf8Visivel(m) << '\n';
        saida << '\n';
    }
    confereEscrita(saida);
}

void EscritaVistas::desenha(const VistasDaAnalise& v, std::ostream& saida) {
    const std::string arquivo =
        naPasta(pasta_, "analise-" + std::to_string(++figuras_) +
                            (formato_ == FormatoParse::svg ? ".svg" : ".png"));
    // A picture named like a file the run reads (a link, another path) would replace the
    // user's grammar, sentences or answers with a drawing.
    std::error_code erro;
    if (std::filesystem::equivalent(arquivo, gramatica_->arquivo, erro))
        // "é a própria gramática; nada foi escrito"
        throw ErroArquivo(arquivo, cp1252("é a própria gramática; nada foi escrito"));
    bool lido = entradaPadrao_ && ehArquivoDaEntradaPadrao(arquivo);
    for (const std::string& outro : lidos_)
        lido = lido || std::filesystem::equivalent(arquivo, outro, erro);
    if (lido)
        // "é um arquivo que o comando lê; nada foi escrito"
        throw ErroArquivo(arquivo, cp1252("é um arquivo que o comando lê; nada foi escrito"));
    gravaFigura_(v, arquivo);
    saida << arquivo << '\n';  // a path, as the system names it
}
