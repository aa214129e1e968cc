/*
 * Writes an analysis's DCG, LFG and GPSG views to a stream as branch-drawn trees, an attribute
 * matrix, lists of local trees, LaTeX forest code or JSON. Strings from the views come in as
 * Windows-1252 and are converted once, on their way out, while text already carrying arrows is
 * UTF-8 and must not be converted again. Trees start at node 0, and the annotation, equation and
 * feature lists are read by the same index as the nodes. JSON can be written piece by piece, in
 * the order comecaJson, arvoreJson for each analysis with n counting from 1, then terminaJson;
 * escreveJson makes the same calls in one go.
 */
#include "views/textos.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/cp1252.h"

namespace {

// The views' text forms are UTF-8: the arrows are beyond Windows-1252.
const char* const seta = "↑";
const char* const setaBaixo = "↓";

// Draws any view's nodes one a line under box-drawing branches; rotulo gives a node's line.
// An explicit stack: a tree is as deep as its sentence may be long.
void desenhaEmTexto(std::ostream& saida, const std::vector<NoVista>& nos,
                    const std::function<std::string(int32_t)>& rotulo) {
    // The stack below starts with node 0, which an empty tree doesn't have.
    if (nos.empty()) return;
    struct Passo {
        int32_t no;
        std::string prefixo;  // what stands before this node's branch
        bool ultimo;
        bool raiz;
    };
    std::vector<Passo> pilha{{0, "", true, true}};
    while (!pilha.empty()) {
        // Moved out before the pop, since the pushes below may reallocate the stack.
        Passo p = std::move(pilha.back());
        pilha.pop_back();
        if (!p.raiz) saida << p.prefixo << (p.ultimo ? "└── " : "├── ");
        saida << rotulo(p.no) << '\n';
        // Children of the root get no prefix. Under a node with later sisters the bar goes on down
        // to them; under a last sister there is nothing left to join, so blanks of the same width
        // keep the columns. With s over sn and sv, sn's children stand after "│   " and sv's after
        // four spaces.
        const std::string abaixo = p.raiz ? "" : p.prefixo + (p.ultimo ? "    " : "│   ");
        const std::vector<int32_t>& filhos = nos[p.no].filhos;
        // Pushed from last to first, so the first child is popped, and its whole subtree drawn,
        // before its sisters. The test comes before the decrement, so the unsigned k stops at 0
        // without wrapping.
        for (size_t k = filhos.size(); k-- > 0;)
            pilha.push_back({filhos[k], abaixo, k + 1 == filhos.size(), false});
    }
}

// n counts from 1: the blank line goes between analyses, not before the first, so analyses written
// one at a time come out the same as a whole list.
void cabecalho(std::ostream& saida, size_t n) {
    if (n > 1) saida << '\n';
    saida << "análise " << n << '\n';
}

// The matrix of structure raiz, its lines built in place; each nested matrix starts at the
// column of its bracket, so it lines up under it. An explicit stack: a structure is as deep as
// its sentence may be long.
void matriz(const FEstrutura& f, int32_t raiz, std::vector<std::string>& linhas,
            std::vector<char>& visto) {
    struct Passo {
        int32_t n;
        size_t coluna;   // where the matrix's bracket stands
        size_t largura;  // its widest attribute name
        size_t k;        // the next attribute to write
    };
    std::vector<Passo> pilha;
    // Writes the start of value n at the end of the current line. An atom or an empty matrix is
    // finished here; a matrix with attributes is pushed, and the loop below writes its attributes.
    const auto abre = [&](int32_t n, size_t coluna) {
        const FEstrutura::No& no = f.nos[n];
        if (no.atomico) {
            linhas.back() += no.valor;
            return;
        }
        // A structure met before, whether shared or part of a cycle, is drawn as empty. The marks
        // are never cleared during a drawing, so each structure is expanded at most once and the
        // walk ends.
        if (no.atributos.empty() || visto[n]) {
            linhas.back() += "[ ]";
            return;
        }
        visto[n] = 1;
        size_t largura = 0;
        for (const auto& [nome, valor] : no.atributos) largura = std::max(largura, nome.size());
        pilha.push_back({n, coluna, largura, 0});
    };
    // If the root is an atom or empty, nothing is pushed and the loop doesn't run.
    abre(raiz, 0);
    while (!pilha.empty()) {
        Passo& p = pilha.back();
        const FEstrutura::No& no = f.nos[p.n];
        if (p.k == no.atributos.size()) {
            // The bracket closes on the line of the last value, so nested matrices that end
            // together close side by side, as in "sing ] ]".
            linhas.back() += " ]";
            pilha.pop_back();
            continue;
        }
        const auto& [nome, valor] = no.atributos[p.k];
        // The first attribute stays on the line where the matrix was opened, after the outer
        // attribute's name; the others start new lines, two columns in, under the first.
        if (p.k == 0) {
            linhas.back() += "[ ";
        } else {
            linhas.push_back(std::string(p.coluna + 2, ' '));
        }
        linhas.back() += nome;
        // Pads to the widest name plus one space. The width is the maximum over this structure, so
        // the count is at least 1: beside esq2, SUJ gets two spaces and esq2 one.
        linhas.back().append(p.largura - nome.size() + 1, ' ');
        // Must come before abre, whose push may reallocate the stack and leave p dangling.
        ++p.k;
        // The value starts after "[ ", the padded name and its space. With the matrix at column 0
        // and a widest name of 4, a nested bracket stands at 0 + 2 + 4 + 1 = 7, and its own later
        // attributes at 9.
        abre(valor, p.coluna + 2 + p.largura + 1);
    }
}

// For Windows-1252 text. Strings built by textoAnotacao and textoEquacao are UTF-8 already and go
// straight to jsonUtf8.
std::string json(const std::string& cp1252) {
    return jsonUtf8(paraUtf8(cp1252));
}

// A node's object up to its children's list, which the caller writes and closes ("]}"); a
// word's object whole. False for a word: nothing is left open.
bool comecaNoJson(std::ostream& saida, const NoVista& no, int32_t indice,
                  const std::function<void(int32_t)>& extra) {
    if (no.ehPalavra) {
        saida << "{\"palavra\":" << json(no.palavra) << '}';
        return false;
    }
    saida << "{\"rotulo\":" << json(no.categoria) << ",\"argumentos\":[";
    for (size_t k = 0; k < no.argumentos.size(); ++k)
        saida << (k ? "," : "") << json(no.argumentos[k]);
    saida << "],\"regra\":" << std::to_string(no.regra);
    // extra writes between two fields, so whatever it adds must begin with its own comma. It isn't
    // called for words.
    extra(indice);
    saida << ",\"filhos\":[";
    return true;
}

// Writes nodes as nested objects without recursing: each node opens its object, and the
// objects close as the walk climbs back. extra adds a node's own fields after its label.
void jsonArvore(std::ostream& saida, const std::vector<NoVista>& nos,
                const std::function<void(int32_t)>& extra) {
    if (nos.empty()) {
        saida << "null";
        return;
    }
    // A phrase node passes through the stack twice, first to open its object and later, with fecha
    // set, to close it. primeiro holds back the comma before a first child.
    struct Passo {
        int32_t no;
        bool fecha;
        bool primeiro;
    };
    std::vector<Passo> pilha{{0, false, true}};
    while (!pilha.empty()) {
        Passo p = pilha.back();
        pilha.pop_back();
        const NoVista& no = nos[p.no];
        if (p.fecha) {
            saida << "]}";
            continue;
        }
        if (!p.primeiro) saida << ',';
        // A word is complete once written: it has no list to close and no children to push.
        if (!comecaNoJson(saida, no, p.no, extra)) continue;
        // Pushed under the children, so it is popped only after their whole subtrees are written.
        pilha.push_back({p.no, true, false});
        for (size_t k = no.filhos.size(); k-- > 0;) pilha.push_back({no.filhos[k], false, k == 0});
    }
}

// The flat form of a tree: its nodes in one array, in preorder, children by their index in it,
// so that the JSON nests no deeper for a deeper tree.
void jsonArvorePlana(std::ostream& saida, const std::vector<NoVista>& nos,
                     const std::function<void(int32_t)>& extra) {
    // Each node fills exactly one slot, words included, which keeps a node's position in the array
    // equal to its index in nos. Skipping a node here would make the child indices point to the
    // wrong ones.
    saida << '[';
    for (size_t i = 0; i < nos.size(); ++i) {
        const NoVista& no = nos[i];
        if (i > 0) saida << ',';
        if (!comecaNoJson(saida, no, static_cast<int32_t>(i), extra)) continue;
        for (size_t k = 0; k < no.filhos.size(); ++k) saida << (k ? "," : "") << no.filhos[k];
        saida << "]}";
    }
    saida << ']';
}

// The flat form of an f-structure: its structures in one array, the first the whole, each an
// atom ({"valor": ...}) or attributes naming the index of their value; a shared value is one
// index.
void jsonEstruturaPlana(std::ostream& saida, const FEstrutura& f) {
    // Atoms take a slot of their own too, so the numbers written for attributes match positions in
    // this array.
    saida << '[';
    for (size_t n = 0; n < f.nos.size(); ++n) {
        const FEstrutura::No& no = f.nos[n];
        if (n > 0) saida << ',';
        if (no.atomico) {
            saida << "{\"valor\":" << json(no.valor) << '}';
            continue;
        }
        saida << "{\"atributos\":{";
        for (size_t k = 0; k < no.atributos.size(); ++k)
            saida << (k ? "," : "") << json(no.atributos[k].first) << ':' << no.atributos[k].second;
        saida << "}}";
    }
    saida << ']';
}

// Structure raiz as nested objects, a structure met again as an empty one; without recursing.
void jsonEstrutura(std::ostream& saida, const FEstrutura& f, int32_t raiz,
                   std::vector<char>& visto) {
    struct Passo {
        int32_t n;
        size_t k;  // the next attribute to write
    };
    std::vector<Passo> pilha;
    // Atoms are written whole each time they are met; only structures are marked in visto. An
    // empty or already seen structure is closed at once, which also ends the walk on a cycle. The
    // sharing itself is lost in this form, unlike in the flat one.
    const auto abre = [&](int32_t n) {
        const FEstrutura::No& no = f.nos[n];
        if (no.atomico) {
            saida << json(no.valor);
            return;
        }
        saida << '{';
        if (visto[n] || no.atributos.empty()) {
            visto[n] = 1;
            saida << '}';
            return;
        }
        visto[n] = 1;
        pilha.push_back({n, 0});
    };
    abre(raiz);
    while (!pilha.empty()) {
        Passo& p = pilha.back();
        const FEstrutura::No& no = f.nos[p.n];
        if (p.k == no.atributos.size()) {
            saida << '}';
            pilha.pop_back();
            continue;
        }
        const auto& [nome, valor] = no.atributos[p.k];
        saida << (p.k ? "," : "") << json(nome) << ':';
        // Advanced before abre, which may reallocate the stack under p.
        ++p.k;
        abre(valor);
    }
}

}  // namespace

VistasDaAnalise vistasDe(const Arvore& arvore, const Reducoes& reducoes,
                         const GramaticaFrases& frases) {
    return {vistaDCG(arvore), vistaLFG(arvore, reducoes, frases),
            vistaGPSG(arvore, reducoes, frases)};
}

// Gives UTF-8: a node with schema SUJ reads "(↑ SUJ) = ↓". The empty string means no annotation,
// and callers test for it to leave the annotation out.
std::string textoAnotacao(const NoLFG& no) {
    switch (no.anotacao) {
        case NoLFG::Anotacao::esquema:
            return std::string("(") + seta + " " + paraUtf8(no.esquema) + ") = " + setaBaixo;
        case NoLFG::Anotacao::igual:
            return std::string(seta) + " = " + setaBaixo;
        case NoLFG::Anotacao::nenhuma:
            break;
    }
    return "";
}

std::string textoEquacao(const Equacao& equacao) {
    return std::string("(") + seta + " " + paraUtf8(equacao.atributo) +
           ") = " + paraUtf8(equacao.valor);
}

// The path's names lead from the whole structure to the one where the clash occurred, and the
// attribute comes last: path esq1 with PRED gives "(↑ esq1 PRED)", an empty path "(↑ PRED)".
std::string textoVeredito(const Conflito& conflito) {
    if (!conflito.inconsistente) return "f-estrutura consistente";
    std::string caminho = std::string("(") + seta;
    for (const std::string& a : conflito.caminho) caminho += " " + paraUtf8(a);
    caminho += " " + paraUtf8(conflito.atributo) + ")";
    return "f-estrutura inconsistente: " + caminho + " = " + paraUtf8(conflito.valor1) + " e " +
           paraUtf8(conflito.valor2);
}

// The lines stay in Windows-1252, where a character is one byte, so the byte counts used for
// padding are also columns. Convert them only afterwards, as escreveLfg does; names converted
// earlier would push accented rows out of line.
std::vector<std::string> linhasMatriz(const FEstrutura& f) {
    // Starts with one empty line because matriz appends to the last line.
    std::vector<std::string> linhas(1);
    if (f.nos.empty()) {
        linhas.back() = "[ ]";
        return linhas;
    }
    std::vector<char> visto(f.nos.size(), 0);
    matriz(f, 0, linhas, visto);
    return linhas;
}

std::string textoViolacao(const ParCategorias& par) {
    return paraUtf8(par.esquerda) + " < " + paraUtf8(par.direita) + " violada";
}

void escreveTree(std::ostream& saida, const VistasDaAnalise& analise, size_t n) {
    cabecalho(saida, n);
    const std::vector<NoVista>& nos = analise.dcg.nos;
    desenhaEmTexto(saida, nos, [&](int32_t i) { return paraUtf8(rotuloDCG(nos[i])); });
}

void escreveTree(std::ostream& saida, const std::vector<VistasDaAnalise>& analises) {
    for (size_t a = 0; a < analises.size(); ++a) escreveTree(saida, analises[a], a + 1);
}

void escreveLfg(std::ostream& saida, const VistasDaAnalise& analise, size_t n) {
    {
        cabecalho(saida, n);
        const VistaLFG& v = analise.lfg;
        // The annotation and the first equation each follow two spaces, later equations a comma.
        // Words are written bare.
        desenhaEmTexto(saida, v.nos, [&](int32_t i) {
            const NoVista& no = v.nos[i];
            if (no.ehPalavra) return paraUtf8(no.palavra);
            std::string linha = paraUtf8(no.categoria);
            const std::string anotacao = textoAnotacao(v.lfg[i]);
            if (!anotacao.empty()) linha += "  " + anotacao;
            for (size_t e = 0; e < v.lfg[i].equacoes.size(); ++e)
                linha += (e == 0 ? "  " : ", ") + textoEquacao(v.lfg[i].equacoes[e]);
            return linha;
        });
        saida << '\n';
        for (const std::string& linha : linhasMatriz(v.f)) saida << paraUtf8(linha) << '\n';
        // After a clash the matrix may be partial, and this line is what tells the reader so.
        saida << textoVeredito(v.conflito) << '\n';
    }
}

void escreveLfg(std::ostream& saida, const std::vector<VistasDaAnalise>& analises) {
    for (size_t a = 0; a < analises.size(); ++a) escreveLfg(saida, analises[a], a + 1);
}

// Each phrase or lexical node gives one line as a mother; words show up only as daughters. A local
// tree of sn over det and n, with n the head, reads "sn → det n[H]", with its violated LP rules
// indented below.
void escreveGpsg(std::ostream& saida, const VistasDaAnalise& analise, size_t n) {
    {
        cabecalho(saida, n);
        const VistaGPSG& v = analise.gpsg;
        // Local trees in preorder, each a mother and its daughters.
        for (size_t i = 0; i < v.nos.size(); ++i) {
            const NoVista& no = v.nos[i];
            if (no.ehPalavra) continue;
            saida << paraUtf8(no.categoria);
            if (!v.gpsg[i].tracos.empty()) saida << ' ' << paraUtf8(v.gpsg[i].tracos);
            saida << " →";
            for (int32_t f : no.filhos) {
                const NoVista& filho = v.nos[f];
                saida << ' ' << paraUtf8(filho.ehPalavra ? filho.palavra : filho.categoria);
                // The head mark belongs to the daughter, so it is looked up under f, not under the
                // mother's i.
                if (v.gpsg[f].nucleo) saida << "[H]";
            }
            saida << '\n';
            for (const ParCategorias& par : v.gpsg[i].violacoes)
                saida << "    LP: " << textoViolacao(par) << '\n';
        }
    }
}

void escreveGpsg(std::ostream& saida, const std::vector<VistasDaAnalise>& analises) {
    for (size_t a = 0; a < analises.size(); ++a) escreveGpsg(saida, analises[a], a + 1);
}

// Draws the DCG tree alone, with no numbered heading, so several analyses come out as successive
// forest environments.
void escreveForest(std::ostream& saida, const VistasDaAnalise& analise) {
    // Braces keep a label's commas and brackets from being read as forest's own syntax.
    auto latex = [](const std::string& cp1252) {
        std::string s;
        // Goes byte by byte over UTF-8: the bytes of an accented letter are all above 0x7F, so
        // they match none of the cases and pass unchanged.
        for (char c : paraUtf8(cp1252)) {
            switch (c) {
                // A backslash before these three wouldn't print them: it would make a line break
                // or an accent command. The {} ends the command's name, so that letters after it
                // aren't read as part of it.
                case '\\':
                    s += "\\textbackslash{}";
                    break;
                case '~':
                    s += "\\textasciitilde{}";
                    break;
                case '^':
                    s += "\\textasciicircum{}";
                    break;
                case '{':
                case '}':
                case '_':
                case '&':
                case '#':
                case '$':
                case '%':
                    s += '\\';
                    s += c;
                    break;
                default:
                    s += c;
            }
        }
        return s;
    };
    {
        const std::vector<NoVista>& nos = analise.dcg.nos;
        saida << "\\begin{forest}\n";
        if (!nos.empty()) {
            struct Passo {
                int32_t no;
                int profundidade;
                bool fecha;
            };
            std::vector<Passo> pilha{{0, 0, false}};
            while (!pilha.empty()) {
                Passo p = pilha.back();
                pilha.pop_back();
                const NoVista& no = nos[p.no];
                if (p.fecha) {
                    saida << "]";
                    // Depth 0 is the root's bracket, the last one, so the line ends here and the
                    // environment's end stands on its own line.
                    if (p.profundidade == 0) saida << '\n';
                    continue;
                }
                // Every node below the root starts a line, two spaces in for each level. Closing
                // brackets add no line and pile up after the last child.
                if (p.profundidade > 0) saida << '\n' << std::string(2 * p.profundidade, ' ');
                if (no.ehPalavra) {
                    saida << "[{\\textit{" << latex(no.palavra) << "}}]";
                    continue;
                }
                saida << "[{" << latex(rotuloDCG(no)) << '}';
                // The closing bracket waits under the children until they are all written.
                pilha.push_back({p.no, p.profundidade, true});
                for (size_t k = no.filhos.size(); k-- > 0;)
                    pilha.push_back({no.filhos[k], p.profundidade + 1, false});
            }
        }
        saida << "\\end{forest}\n";
    }
}

void escreveForest(std::ostream& saida, const std::vector<VistasDaAnalise>& analises) {
    for (const VistasDaAnalise& analise : analises) escreveForest(saida, analise);
}

// Leaves the object and its "arvores" array open; the output isn't valid JSON until terminaJson
// closes both.
void comecaJson(std::ostream& saida, const std::string& frase, const std::string& contagem) {
    saida << "{\"frase\":" << json(frase) << ",\"analises\":";
    // A count of digits alone goes out as a JSON number, copied as text so that its size doesn't
    // matter; anything else becomes a string. The empty case needs its own test because all_of is
    // true of an empty range: "12" gives 12, "" gives "".
    const bool numero =
        !contagem.empty() &&
        std::all_of(contagem.begin(), contagem.end(), [](char c) { return c >= '0' && c <= '9'; });
    saida << (numero ? contagem : json(contagem));
    saida << ",\"arvores\":[";
}

// n, counting from 1, serves only to put the comma between analyses. plano chooses the flat form
// for the three trees and the f-structure alike.
void arvoreJson(std::ostream& saida, const VistasDaAnalise& analise, size_t n, bool plano) {
    const auto arvore = [&](std::ostream& s, const std::vector<NoVista>& nos,
                            const std::function<void(int32_t)>& extra) {
        if (plano) {
            jsonArvorePlana(s, nos, extra);
        } else {
            jsonArvore(s, nos, extra);
        }
    };
    {
        if (n > 1) saida << ',';
        saida << "{\"dcg\":";
        arvore(saida, analise.dcg.nos, [](int32_t) {});
        const VistaLFG& lfg = analise.lfg;
        saida << ",\"lfg\":{\"cEstrutura\":";
        // Fields with nothing to say are left out, so a reader must take a missing "anotacao" or
        // "equacoes" as none. The early return ends this node's extras, not the tree.
        arvore(saida, lfg.nos, [&](int32_t i) {
            const std::string anotacao = textoAnotacao(lfg.lfg[i]);
            if (!anotacao.empty()) saida << ",\"anotacao\":" << jsonUtf8(anotacao);
            if (lfg.lfg[i].equacoes.empty()) return;
            saida << ",\"equacoes\":[";
            for (size_t e = 0; e < lfg.lfg[i].equacoes.size(); ++e)
                saida << (e ? "," : "") << jsonUtf8(textoEquacao(lfg.lfg[i].equacoes[e]));
            saida << ']';
        });
        saida << ",\"fEstrutura\":";
        if (plano) {
            jsonEstruturaPlana(saida, lfg.f);
        } else if (lfg.f.nos.empty()) {
            saida << "{}";
        } else {
            // Fresh marks for each analysis, since structure indices start again from 0.
            std::vector<char> visto(lfg.f.nos.size(), 0);
            jsonEstrutura(saida, lfg.f, 0, visto);
        }
        saida << ",\"consistente\":" << (lfg.conflito.inconsistente ? "false" : "true");
        // "conflito" is present only when "consistente" is false.
        if (lfg.conflito.inconsistente) {
            saida << ",\"conflito\":{\"caminho\":[";
            for (size_t k = 0; k < lfg.conflito.caminho.size(); ++k)
                saida << (k ? "," : "") << json(lfg.conflito.caminho[k]);
            saida << "],\"atributo\":" << json(lfg.conflito.atributo) << ",\"valores\":["
                  << json(lfg.conflito.valor1) << ',' << json(lfg.conflito.valor2) << "]}";
        }
        const VistaGPSG& gpsg = analise.gpsg;
        saida << "},\"gpsg\":";
        arvore(saida, gpsg.nos, [&](int32_t i) {
            const NoGPSG& no = gpsg.gpsg[i];
            // "nucleo" is never written as false: its absence means the node isn't a head.
            if (no.nucleo) saida << ",\"nucleo\":true";
            if (!no.tracos.empty()) saida << ",\"tracos\":" << json(no.tracos);
            if (no.violacoes.empty()) return;
            saida << ",\"lpVioladas\":[";
            for (size_t k = 0; k < no.violacoes.size(); ++k)
                saida << (k ? "," : "") << "[" << json(no.violacoes[k].esquerda) << ','
                      << json(no.violacoes[k].direita) << ']';
            saida << ']';
        });
        saida << '}';
    }
}

void terminaJson(std::ostream& saida, const std::vector<std::string>& motivos) {
    saida << ']';
    // Without reasons the key is left out, rather than written as an empty list.
    if (!motivos.empty()) {
        saida << ",\"motivos\":[";
        for (size_t k = 0; k < motivos.size(); ++k) saida << (k ? "," : "") << json(motivos[k]);
        saida << ']';
    }
    saida << "}\n";
}

// With no analyses the result is still a whole object, its "arvores" an empty array.
void escreveJson(std::ostream& saida, const std::string& frase, const std::string& contagem,
                 const std::vector<VistasDaAnalise>& analises,
                 const std::vector<std::string>& motivos) {
    comecaJson(saida, frase, contagem);
    for (size_t a = 0; a < analises.size(); ++a) arvoreJson(saida, analises[a], a + 1);
    terminaJson(saida, motivos);
}

std::string jsonUtf8(const std::string& texto) {
    std::string s = "\"";
    // Read as unsigned: where char is signed, the bytes of accented letters and arrows would be
    // negative and fall into the control branch below.
    for (unsigned char c : texto) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20) {
            const char* hex = "0123456789abcdef";
            s += "\\u00";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + '"';
}
