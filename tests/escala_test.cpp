// Grammars of hundreds of rows in every table and thousands of lexical rules: they reduce without
// a fault, and what a grammar gives is exactly the beginning of what its extension gives. Names
// have a fixed width, so that no name begins another and the sorts put every row of the extension
// after the rows of the grammar it extends.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "reduction/reducao.h"

namespace {

const std::string lexicoTitulo = "L\xC9XICO:";

std::string nome(char letra, int numero, const char* fim = "a") {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%c%04d%s", letra, numero, fim);
    return texto;
}

std::string palavra(int numero) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "p%05d", numero);
    return texto;
}

struct Reducao {
    Gramatica g;
    std::string estruturas;
    std::string lfg;
    std::string gpsg;
    DialogosRoteiro dialogos;
};

// Runs both reduction commands on the grammar, the GPSG one with the given answers (none: both of
// its questions are No).
void reduz(Reducao& r, const std::string& texto, const std::vector<std::string>& respostas = {}) {
    PastaTemporaria pasta;
    const std::string arquivo = pasta / "gramatica";
    escreveArquivo(arquivo, texto);
    ASSERT_EQ(reduzLFG(r.g, arquivo, pasta.caminho().string(), r.dialogos), Desfecho::completo);
    r.dialogos.respostas.assign(respostas.begin(), respostas.end());
    ASSERT_EQ(reduzGPSG(r.g, arquivo, pasta.caminho().string(), r.dialogos), Desfecho::completo);
    r.estruturas = leArquivo(pasta / "Estruturas");
    r.lfg = leArquivo(pasta / "LFG");
    r.gpsg = leArquivo(pasta / "GPSG");
    EXPECT_TRUE(r.dialogos.respostas.empty());  // every answer was asked for
    for (const auto& chamada : r.dialogos.chamadas) {
        EXPECT_NE(chamada.tipo, DialogosRoteiro::Chamada::falha) << chamada.texto;
    }
    if (respostas.empty()) {
        ASSERT_EQ(r.dialogos.chamadas.size(), 2u);  // the two questions
    }
}

std::vector<std::string> separaLinhas(const std::string& texto) {
    std::vector<std::string> linhas;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        linhas.push_back(texto.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return linhas;
}

// The text from the end of de to the start of ate (or to the end of the text).
std::string entre(const std::string& texto, const std::string& de, const std::string& ate) {
    const size_t a = texto.find(de);
    if (a == std::string::npos) return "<" + de + " ausente>";
    const size_t inicio = a + de.size();
    const size_t b = ate.empty() ? std::string::npos : texto.find(ate, inicio);
    return texto.substr(inicio, b == std::string::npos ? std::string::npos : b - inicio);
}

// The lines of one section of "Estruturas", heading excluded.
std::vector<std::string> secaoEstruturas(const std::string& estruturas,
                                         const std::string& cabecalho) {
    return separaLinhas(entre(estruturas, cabecalho + "\n", "\n\n"));
}

// The rules of "REGRAS ID:", the LP lines and the lexicon of a "GPSG" file.
std::vector<std::string> regrasID(const std::string& gpsg) {
    return separaLinhas(entre(gpsg, "REGRAS ID:\n\n", "\n\nREGRAS LP:"));
}
std::vector<std::string> linhasLP(const std::string& gpsg) {
    std::string secao = entre(gpsg, "SUBCAT < ~SUBCAT", "\n\n");
    if (!secao.empty() && secao[0] == '\n') secao.erase(0, 1);
    return separaLinhas(secao);
}
std::string lexicoGPSG(const std::string& gpsg) {
    return entre(gpsg, lexicoTitulo, "");
}

// The ID rules headed by an H-node, or by anything else.
std::vector<std::string> regrasDeH(const std::vector<std::string>& regras, bool deH) {
    std::vector<std::string> escolhidas;
    for (const std::string& r : regras) {
        if ((r.rfind("H", 0) == 0) == deH) escolhidas.push_back(r);
    }
    return escolhidas;
}

void esperaPrefixo(const std::vector<std::string>& menor, const std::vector<std::string>& maior,
                   const char* onde) {
    SCOPED_TRACE(onde);
    ASSERT_LT(menor.size(), maior.size());
    for (size_t i = 0; i < menor.size(); ++i) {
        ASSERT_EQ(menor[i], maior[i]) << "line " << i + 1;
    }
}

void esperaPrefixo(const std::string& menor, const std::string& maior, const char* onde) {
    ASSERT_LT(menor.size(), maior.size()) << onde;
    EXPECT_EQ(maior.substr(0, menor.size()), menor) << onde;
}

// A chain of phrase rules: rule i is x_i --> x_(i-1), z; x0000a and z head nothing, so they stay
// out of the category table. One more rule, x0002b --> z, x0001a, turns round the pair of rule 2
// and breaks the ECPO. With longa, a last rule x9999a has the 300 daughters x0300a ... x0001a.
std::string cadeia(int n, bool longa) {
    std::string texto;
    for (int i = 1; i <= n; ++i) {
        texto += nome('x', i) + " --> " + nome('x', i - 1) + ", z.\n";
        if (i == 2) texto += "x0002b --> z, x0001a.\n";
    }
    if (longa) {
        texto += "x9999a -->";
        for (int i = 300; i >= 1; --i) texto += (i == 300 ? " " : ", ") + nome('x', i);
        texto += ".\n";
    }
    return texto;
}

// Phrase rules y_i --> d, e whose second lexical daughter becomes an H-node, then palavras
// lexical rules, d and e taking turns.
std::string lexical(int n, int palavras) {
    std::string texto;
    for (int i = 1; i <= n; ++i) texto += nome('y', i) + " --> d, e.\n";
    for (int k = 1; k <= palavras; ++k) {
        texto += std::string(k % 2 == 1 ? "d" : "e") + "(sing) --> [" + palavra(k) + "].\n";
    }
    return texto;
}

// Rules s_i --> v_i, n_i of two lexical daughters each, the second one wrapped in the H-node H_i,
// with one word for each category.
std::string nucleos(int n) {
    std::string texto;
    for (int i = 1; i <= n; ++i) {
        texto += nome('s', i, "") + " --> " + nome('v', i, "") + ", " + nome('n', i, "") + ".\n";
    }
    for (int i = 1; i <= n; ++i) {
        texto += nome('v', i, "") + " --> [" + palavra(2 * i - 1) + "].\n";
        texto += nome('n', i, "") + " --> [" + palavra(2 * i) + "].\n";
    }
    return texto;
}

// Yes to the head question; v_i for the rule of s_i and n_i for that of its H-node, so that every
// lexical category is a head with a SUBCAT number of its own; then the four word classes.
std::vector<std::string> respostasNucleos(int n, const std::string& substantivo,
                                          const std::string& verbo) {
    std::vector<std::string> respostas = {"sim"};
    for (int i = 1; i <= n; ++i) {
        respostas.push_back(nome('v', i, ""));
        respostas.push_back(nome('n', i, ""));
    }
    for (const std::string& r :
         {std::string("sim"), substantivo, verbo, std::string(), std::string()}) {
        respostas.push_back(r);
    }
    return respostas;
}

}  // namespace

// 198 chain rules (199 rules and categories, 198 schemas and precedences), and their extension
// to 400 with a long rule.
TEST(escala, regrasCategoriasEsquemasPrecedencias) {
    Reducao menor;
    Reducao maior;
    reduz(menor, cadeia(198, false));
    reduz(maior, cadeia(400, true));
    if (HasFatalFailure()) return;

    EXPECT_EQ(menor.g.nregras, 199);
    EXPECT_EQ(menor.g.nvetor, 200);
    EXPECT_EQ(maior.g.nregras, 402);
    EXPECT_EQ(maior.g.nvetor, 403);
    EXPECT_EQ(maior.g.maxsimb, 301);

    // "Estruturas": every section begins with the smaller grammar's.
    for (const char* secao :
         {"REGRAS de produ\xE7\xE3o:", "VETOR de verifica\xE7\xE3o:", "ORDEM dos termos:"}) {
        esperaPrefixo(secaoEstruturas(menor.estruturas, secao),
                      secaoEstruturas(maior.estruturas, secao), secao);
    }
    const auto regras = secaoEstruturas(maior.estruturas, "REGRAS de produ\xE7\xE3o:");
    ASSERT_EQ(regras.size(), 402u);
    EXPECT_EQ(regras[2], "x0002b z x0001a ");
    EXPECT_EQ(regras[200], "x0200a x0199a z ");
    std::string longaEstruturas = "x9999a ";
    for (int i = 300; i >= 1; --i) longaEstruturas += nome('x', i) + " ";
    EXPECT_EQ(regras[401], longaEstruturas);
    const auto vetor = secaoEstruturas(maior.estruturas, "VETOR de verifica\xE7\xE3o:");
    ASSERT_EQ(vetor.size(), 402u);
    EXPECT_EQ(vetor[201], "x0201a  1 FALSE ");
    EXPECT_EQ(vetor[401], "x9999a  1 FALSE ");
    const auto ordem = secaoEstruturas(maior.estruturas, "ORDEM dos termos:");
    ASSERT_EQ(ordem.size(), 402u);
    EXPECT_EQ(ordem[400], "x0400a");

    // "LFG": the rules of the smaller grammar, then the others; a schema for each daughter.
    esperaPrefixo(entre(menor.lfg, "", "\n" + lexicoTitulo),
                  entre(maior.lfg, "", "\n" + lexicoTitulo), "LFG");
    const std::string dezesseis(16, ' ');
    EXPECT_NE(maior.lfg.find("x0301a -->      x0300a          z     \n" + dezesseis +
                             "i esq301 =!" + dezesseis + "\n\n"),
              std::string::npos);
    std::string longa = "x9999a --> ";
    std::string anotacao(11, ' ');
    for (int i = 300, esquema = 401; i >= 1; --i, ++esquema) {
        longa += "     " + nome('x', i) + "     ";
        anotacao += "     i esq" + std::to_string(esquema) + " =!     ";
    }
    EXPECT_NE(maior.lfg.find(longa + "\n" + anotacao + "\n\n\n" + lexicoTitulo), std::string::npos);
    EXPECT_EQ(maior.g.esquemas[700][2], "esq700");
    EXPECT_EQ(maior.g.esquemas[701][1], ".");

    // "GPSG": ID rules and LP lines begin with the smaller grammar's; the verdict names the same
    // first failure.
    esperaPrefixo(regrasID(menor.gpsg), regrasID(maior.gpsg), "REGRAS ID");
    const auto id = regrasID(maior.gpsg);
    ASSERT_EQ(id.size(), 402u);
    EXPECT_EQ(id[398], "x0398a  -->  x0397a  z  ");
    std::string longaID = "x9999a  -->  ";
    for (int i = 300; i >= 1; --i) longaID += nome('x', i) + "  ";
    EXPECT_EQ(id[401], longaID);
    esperaPrefixo(linhasLP(menor.gpsg), linhasLP(maior.gpsg), "REGRAS LP");
    const auto lp = linhasLP(maior.gpsg);
    // Rule 2's pair is withdrawn by x0002b; the long rule records its 299 pairs after the
    // others.
    ASSERT_EQ(lp.size(), 399u + 299u);
    EXPECT_EQ(lp[0], "x0000a < z");
    EXPECT_EQ(lp[1], "x0002a < z");
    EXPECT_EQ(lp[398], "x0399a < z");
    EXPECT_EQ(lp[399], "x0300a < x0299a");
    EXPECT_EQ(lp[697], "x0002a < x0001a");
    const std::string veredito =
        "\n\nECPO violada. Gramatica impropria.\nErro na regra: x0002b-->z,x0001a.\n\n" +
        lexicoTitulo;
    EXPECT_NE(menor.gpsg.find(veredito), std::string::npos);
    EXPECT_NE(maior.gpsg.find(veredito), std::string::npos);
}

// 99 rules with an H-node each (198 working ID rules) and 200 lexical rules, and their extension
// to 400 rules and 5,000 lexical rules.
TEST(escala, lexicoENosH) {
    Reducao menor;
    Reducao maior;
    reduz(menor, lexical(99, 200));
    reduz(maior, lexical(400, 5000));
    if (HasFatalFailure()) return;

    EXPECT_EQ(menor.g.nlex, 201);
    EXPECT_EQ(maior.g.nlex, 5001);

    // The lexical categories d and e come first in the category table; their counts grow with
    // the grammar, the entries after them are the smaller grammar's and then the others.
    auto vetorMenor = secaoEstruturas(menor.estruturas, "VETOR de verifica\xE7\xE3o:");
    auto vetorMaior = secaoEstruturas(maior.estruturas, "VETOR de verifica\xE7\xE3o:");
    ASSERT_EQ(vetorMaior.size(), 402u);
    EXPECT_EQ(vetorMenor[0], "d sing 100 TRUE ");
    EXPECT_EQ(vetorMenor[1], "e sing 100 TRUE ");
    EXPECT_EQ(vetorMaior[0], "d sing 2500 TRUE ");
    EXPECT_EQ(vetorMaior[1], "e sing 2500 TRUE ");
    vetorMenor.erase(vetorMenor.begin(), vetorMenor.begin() + 2);
    vetorMaior.erase(vetorMaior.begin(), vetorMaior.begin() + 2);
    esperaPrefixo(vetorMenor, vetorMaior, "VETOR");
    EXPECT_EQ(vetorMaior[399], "y0400a  1 FALSE ");

    for (const char* secao :
         {"REGRAS de produ\xE7\xE3o:", "ORDEM dos termos:", "LEX - itens lexicais:"}) {
        esperaPrefixo(secaoEstruturas(menor.estruturas, secao),
                      secaoEstruturas(maior.estruturas, secao), secao);
    }
    const auto lex = secaoEstruturas(maior.estruturas, "LEX - itens lexicais:");
    ASSERT_EQ(lex.size(), 5000u);
    EXPECT_EQ(lex[200], "d p00201 sing sing ");
    EXPECT_EQ(lex[4999], "e p05000 sing sing ");

    // "LFG": rules and lexicon each begin with the smaller grammar's.
    esperaPrefixo(entre(menor.lfg, "", "\n" + lexicoTitulo),
                  entre(maior.lfg, "", "\n" + lexicoTitulo), "LFG rules");
    esperaPrefixo(entre(menor.lfg, lexicoTitulo, ""), entre(maior.lfg, lexicoTitulo, ""),
                  "LFG lexicon");
    EXPECT_NE(maior.lfg.find("y0400a -->      d          e     \n\n\n" + lexicoTitulo),
              std::string::npos);
    const std::string ultima =
        "\np05000: e, (i pred)=p05000\n" + std::string(17, ' ') + "(i sing)=sing\n";
    EXPECT_EQ(maior.lfg.substr(maior.lfg.size() - ultima.size()), ultima);

    // "GPSG": the rules of the term order, then the H-node rules, each in the order and with the
    // numbers of the smaller grammar first.
    const auto idMenor = regrasID(menor.gpsg);
    const auto idMaior = regrasID(maior.gpsg);
    ASSERT_EQ(idMenor.size(), 198u);
    ASSERT_EQ(idMaior.size(), 800u);
    esperaPrefixo(regrasDeH(idMenor, false), regrasDeH(idMaior, false), "ID rules");
    esperaPrefixo(regrasDeH(idMenor, true), regrasDeH(idMaior, true), "H-node rules");
    EXPECT_EQ(idMaior[399], "y0400a  -->  d  H400  ");
    EXPECT_EQ(idMaior[400], "H1  -->  e  ");
    EXPECT_EQ(idMaior[799], "H400  -->  e  ");
    EXPECT_EQ(linhasLP(maior.gpsg), std::vector<std::string>{});
    esperaPrefixo(lexicoGPSG(menor.gpsg), lexicoGPSG(maior.gpsg), "GPSG lexicon");
    const std::string fim = "\n\n<p05000,\ne,\np05000'>";
    EXPECT_EQ(maior.gpsg.substr(maior.gpsg.size() - fim.size()), fim);
}

// 66 rules fill 132 working ID rules and 132 rows of lexical heads; 300 rules make 600 SUBCAT
// numbers, and the head marks of the first 66 rules are the same in both.
TEST(escala, nucleosLexicos) {
    Reducao menor;
    Reducao maior;
    reduz(menor, nucleos(66), respostasNucleos(66, "n0066", "v0066"));
    reduz(maior, nucleos(300), respostasNucleos(300, "n0300", "v0300"));
    if (HasFatalFailure()) return;

    const auto idMenor = regrasID(menor.gpsg);
    const auto idMaior = regrasID(maior.gpsg);
    ASSERT_EQ(idMenor.size(), 132u);
    ASSERT_EQ(idMaior.size(), 600u);
    esperaPrefixo(regrasDeH(idMenor, false), regrasDeH(idMaior, false), "ID rules");
    esperaPrefixo(regrasDeH(idMenor, true), regrasDeH(idMaior, true), "H-node rules");
    EXPECT_EQ(idMaior[0], "s0001  -->  H[1]  H1  ");
    EXPECT_EQ(idMaior[299], "s0300  -->  H[599]  H300  ");
    EXPECT_EQ(idMaior[599], "H300  -->  H[600]  ");

    const std::string lexico = lexicoGPSG(maior.gpsg);
    EXPECT_NE(lexico.find("\n\n<p00599,\n[[+V],[-N],[BAR 0],[SUBCAT 599]],\np00599'>"),
              std::string::npos);
    EXPECT_NE(lexico.find("\n\n<p00600,\n[[-V],[+N],[BAR 0],[SUBCAT 600]],\np00600'>"),
              std::string::npos);
    EXPECT_NE(lexico.find("\n\n<p00201,\nv0101,\np00201'>"), std::string::npos);
}
