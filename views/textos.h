#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "parse/arvore.h"
#include "parse/gramatica_frases.h"
#include "reduction/reducoes.h"
#include "views/vista_dcg.h"
#include "views/vista_gpsg.h"
#include "views/vista_lfg.h"

// The three views of one parse, built once; every text form and the drawing read them.
struct VistasDaAnalise {
    VistaDCG dcg;
    VistaLFG lfg;
    VistaGPSG gpsg;
};

VistasDaAnalise vistasDe(const Arvore& arvore, const Reducoes& reducoes,
                         const GramaticaFrases& frases);

// The text forms, UTF-8 (the views hold Windows-1252 bytes; box-drawing characters and arrows
// have no place in that code page). Each parse is headed "análise N", counted from 1; the
// count of the sentence is the caller's to write, except in json.

// tree: one node a line, indented with box-drawing characters.
void escreveTree(std::ostream& saida, const std::vector<VistasDaAnalise>& analises);
// lfg: the annotated c-structure drawn the same way, the f-structure as an indented matrix and
// the verdict line.
void escreveLfg(std::ostream& saida, const std::vector<VistasDaAnalise>& analises);
// gpsg: one line per local tree (H after its head daughter, features on lexical nodes), and
// under it the LP rules its order breaks.
void escreveGpsg(std::ostream& saida, const std::vector<VistasDaAnalise>& analises);
// forest: LaTeX for the forest package, one environment per parse.
void escreveForest(std::ostream& saida, const std::vector<VistasDaAnalise>& analises);
// json: one object for the sentence, on one line; motivos are the reasons when there is no parse.
void escreveJson(std::ostream& saida, const std::string& frase, const std::string& contagem,
                 const std::vector<VistasDaAnalise>& analises,
                 const std::vector<std::string>& motivos = {});

// The same forms one parse at a time, n its number from 1, so that a caller can write each
// parse as soon as it is built and let it go.
void escreveTree(std::ostream& saida, const VistasDaAnalise& analise, size_t n);
void escreveLfg(std::ostream& saida, const VistasDaAnalise& analise, size_t n);
void escreveGpsg(std::ostream& saida, const VistasDaAnalise& analise, size_t n);
void escreveForest(std::ostream& saida, const VistasDaAnalise& analise);
// json in three pieces: the sentence's fields up to the trees, each tree, and the end.
void comecaJson(std::ostream& saida, const std::string& frase, const std::string& contagem);
// plano: each tree and f-structure as one array of nodes, children (values) by their index.
void arvoreJson(std::ostream& saida, const VistasDaAnalise& analise, size_t n, bool plano = false);
void terminaJson(std::ostream& saida, const std::vector<std::string>& motivos);

// The pieces the drawing shares with the text forms, Windows-1252 like the views.
// "(↑ esq1) = ↓" or "↑ = ↓" in UTF-8; empty for no annotation.
std::string textoAnotacao(const NoLFG& no);
// "(↑ PRED) = 'o'" in UTF-8.
std::string textoEquacao(const Equacao& equacao);
// The verdict line, UTF-8: "f-estrutura consistente", or "f-estrutura inconsistente: ..." with
// the path, the attribute and the two values.
std::string textoVeredito(const Conflito& conflito);
// The f-structure as matrix lines, Windows-1252: "[ PRED 'corre'", "  esq1 [ ... ] ]".
std::vector<std::string> linhasMatriz(const FEstrutura& f);
// "det < n violada" in UTF-8.
std::string textoViolacao(const ParCategorias& par);

// A UTF-8 text as a JSON string, quotes included: quotes, backslashes and control characters
// escaped.
std::string jsonUtf8(const std::string& texto);
