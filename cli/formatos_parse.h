#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/comandos_frases.h"
#include "platform/dialogos.h"
#include "reduction/reducoes.h"
#include "views/textos.h"

// The forms of `calvisto parse --format`.
enum class FormatoParse { brackets, tree, lfg, gpsg, forest, json, jsonPlano, svg, png };

// The form named, or nothing for a name that is none.
std::optional<FormatoParse> formatoParse(std::string_view nome);

// svg and png are pictures, drawn by the Qt program.
constexpr bool ehFigura(FormatoParse f) {
    return f == FormatoParse::svg || f == FormatoParse::png;
}

// Draws the three views of one parse into arquivo (a picture, by its extension); a failure
// throws ErroArquivo. Only the Qt program has one.
using GravaFigura = std::function<void(const VistasDaAnalise&, const std::string& arquivo)>;

// The parse command's output in every form but the brackets. The GPSG reduction's questions are
// put to respostas once the grammar is loaded, as `calvisto gpsg` puts them.
//   tree, lfg, gpsg: the "frase:" and "análises:" lines, each parse in that text form, the
//                    "motivo:" lines, an empty line;
//   forest:          the same lines as LaTeX comments around one forest environment per parse;
//   json:            one object a line per sentence;
//   json-plano:      the same, each tree and f-structure as one array of nodes, children by
//                    their index, so the JSON nests no deeper for a deeper tree;
//   svg, png:        pasta/analise-N.svg (.png), N counted across the sentences, each file's
//                    name on a line of its own after the "frase:" and "análises:" lines.
class EscritaVistas : public EscritaFrases {
public:
    // avisos: where a reading of the reductions that stopped short is said, once.
    EscritaVistas(FormatoParse formato, std::string pasta, Dialogos& respostas,
                  GravaFigura gravaFigura, std::ostream& avisos);
    // A file the run reads besides the grammar (the sentences, the answers): no picture is
    // written over it.
    void protege(std::string arquivo) { lidos_.push_back(std::move(arquivo)); }
    // The same for the file behind standard input, when the run reads it ("-").
    void protegeEntradaPadrao() { entradaPadrao_ = true; }
    void comeca(const GramaticaFrases& gramatica) override;
    void frase(const std::vector<std::string>& palavras, const Analise& analise, int64_t maximo,
               std::ostream& saida) override;

private:
    // The next picture, guarded against the files the run reads; its name on a line.
    void desenha(const VistasDaAnalise& v, std::ostream& saida);

    FormatoParse formato_;
    std::string pasta_;
    Dialogos& respostas_;
    GravaFigura gravaFigura_;
    std::ostream& avisos_;
    const GramaticaFrases* gramatica_ = nullptr;
    Reducoes reducoes_;
    int64_t figuras_ = 0;
    std::vector<std::string> lidos_;
    bool entradaPadrao_ = false;
};
