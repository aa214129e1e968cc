/*
 * Checks the reduction of a grammar to GPSG notation, both as a finished output file and step by
 * step on the tables behind it. Grammars are written as text into a temporary folder and read from
 * there, and the user's answers come from a script that also records the dialogs shown. The
 * whole-file tests run the command and cut out the section of interest, while the step tests build
 * the ID rules first and then identify heads on the same tables. The precedence step is also
 * compared, on random grammars, with a slow scan written out here from the rule table.
 */
#include "gpsg/gpsg.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "gpsg/montagem.h"
#include "gpsg/nucleos.h"
#include "gpsg/tabelas.h"
#include "platform/erro_arquivo.h"
#include "reduction/reducao.h"

namespace {

using Linhas = std::vector<std::vector<std::string>>;
using Textos = std::vector<std::string>;

// The texts are compared byte by byte in Windows-1252. The literal is split after \xFA because a
// hex escape takes in every hex digit that follows: joined, "\xFAc" would be read as one longer
// escape, since c is a hex digit.
const std::string perguntaNucleos =
    "Deseja identificar os n\xFA"
    "cleos dos termos?";
const std::string tituloNucleos =
    "Identifica\xE7\xE3o dos N\xFA"
    "cleos dos Termos";
const std::string perguntaClasses = "Deseja identificar as classes de palavras?";
const std::string tituloClasses = "Associa\xE7\xE3o de Categorias";
const std::string lexicoTitulo = "L\xC9XICO:";

// What one run leaves to check: the text of the output file, and the script object with the
// dialogs it recorded on the way.
struct Reducao {
    std::string gpsg;
    DialogosRoteiro dialogos;
};

// The GPSG command on the grammar, with the given answers.
Reducao reduz(const std::string& texto, const Textos& respostas = {}) {
    // The folder lives only as long as this call, so the output has to be read into the result
    // before returning. Grammar and output share the folder, the output under the name GPSG.
    PastaTemporaria pasta;
    escreveArquivo(pasta / "gramatica", texto);
    Gramatica g;
    Reducao r;
    // Answers are used up in order, across questions and text boxes alike, so a test has to list
    // them in the order in which the dialogs appear.
    r.dialogos.respostas.assign(respostas.begin(), respostas.end());
    reduzGPSG(g, pasta / "gramatica", pasta.caminho().string(), r.dialogos);
    r.gpsg = leArquivo(pasta / "GPSG");
    return r;
}

// The text between the heading "REGRAS LP:" and the lexicon heading.
std::string secaoLP(const std::string& gpsg) {
    // The closing mark includes the blank line before the lexicon heading, so the returned section
    // has no trailing newlines and can be compared with the bare list of precedences.
    const std::string inicio = "REGRAS LP:\n\n";
    size_t a = gpsg.find(inicio);
    size_t b = gpsg.find("\n\n" + lexicoTitulo);
    // A missing heading gives a marker text instead of an empty string, because an empty section
    // is a legitimate result elsewhere and must not be confused with a missing one.
    if (a == std::string::npos || b == std::string::npos) return "<sem se\xE7\xE3o LP>";
    a += inicio.size();
    return gpsg.substr(a, b - a);
}

// The text after the lexicon heading.
std::string secaoLexico(const std::string& gpsg) {
    // What is returned starts right after the colon, so it keeps the blank line before the first
    // entry: an empty lexicon gives "", and one with entries starts with "\n\n<".
    size_t a = gpsg.find(lexicoTitulo);
    return a == std::string::npos ? "<sem l\xE9xico>" : gpsg.substr(a + lexicoTitulo.size());
}

// Copies a working table into plain vectors so that it can be compared whole. Rows and columns
// count from 1, and a "." ends both: in a later column it closes the row, in column 1 it closes
// the table. A rule np --> det H1 becomes {"np", "det", "H1"}.
Linhas linhas(const Serie<Linha>& tabela) {
    Linhas resultado;
    for (int32_t i = 1; tabela[i][1] != "."; ++i) {
        resultado.emplace_back();
        for (int32_t c = 1; tabela[i][c] != "."; ++c) resultado.back().push_back(tabela[i][c]);
    }
    return resultado;
}

}  // namespace

// The worked example, whole: its answers in order, every dialog with its text, caption, default.
TEST(gpsg, exemploCompleto) {
    // Building the ID rules already uses H1 for the second lexical daughter of np, so the heads
    // continue at H2: the answer H1 turns that node into H2 and vp becomes H3. The lexical answers
    // n and v become H[1] and H[2], and those numbers come back as SUBCAT 1 and SUBCAT 2 in the
    // lexicon. No class was given for det, so its entry keeps the plain category name.
    Reducao r = reduz(
        "s --> np, vp.\nnp --> det, n.\nvp --> v, np.\ndet --> [o].\nn --> [menino].\n"
        "v --> [viu].\n",
        {"sim", "H1", "n", "vp", "v", "sim", "n", "v", "", ""});
    EXPECT_EQ(r.gpsg,
              "REGRAS ID:\n\n"
              "s  -->  np  H3  \n"
              "np  -->  det  H2  \n"
              "H2  -->  H[1]  \n"
              "H3  -->  H[2]  np  \n"
              "\n"
              "REGRAS LP:\n\n"
              "SUBCAT < ~SUBCAT\n"
              "np < vp\n"
              "\n" +
                  lexicoTitulo +
                  "\n\n"
                  "<o,\ndet,\no'>\n\n"
                  "<menino,\n[[-V],[+N],[BAR 0],[SUBCAT 1]],\nmenino'>\n\n"
                  "<viu,\n[[+V],[-N],[BAR 0],[SUBCAT 2]],\nviu'>");

    using C = DialogosRoteiro::Chamada;
    struct Esperada {
        C::Tipo tipo;
        std::string titulo, texto, resposta;
    };
    const std::string classe = "Termo usado nas regras para designar ";
    // The prompts show the table as changed by earlier answers: after H1 is chosen the next one
    // reads "H2 --> n", and after vp is chosen, "H3 --> v np". The answer "sim" in the script is
    // recorded as "yes".
    const std::vector<Esperada> esperadas = {
        {C::pergunta, "", perguntaNucleos, "yes"},
        {C::pedeTexto, tituloNucleos, "np --> det H1", "H1"},
        {C::pedeTexto, tituloNucleos, "H2 --> n", "n"},
        {C::pedeTexto, tituloNucleos, "s --> np vp", "vp"},
        {C::pedeTexto, tituloNucleos, "H3 --> v np", "v"},
        {C::pergunta, "", perguntaClasses, "yes"},
        {C::pedeTexto, tituloClasses, classe + "Substantivo", "n"},
        {C::pedeTexto, tituloClasses, classe + "Verbo", "v"},
        {C::pedeTexto, tituloClasses, classe + "Adjetivo", ""},
        {C::pedeTexto, tituloClasses, classe + "Preposi\xE7\xE3o", ""},
    };
    // Stops the test on a different count, since the loop below indexes the recorded calls by the
    // expected ones.
    ASSERT_EQ(r.dialogos.chamadas.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(i);
        const C& c = r.dialogos.chamadas[i];
        EXPECT_EQ(c.tipo, esperadas[i].tipo);
        EXPECT_EQ(c.titulo, esperadas[i].titulo);
        EXPECT_EQ(c.texto, esperadas[i].texto);
        EXPECT_EQ(c.padrao, "");
        EXPECT_EQ(c.resposta, esperadas[i].resposta);
    }
}

// Whole files of stores that hold next to nothing: both questions are still asked.
TEST(gpsg, arquivosQuaseVazios) {
    // falhas is the number of faults the reading reports. They do not stop the command: the output
    // is still written with its three headings and the fixed SUBCAT line.
    struct Caso {
        const char* nome;
        std::string gramatica;
        std::string gpsg;
        size_t falhas;
    };
    const Caso casos[] = {
        {"gram\xE1tica vazia", "",
         "REGRAS ID:\n\n\nREGRAS LP:\n\nSUBCAT < ~SUBCAT\n\n" + lexicoTitulo, 0},
        // The reading stops inside the first rule, which is copied as rule 1; the lexical rule
        // after it is never read.
        {"seta quebrada", "s -> a.\na --> [x].\n",
         "REGRAS ID:\n\ns  -->  \n\nREGRAS LP:\n\nSUBCAT < ~SUBCAT\n\n" + lexicoTitulo, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Reducao r = reduz(c.gramatica, {"nao", "nao"});
        EXPECT_EQ(r.gpsg, c.gpsg);
        EXPECT_EQ(r.dialogos.textosFalhas().size(), c.falhas);
        Textos perguntas;
        // Reading faults are recorded among the same calls, so only the questions are collected.
        // With "nao" to both, no text box may open.
        for (const auto& chamada : r.dialogos.chamadas) {
            EXPECT_NE(chamada.tipo, DialogosRoteiro::Chamada::pedeTexto);
            if (chamada.tipo == DialogosRoteiro::Chamada::pergunta)
                perguntas.push_back(chamada.texto);
        }
        EXPECT_EQ(perguntas, (Textos{perguntaNucleos, perguntaClasses}));
    }
}

TEST(gpsg, arquivoQueNaoPodeSerCriadoNaoPerguntaNada) {
    PastaTemporaria pasta;
    Gramatica g;
    DialogosRoteiro d;
    leTexto(g, d, "s --> a, b.\n", pasta);
    // Drops what the reading recorded, so that the last check sees only calls made by the writing
    // step.
    d.chamadas.clear();
    d.respostas = {"sim", "a"};
    // The parent folder "falta" does not exist, so the file cannot be created. The error must come
    // before the first question, or the user would answer dialogs whose result is lost; answers
    // are scripted so that a question asked too early would be recorded.
    EXPECT_THROW(gravaGPSG(g, (pasta / "falta") + "/dentro", d), ErroArquivo);
    EXPECT_TRUE(d.chamadas.empty());
}

TEST(gpsg, montarRegrasID) {
    // nh is the next free node number after the build, so it is 1 when no H node was made and 4
    // after H1 to H3.
    struct Caso {
        const char* nome;
        std::string gramatica;
        Linhas regrasid;
        int32_t nh;
    };
    const std::string lexicais = "det --> [o].\nn --> [casa].\nv --> [viu].\n";
    // The first lexical daughter stays in place; from the second one on, each daughter is moved to
    // a node of its own, lexical or not. In vp --> v, det, np, n the v stays, and det, np and n
    // become H1, H2 and H3, whose rows follow directly after that of vp. In c --> x, n there is
    // only one lexical daughter, so nothing moves.
    const Caso casos[] = {
        {"segunda l\xE9xica", "np --> det, n.\n" + lexicais, {{"np", "det", "H1"}, {"H1", "n"}}, 2},
        {"n\xE3o l\xE9xica depois da segunda l\xE9xica",
         "vp --> v, det, np, n.\nnp --> n.\n" + lexicais,
         {{"np", "n"}, {"vp", "v", "H1", "H2", "H3"}, {"H1", "det"}, {"H2", "np"}, {"H3", "n"}},
         4},
        {"numera\xE7\xE3o segue de regra em regra",
         "a --> det, n, v.\nb --> x, v, n.\nc --> x, n.\nd --> x.\n" + lexicais,
         {{"a", "det", "H1", "H2"},
          {"H1", "n"},
          {"H2", "v"},
          {"b", "x", "v", "H3"},
          {"H3", "n"},
          {"c", "x", "n"},
          {"d", "x"}},
         4},
        {"sem regras de frase", lexicais, {}, 1},
        {"gram\xE1tica vazia", "", {}, 1},
        // Reading stops inside the second rule: only the first nregras rows are copied.
        {"regra interrompida", "s --> a, b.\nt --> c, e, F.\n", {{"s", "a", "b"}}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        Gramatica g;
        DialogosRoteiro d;
        leTexto(g, d, c.gramatica, pasta);
        TabelasGPSG t;
        montarRegrasID(g, t);
        EXPECT_EQ(linhas(t.regrasid), c.regrasid);
        EXPECT_EQ(t.nh, c.nh);
    }
}

TEST(gpsg, identificarNucleos) {
    // pedidos holds the text boxes expected in order, regrasid the table after the answers, and
    // nucleos the pairs of lexical head and SUBCAT number.
    struct Caso {
        const char* nome;
        std::string gramatica;
        Textos respostas;
        Textos pedidos;
        Linhas regrasid;
        Linhas nucleos;
    };
    // A phrasal answer gets a new node number, and the rows headed by that category are renamed
    // with it; a lexical one becomes H[n] in its own rule and keeps n when chosen again, as v does
    // with 2 in vp and x. With y twice in a rule, each place gets its own number but the row of y
    // takes the first, H1. Answers must match exactly: "B", " c" and "d " differ in case or blanks
    // and change nothing.
    const Caso casos[] = {
        {"n\xE3o",
         "np --> det, n.\ndet --> [o].\nn --> [casa].\n",
         {"nao", "det"},
         {},
         {{"np", "det", "H1"}, {"H1", "n"}},
         {}},
        // The rows headed s stay apart (s and sn are never exchanged by the sort): the one above
        // and the one below both take the new head, and the later prompt shows it.
        {"cabe\xE7"
         "a renomeada acima e abaixo",
         "s --> x.\nsn --> s, y.\ns --> z.\n",
         {"sim", "", "s", ""},
         {"s --> x", "sn --> s y", "H1 --> z"},
         {{"H1", "x"}, {"sn", "H1", "y"}, {"H1", "z"}},
         {}},
        {"n\xF3 H da montagem",
         "np --> det, n.\ndet --> [o].\nn --> [casa].\n",
         {"sim", "H1", ""},
         {"np --> det H1", "H2 --> n"},
         {{"np", "det", "H2"}, {"H2", "n"}},
         {}},
        {"n\xFA"
         "cleos l\xE9xicos",
         "np --> n.\ns --> np, vp.\nvp --> v, np.\nx --> v.\nn --> [casa].\nv --> [viu].\n",
         {"sim", "n", "", "v", "v"},
         {"np --> n", "s --> np vp", "vp --> v np", "x --> v"},
         {{"np", "H[1]"}, {"s", "np", "vp"}, {"vp", "H[2]", "np"}, {"x", "H[2]"}},
         {{"n", "1"}, {"v", "2"}}},
        {"resposta duas vezes na regra",
         "x --> y, y.\ny --> z.\n",
         {"sim", "y", ""},
         {"x --> y y", "H1 --> z"},
         {{"x", "H1", "H2"}, {"H1", "z"}},
         {}},
        {"recurs\xE3o",
         "vp --> vp, pp.\n",
         {"sim", "vp"},
         {"vp --> vp pp"},
         {{"H1", "H1", "pp"}},
         {}},
        {"respostas que n\xE3o casam",
         "a --> b.\nb --> c.\nc --> d.\nd --> e.\n",
         {"sim", "B", " c", "d "},
         {"a --> b", "b --> c", "c --> d", "d --> e"},
         {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        Gramatica g;
        DialogosRoteiro d;
        leTexto(g, d, c.gramatica, pasta);
        // The reading used the same script object, so its calls are removed before checking that
        // the first dialog is the question about heads.
        d.chamadas.clear();
        d.respostas.assign(c.respostas.begin(), c.respostas.end());
        TabelasGPSG t;
        // Must come before the heads are identified: it fills the rows that the prompts show and
        // sets the node number from which new heads continue.
        montarRegrasID(g, t);
        identificarNucleos(g, t, d);
        ASSERT_FALSE(d.chamadas.empty());
        EXPECT_EQ(d.chamadas[0].texto, perguntaNucleos);
        EXPECT_EQ(d.pedidos(), c.pedidos);
        for (const auto& chamada : d.chamadas) {
            if (chamada.tipo == DialogosRoteiro::Chamada::pedeTexto) {
                EXPECT_EQ(chamada.titulo, tituloNucleos);
            }
        }
        EXPECT_EQ(linhas(t.regrasid), c.regrasid);
        EXPECT_EQ(linhas(t.nucleos), c.nucleos);
        // nsubcat is the next free SUBCAT number. It starts at 1 and grows by one for each
        // different lexical head, so heads n and v leave it at 3.
        EXPECT_EQ(t.nsubcat, static_cast<int32_t>(c.nucleos.size()) + 1);
    }
}

// The ID section after the reordering by the term order.
TEST(gpsg, regrasID) {
    // Read order s, sn, s stays after the sort; ordem is s, sn, t; v heads lexical rules too.
    const std::string gramatica =
        "s --> b.\nsn --> s, t.\ns --> c.\nt --> v, v.\nv --> [x].\nv --> d.\n";
    struct Caso {
        const char* nome;
        std::string gramatica;
        Textos respostas;
        std::string secao;
    };
    // Rows whose head is in the term order come first, grouped by it; the others follow in working
    // order. In the second case the answer s turns both rows of s into H2, a name outside that
    // order, so they fall behind sn and t but stay ahead of H1 and v, which stood below them.
    const Caso casos[] = {
        {"agrupadas pela ordem dos termos",
         gramatica,
         {"nao"},
         "s  -->  b  \ns  -->  c  \nsn  -->  s  t  \nt  -->  v  H1  \nH1  -->  v  \nv  -->  d  \n"},
        {"cabe\xE7"
         "as trocadas v\xE3o para o fim",
         gramatica,
         {"sim", "", "s"},
         "sn  -->  H2  t  \nt  -->  v  H1  \nH2  -->  b  \nH2  -->  c  \nH1  -->  v  \n"
         "v  -->  d  \n"},
        // No term order after a stopped reading: the working order stays.
        {"leitura interrompida",
         "t --> a.\ns --> b, c.\nu --> D.\n",
         {"nao"},
         "t  -->  a  \ns  -->  b  c  \n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Reducao r = reduz(c.gramatica, c.respostas);
        // The cut falls just before the LP heading, so the blank line that separates the two
        // sections belongs to the expected text.
        EXPECT_EQ(r.gpsg.substr(0, r.gpsg.find("REGRAS LP:")), "REGRAS ID:\n\n" + c.secao + "\n");
    }
}

TEST(gpsg, regrasLP) {
    const std::string lexicais = "n --> [casa].\nv --> [viu].\n";
    const std::string ecpo = "\n\nECPO violada. Gramatica impropria.\nErro na regra: ";
    struct Caso {
        const char* nome;
        std::string gramatica;
        std::string precedencias;  // what follows "SUBCAT < ~SUBCAT"
    };
    // A pair is two neighbouring daughters, so a, b, c gives a < b and b < c but not a < c.
    // Meeting the reverse of a recorded pair withdraws it, and the verdict is added only if the
    // two heads differ. In the last case a < b is withdrawn at t and again at v, b, a is kept out
    // at w by the stored conflict, and x records a < b once more; the verdict still names t, the
    // first failure.
    const Caso casos[] = {
        {"pares l\xE9xicos e un\xE1rias de fora",
         "np --> n.\ns --> np, vp.\nvp --> v, np.\n" + lexicais, "\nnp < vp"},
        {"mesmo par, duas cabe\xE7"
         "as",
         "s --> a, b.\nt --> a, b.\n", "\na < b"},
        {"inverso, mesma cabe\xE7"
         "a",
         "s --> a, b.\ns --> b, a.\n", ""},
        {"inverso, outra cabe\xE7"
         "a",
         "s --> a, b.\nt --> b, a.\n", ecpo + "t-->b,a."},
        {"s\xF3 a primeira falha \xE9 nomeada",
         "s --> a, b.\nt --> x, b, a.\nu --> c, d.\nv --> d, c.\n",
         "\nx < b" + ecpo + "t-->x,b,a."},
        {"s\xF3 vizinhas", "s --> a, b, c.\n", "\na < b\nb < c"},
        {"registrado de novo depois de retirado", "s --> a, b.\nt --> b, a.\nu --> a, b.\n",
         "\na < b" + ecpo + "t-->b,a."},
        {"s\xF3 l\xE9xicas", "s --> n, v.\n" + lexicais, ""},
        {"sem regras de frase", lexicais, ""},
        // The rule that a stopped reading left half-read takes part, though it is no ID rule.
        {"regra interrompida", "s --> a, b.\nt --> c, e, F.\n", "\na < b\nc < e"},
        {"vizinhas iguais", "x --> y, y.\nz --> y, y.\n", "\ny < y"},
        // (a, b) is withdrawn under one head; the reverse then found among the conflicts keeps
        // (b, a) out, with no verdict, and leaves the unrelated row 1 alone.
        {"inverso s\xF3 nos conflitos", "r --> c, d.\ns --> a, b.\ns --> b, a.\nt --> b, a.\n",
         "\nc < d"},
        {"categoria chamada erro", "s --> a, b.\ns --> b, a.\nt --> erro, b.\n", "\nerro < b"},
        {"retirada e inverso nos conflitos",
         "s --> a, b.\nt --> b, a.\nu --> a, b.\nv --> b, a.\nw --> b, a.\nx --> a, b.\n",
         "\na < b" + ecpo + "t-->b,a."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // With "nao" to the question about heads, the ID step renames no category.
        Reducao r = reduz(c.gramatica, {"nao", "nao"});
        EXPECT_EQ(secaoLP(r.gpsg), "SUBCAT < ~SUBCAT" + c.precedencias);
    }
}

TEST(gpsg, gravaLexicoGPSG) {
    const std::string classe = "Termo usado nas regras para designar ";
    struct Caso {
        const char* nome;
        std::string gramatica;
        Textos respostas;
        std::string lexico;
        size_t caixasDeClasse;
    };
    // Each class adds its own feature list, in the order of the boxes: n given as noun and as
    // adjective yields two lists side by side, while "N" as preposition matches nothing. A word
    // whose category was given no class shows the category name. SUBCAT is left out when no heads
    // were identified.
    const Caso casos[] = {
        {"n\xE3o \xE0s classes",
         "s --> n, x.\nn --> [casa].\n",
         {"nao", "nao"},
         "\n\n<casa,\nn,\ncasa'>",
         0},
        {"sem n\xFA"
         "cleos",
         "s --> n, x.\nn --> [casa].\nx --> [y].\n",
         {"nao", "sim", "n", "", "", ""},
         "\n\n<casa,\n[[-V],[+N],[BAR 0]],\ncasa'>\n\n<y,\nx,\ny'>",
         4},
        {"n\xFA"
         "cleo com SUBCAT",
         "s --> n, x.\nn --> [casa].\n",
         {"sim", "n", "sim", "n"},
         "\n\n<casa,\n[[-V],[+N],[BAR 0],[SUBCAT 1]],\ncasa'>",
         4},
        {"outros n\xFA"
         "cleos",
         "s --> v, x.\nn --> [casa].\nv --> [viu].\n",
         {"sim", "v", "sim", "n"},
         "\n\n<casa,\n[[-V],[+N],[BAR 0],[SUBCAT ]],\ncasa'>\n\n"
         "<viu,\nv,\nviu'>",
         4},
        {"um termo, duas classes",
         "n --> [casa].\nn --> [casa].\n",
         {"nao", "sim", "n", "", "n", "N"},
         "\n\n<casa,\n[[-V],[+N],[BAR 0]][[+V],[+N],[BAR 0]],\ncasa'>"
         "\n\n<casa,\n[[-V],[+N],[BAR 0]][[+V],[+N],[BAR 0]],\ncasa'>",
         4},
        {"l\xE9xico vazio", "s --> a.\n", {"nao", "sim", "s", "a", "", ""}, "", 4},
        {"termos que n\xE3o casam",
         "p --> [de].\n",
         {"nao", "sim", "q", " p", "P", "p "},
         "\n\n<de,\np,\nde'>",
         4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Reducao r = reduz(c.gramatica, c.respostas);
        EXPECT_EQ(secaoLexico(r.gpsg), c.lexico);
        Textos caixas;
        for (const auto& chamada : r.dialogos.chamadas)
            if (chamada.titulo == tituloClasses) caixas.push_back(chamada.texto);
        const Textos todas = {classe + "Substantivo", classe + "Verbo", classe + "Adjetivo",
                              classe + "Preposi\xE7\xE3o"};
        // After a yes the four boxes open in this fixed order, even with an empty lexicon; after a
        // no, none do.
        EXPECT_EQ(caixas, Textos(todas.begin(), todas.begin() + c.caixasDeClasse));
        // If no class box opens, the last recorded call must be the question itself; otherwise it
        // is a text box.
        EXPECT_EQ(r.dialogos.chamadas.back().tipo == DialogosRoteiro::Chamada::pergunta,
                  c.caixasDeClasse == 0);
    }
}

namespace {

// The precedences and verdict by plain scans of the tables, row by row, as the rules state them:
// the yardstick for the indexed step on grammars with many conflicts.
std::string precedenciasPorVarredura(const Gramatica& g) {
    // A recorded pair with the head of the rule it came from. Withdrawn rows are only marked, so
    // the remaining ones keep their order of entry, which is the order of the output.
    struct Linha3 {
        std::string cabeca, esquerda, direita;
        bool retirada = false;
    };
    std::vector<Linha3> precedencias, conflitos;
    bool violada = false;
    std::string regraerro;
    // Column 1 holds the head and the daughters start at column 2, so a row without a daughter
    // ends the scan. Going by content rather than by the rule count also takes in a rule left
    // half-read.
    for (int32_t r = 1; g.regras[r][2] != "."; ++r) {
        const std::string& h = g.regras[r][1];
        for (int32_t c = 2; g.regras[r][c] != "." && g.regras[r][c + 1] != "."; ++c) {
            const std::string &a = g.regras[r][c], &b = g.regras[r][c + 1];
            bool achado = false, invertido = false;
            // Declared outside the loop because the row found is needed afterwards. The increment
            // runs once more before the flags end the loop, so that row is s - 1.
            size_t s = 0;
            for (; s < precedencias.size() && !achado && !invertido; ++s) {
                const Linha3& p = precedencias[s];
                if (p.retirada) continue;
                if (p.esquerda == a && p.direita == b) achado = true;
                // Without a != b, a pair such as y, y would count as its own reverse and be
                // withdrawn when met again.
                if (a != b && p.esquerda == b && p.direita == a) {
                    invertido = true;
                    // A reversal under the same head is taken as free order and gives no verdict.
                    // Under another head it violates ECPO, and the first such rule is kept as
                    // text, for example "t-->x,b,a.".
                    if (p.cabeca != h) {
                        violada = true;
                        if (regraerro.empty()) {
                            for (int32_t k = 1; g.regras[r][k] != "."; ++k)
                                regraerro += (k == 2 ? "-->" : k > 2 ? "," : "") + g.regras[r][k];
                            regraerro += ".";
                        }
                    }
                }
            }
            if (achado) continue;
            if (invertido) {
                conflitos.push_back(precedencias[s - 1]);
                precedencias[s - 1].retirada = true;
                continue;
            }
            // Only the reverse of a stored conflict blocks a pair. After (a, b) was withdrawn, (b,
            // a) stays out but (a, b) itself may be recorded again.
            bool emConflito = false;
            for (const Linha3& k : conflitos)
                if (k.esquerda == b && k.direita == a) emConflito = true;
            if (emConflito) continue;
            auto lexical = [&](const std::string& x) {
                // Index 0 means that the category was not found, so it counts as not lexical. This
                // test can come last because a pair with a lexical member never enters either
                // list.
                int32_t k = procuraCategoria(g, x);
                return k != 0 && g.vetor[k].lexical;
            };
            if (lexical(a) || lexical(b)) continue;
            precedencias.push_back({h, a, b});
        }
    }
    std::string texto = "SUBCAT < ~SUBCAT";
    for (const Linha3& p : precedencias)
        if (!p.retirada) texto += "\n" + p.esquerda + " < " + p.direita;
    if (violada) texto += "\n\nECPO violada. Gramatica impropria.\nErro na regra: " + regraerro;
    return texto;
}

}  // namespace

// Random grammars over a few categories, so that pairs meet, turn round, are withdrawn and come
// back many times over.
TEST(gpsg, regrasLPComoAVarredura) {
    // The fixed seed makes a failing grammar come back on the next run, and the trace below prints
    // its text.
    std::mt19937 sorte(7);
    const std::string nomes[] = {"a", "b", "c", "d", "erro", "s", "t", "n"};
    for (int caso = 0; caso < 300; ++caso) {
        std::string texto;
        const int regras = 1 + static_cast<int>(sorte() % 12);
        for (int i = 0; i < regras; ++i) {
            // Heads are s0 to s2 and t0 to t2, six in all, so a reversed pair meets the same head
            // in some rules and another one in others. Both outcomes, with and without verdict,
            // depend on that.
            texto += nomes[5 + sorte() % 2] + std::to_string(sorte() % 3) + " --> ";
            const int filhas = 1 + static_cast<int>(sorte() % 4);
            for (int k = 0; k < filhas; ++k) texto += (k ? ", " : "") + nomes[sorte() % 8];
            texto += ".\n";
        }
        // Makes n lexical in each grammar, so that pairs containing it have to be left out.
        texto += "n --> [casa].\n";
        SCOPED_TRACE(texto);
        PastaTemporaria pasta;
        Gramatica g;
        DialogosRoteiro d;
        leTexto(g, d, texto, pasta);
        d.respostas = {"nao", "nao"};
        gravaGPSG(g, pasta.caminho().string(), d);
        // The scan reads the tables of the same g that was written out, which is why the steps are
        // spelled out here instead of going through the helper that returns only text.
        EXPECT_EQ(secaoLP(leArquivo(pasta / "GPSG")), precedenciasPorVarredura(g));
    }
}
