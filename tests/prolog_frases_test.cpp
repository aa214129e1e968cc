// Counts and the order of the trees checked against SWI-Prolog's phrase/2, which is what a DCG
// means: random small grammars
// with agreement arguments, shared and anonymous variables, duplicate rules and empty words, made
// so that Prolog's depth-first search terminates (no left recursion, even through a nullable
// prefix), and each sentence counted by both. Skipped where swipl is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/prolog.h"
#include "apoio/roteiro.h"
#include "parse/analise.h"

namespace {

struct Gerada {
    std::string texto;
    // The same rules, each category given a first argument that builds its derivation,
    // t(RULE, [DAUGHTER, ...]), rules numbered from 1 in file order.
    std::string comArvore;
    std::vector<std::string> palavras;
    int aridadeInicial = 0;
    // Every category declared, so that one with no rule fails, where Prolog would raise an
    // existence error; left out when the grammar is to keep them undefined.
    std::string dinamicas;
};

// Phrase categories p0..p3 (p0 the start), lexical l0..l3; a phrase rule's first daughter is a
// later phrase category or a lexical one, and a nullable lexical daughter is followed by the
// same kind of daughter, so no category can call itself before consuming a word.
// With devolve, words are pushed back too: c reads a word and pushes back z, r reads z, and
// k(W) looks at the next word W, pushing it back, each a daughter alone or in a pair that reads
// what was pushed (c, r; k(X), a lexical category). Each word read of the sentence still brings
// the search nearer its end, so Prolog's search ends.
// With clausulas, some lexical categories are written as the clauses of their predicates,
// l0(ARGS, [u|S], S)., which the rules call as nonterminals.
// With indefinidas, the categories are not declared: one with no rule is an existence error
// where Prolog's search calls it.
Gerada gera(std::mt19937& sorteio, bool devolve = false, bool clausulas = false,
            bool indefinidas = false) {
    auto ate = [&](int n) { return static_cast<int>(sorteio() % static_cast<unsigned>(n)); };
    const int nfrase = 4, nlex = 4;
    const int cC = nfrase + nlex, cR = cC + 1, cK = cC + 2;
    std::vector<int> aridade(nfrase + nlex + (devolve ? 3 : 0));
    for (int& a : aridade) a = ate(3);
    if (devolve) aridade[cK] = 0;  // k's argument is the word it looks at, written apart
    auto nome = [&](int c) {
        if (c >= cC) return std::string(c == cC ? "c" : c == cR ? "r" : "k");
        return c < nfrase ? "p" + std::to_string(c) : "l" + std::to_string(c - nfrase);
    };
    const std::vector<std::string> constantes = {"a", "b"};
    const std::vector<std::string> variaveis = {"X", "Y", "_"};
    auto argumento = [&]() -> std::string {
        return ate(2) == 0 ? constantes[ate(2)] : variaveis[ate(3)];
    };
    // A term, as written and with the tree variable arvore first.
    auto termo = [&](int c, const std::string& arvore) {
        std::string args;
        for (int k = 0; k < aridade[c]; ++k) args += (k > 0 ? "," : "") + argumento();
        const std::string t = aridade[c] == 0 ? nome(c) : nome(c) + "(" + args + ")";
        return std::make_pair(t, nome(c) + "(" + arvore + (args.empty() ? "" : "," + args) + ")");
    };
    int numero = 0;
    auto regraComArvore = [&](const std::string& cabeca, const std::string& corpo,
                              const std::vector<std::string>& filhas) {
        std::string lista;
        for (size_t k = 0; k < filhas.size(); ++k) lista += (k > 0 ? "," : "") + filhas[k];
        return cabeca + " --> " + corpo + ", {T = t(" + std::to_string(++numero) + ", [" + lista +
               "])}.\n";
    };
    // The last lexical category may derive the empty word; known before any rule is written.
    std::vector<char> vazia(nlex, 0);
    vazia[nlex - 1] = ate(2) == 0;
    Gerada g;
    g.palavras = {"u", "v", "w"};
    g.aridadeInicial = aridade[0];
    // Ours as well, after every rule, which keep their numbers.
    std::string dinamicasTexto;
    for (int c = 0; c < static_cast<int>(aridade.size()) && !indefinidas; ++c) {
        const int propria = aridade[c] + (c == cK ? 1 : 0);
        g.dinamicas += ":- dynamic " + nome(c) + "/" + std::to_string(propria + 3) + ".\n";
        dinamicasTexto += ":- dynamic " + nome(c) + "/" + std::to_string(propria + 2) + ".\n";
    }
    std::string texto, comArvore;
    for (int c = 0; c < nfrase; ++c) {
        for (int r = 0, regras = 1 + ate(3); r < regras; ++r) {
            const auto [cabeca, cabecaComArvore] = termo(c, "T");
            std::string regra = cabeca + " --> ", corpo;
            std::vector<std::string> arvores;
            const int filhas = 1 + ate(3);
            bool borda = true;  // still at the left edge: nothing consumed for sure
            for (int f = 0; f < filhas; ++f) {
                int d;
                if (borda) {
                    const int escolhas = (nfrase - c - 1) + nlex;
                    d = ate(escolhas);
                    d = d < nfrase - c - 1 ? c + 1 + d : nfrase + (d - (nfrase - c - 1));
                } else {
                    d = ate(nfrase + nlex);
                }
                // The pushing daughters, in place of the one drawn.
                std::vector<std::pair<int, std::string>> daqui{{d, ""}};
                if (devolve) {
                    switch (ate(12)) {
                        case 0:
                            daqui = {{cC, ""}, {cR, ""}};
                            break;
                        case 1:
                            daqui = {{cK, "X"}, {nfrase + ate(nlex - 1), ""}};
                            break;
                        case 2:
                            daqui = {{cC, ""}};
                            break;
                        case 3:
                            daqui = {{cR, ""}};
                            break;
                        default:
                            break;
                    }
                }
                for (auto [e, olhada] : daqui) {
                    // After a phrase daughter the edge is kept: it may derive the empty word.
                    if (e >= nfrase && (e >= cC || !vazia[e - nfrase])) borda = false;
                    arvores.push_back("T" + std::to_string(arvores.size()));
                    auto [filha, filhaComArvore] = termo(e, arvores.back());
                    if (e == cK) {
                        filha = "k(" + olhada + ")";
                        filhaComArvore = "k(" + arvores.back() + "," + olhada + ")";
                    }
                    regra += (regra.ends_with("--> ") ? "" : ", ") + filha;
                    corpo += (corpo.empty() ? "" : ", ") + filhaComArvore;
                }
            }
            texto += regra + ".\n";
            comArvore += regraComArvore(cabecaComArvore, corpo, arvores);
            if (ate(5) == 0) {  // written twice: two parses
                texto += regra + ".\n";
                comArvore += regraComArvore(cabecaComArvore, corpo, arvores);
            }
        }
    }
    // A term with the two lists as its last arguments.
    auto comListas = [](const std::string& t, const std::string& listas) {
        return t.ends_with(")") ? t.substr(0, t.size() - 1) + ", " + listas + ")"
                                : t + "(" + listas + ")";
    };
    std::string clausulasTexto, clausulasArvore;  // after every rule, which keep their numbers
    for (int l = 0; l < nlex; ++l) {
        const bool comoClausulas = clausulas && ate(2) == 0;
        for (const std::string& w : g.palavras)
            if (ate(2) == 0) {
                const auto [t, tComArvore] = termo(nfrase + l, "T");
                if (comoClausulas) {
                    // The tree a node written as clauses has: no rule, its word a leaf.
                    clausulasTexto += comListas(t, "[" + w + "|S], S") + ".\n";
                    clausulasArvore +=
                        comListas(tComArvore, "[" + w + "|S], S") + " :- T = t(0, [t(0, [])]).\n";
                    continue;
                }
                texto += t + " --> [" + w + "].\n";
                comArvore += regraComArvore(tComArvore, "[" + w + "]", {});
            }
        if (vazia[l]) {
            const auto [t, tComArvore] = termo(nfrase + l, "T");
            if (comoClausulas) {
                clausulasTexto += comListas(t, "S, S") + ".\n";
                clausulasArvore += comListas(tComArvore, "S, S") + " :- T = t(0, []).\n";
                continue;
            }
            texto += t + " --> [].\n";
            comArvore += regraComArvore(tComArvore, "[]", {});
        }
    }
    if (devolve) {
        for (const std::string& w : g.palavras)
            if (ate(2) == 0) {
                const auto [t, tComArvore] = termo(cC, "T");
                texto += t + ", [z] --> [" + w + "].\n";
                comArvore += regraComArvore(tComArvore + ", [z]", "[" + w + "]", {});
            }
        const auto [t, tComArvore] = termo(cR, "T");
        texto += t + " --> [z].\n";
        comArvore += regraComArvore(tComArvore, "[z]", {});
        texto += "k(W), [W] --> [W].\n";
        comArvore += regraComArvore("k(T,W), [W]", "[W]", {});
    }
    g.texto = texto + clausulasTexto + dinamicasTexto;
    g.comArvore = comArvore + clausulasArvore;
    return g;
}

// A tree as the grammar with trees builds it: t(RULE,[DAUGHTER,...]).
std::string derivacao(const Arvore& arvore, int32_t no) {
    const NoArvore& n = arvore.nos[no];
    std::string texto = "t(" + std::to_string(n.regra) + ",[";
    for (size_t k = 0; k < n.filhos.size(); ++k)
        texto += (k > 0 ? "," : "") + derivacao(arvore, n.filhos[k]);
    return texto + "])";
}

struct Totais {
    int comparadas = 0, comAnalise = 0, ambiguas = 0;
    int comDevolucao = 0;  // sentences with a tree that uses a rule with pushback
    int comErro = 0;       // sentences where Prolog raised an existence error
};

// The numbers of the rules with pushback, as t(N, ...) names them: one rule a line.
std::vector<std::string> comDevolucao(const std::string& texto) {
    std::vector<std::string> numeros;
    std::istringstream linhas(texto);
    int n = 0;
    for (std::string linha; std::getline(linhas, linha);)
        if (++n > 0 && linha.find("], ") == std::string::npos &&
            linha.find(", [") < linha.find("-->"))
            numeros.push_back("t(" + std::to_string(n) + ",");
    return numeros;
}

// Each sentence of frases counted and its first trees listed by swipl's phrase/2 over the
// grammar with trees, and by ours over the grammar as written: the counts and the trees equal.
void comparaComPhrase(const Gerada& g, const std::vector<std::vector<std::string>>& frases,
                      const PastaTemporaria& pasta, Totais& totais) {
    std::string programa = ":- style_check(-singleton).\n:- style_check(-discontiguous).\n" +
                           g.dinamicas + g.comArvore +
                           "conta(W) :- catch(conta1(W), error(existence_error(procedure, _), _),\n"
                           "    (write(erro), nl, write('F'), nl)).\n"
                           "conta1(W) :- G = p0(T";
    for (int a = 0; a < g.aridadeInicial; ++a) programa += ",_";
    programa +=
        "), aggregate_all(count, phrase(G, W), N), write(N), nl,\n"
        "    forall(limit(30, phrase(G, W)), (write(T), nl)), write('F'), nl.\n"
        "main :- forall(member(W, [";
    for (size_t k = 0; k < frases.size(); ++k) {
        programa += k > 0 ? ",[" : "[";
        for (size_t w = 0; w < frases[k].size(); ++w) programa += (w > 0 ? "," : "") + frases[k][w];
        programa += "]";
    }
    programa += "]), conta(W)).\n";
    escreveArquivo(pasta / "g.pl", programa);
    const std::string comando = "swipl -q -g main -t halt " + pasta / "g.pl" + " 2>&1";
    const std::optional<std::string> lida = saidaDe(comando);
    ASSERT_TRUE(lida.has_value());
    const std::string& saida = *lida;

    SCOPED_TRACE(g.texto);
    DialogosRoteiro d;
    std::optional<GramaticaFrases> carregada = carregaGramaticaDeBytes(g.texto, "g.pl", d);
    ASSERT_TRUE(carregada.has_value());
    Analisador analisador(*carregada);
    std::istringstream linhas(saida);
    for (const std::vector<std::string>& f : frases) {
        std::string esperado;
        ASSERT_TRUE(std::getline(linhas, esperado)) << saida;
        Analise analise(analisador, f);
        std::string frase;
        for (const std::string& w : f) frase += w + " ";
        SCOPED_TRACE(frase);
        if (esperado == "erro") {
            EXPECT_NE(analise.erro().find("procedimento desconhecido"), std::string::npos)
                << analise.erro();
            EXPECT_FALSE(analise.temAnalise());
            std::string linha;
            EXPECT_TRUE(std::getline(linhas, linha) && linha == "F");
            Arvore arvore;
            EXPECT_FALSE(analise.arvores().proxima(arvore));
            ++totais.comparadas;
            ++totais.comErro;
            continue;
        }
        EXPECT_EQ(analise.erro(), "");
        EXPECT_EQ(escreveContagem(analise.contagem()), esperado);
        // The cursor gives every parse, the first ones in the order phrase/2 finds them.
        std::vector<std::string> deProlog;
        for (std::string linha; std::getline(linhas, linha) && linha != "F";)
            deProlog.push_back(linha);
        CursorArvores cursor = analise.arvores();
        Arvore arvore;
        long long arvores = 0;
        std::vector<std::string> nossas;
        while (cursor.proxima(arvore))
            if (++arvores <= 30) nossas.push_back(derivacao(arvore, 0));
        EXPECT_EQ(std::to_string(arvores), esperado);
        EXPECT_EQ(nossas, deProlog);
        ++totais.comparadas;
        const std::vector<std::string> devolvem = comDevolucao(g.texto);
        if (std::any_of(nossas.begin(), nossas.end(), [&](const std::string& a) {
                return std::any_of(devolvem.begin(), devolvem.end(), [&](const std::string& t) {
                    return a.find(t) != std::string::npos;
                });
            }))
            ++totais.comDevolucao;
        if (esperado != "0") ++totais.comAnalise;
        if (esperado.size() > 1 || esperado > "1") ++totais.ambiguas;
    }
}

std::vector<std::vector<std::string>> frasesDe(const Gerada& g, std::mt19937& sorteio) {
    std::vector<std::vector<std::string>> frases = {{}};
    for (int tamanho = 1; tamanho <= 4; ++tamanho)
        for (int k = 0; k < 4; ++k) {
            std::vector<std::string> f;
            for (int w = 0; w < tamanho; ++w) f.push_back(g.palavras[sorteio() % 3]);
            frases.push_back(f);
        }
    return frases;
}

// So many random grammars from semente, each against phrase/2 on its sentences.
Totais julga(uint32_t semente, int gramaticas, bool devolve, bool clausulas,
             bool indefinidas = false) {
    std::mt19937 sorteio(semente);
    PastaTemporaria pasta;
    Totais totais;
    for (int n = 0; n < gramaticas; ++n) {
        const Gerada g = gera(sorteio, devolve, clausulas, indefinidas);
        comparaComPhrase(g, frasesDe(g, sorteio), pasta, totais);
    }
    return totais;
}

}  // namespace

TEST(prologFrases, contagensEOrdemComoPhrase) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    const Totais totais = julga(20261222, 40, false, false);
    EXPECT_EQ(totais.comparadas, 40 * 17);
    // The generator must give sentences with parses, and ambiguous ones, for the test to bite.
    EXPECT_GT(totais.comAnalise, totais.comparadas / 10);
    EXPECT_GT(totais.ambiguas, totais.comparadas / 20);
}

// Words pushed back (H, PB --> B): a contraction's word that the sentence does not have, and a
// word read and pushed back to look ahead, inside phrase rules, in pairs and across categories.
TEST(prologFrases, devolucaoComoPhrase) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    const Totais totais = julga(20261226, 100, true, false);
    EXPECT_EQ(totais.comparadas, 100 * 17);
    EXPECT_GT(totais.comAnalise, totais.comparadas / 20);
    EXPECT_GT(totais.ambiguas, totais.comparadas / 50);
    // And the trees must use the rules that push back.
    EXPECT_GT(totais.comDevolucao, 25);
}

// Nonterminals written as clauses (l0(a, [u|S], S).) beside the rules that call them.
TEST(prologFrases, naoTerminaisEmClausulasComoPhrase) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    const Totais totais = julga(20261227, 60, false, true);
    EXPECT_EQ(totais.comparadas, 60 * 17);
    EXPECT_GT(totais.comAnalise, totais.comparadas / 10);
    EXPECT_GT(totais.ambiguas, totais.comparadas / 20);
}

// A category with neither rules nor clauses, undeclared: Prolog raises an existence error once
// its search calls it, even where the sentence has parses or the call's rule cannot finish;
// where the search never gets there, the counts are Prolog's.
TEST(prologFrases, naoTerminalIndefinidoComoPhrase) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    const Totais totais = julga(20261228, 60, false, false, true);
    EXPECT_EQ(totais.comparadas, 60 * 17);
    EXPECT_GT(totais.comErro, totais.comparadas / 20);
    EXPECT_GT(totais.comAnalise, totais.comparadas / 20);
}

// Past a few dozen trees the count is made over the forest, not by listing them: a nonterminal
// written as clauses counted there too, each of its solutions where the words it leaves begin.
TEST(prologFrases, naoTerminalEmClausulasNaContagem) {
    if (!temSwipl()) GTEST_SKIP() << "swipl not installed";
    const std::string texto =
        "s --> x, s.\ns --> [].\nx --> l.\nx --> l, l.\nx --> dois.\n"
        "l([a|S], S).\nl([b|S], S).\ndois([a, b|S], S).\n";
    PastaTemporaria pasta;
    std::vector<std::vector<std::string>> frases;
    std::string lista;
    for (int n = 1; n <= 18; ++n) {
        std::vector<std::string> f;
        for (int k = 0; k < n; ++k) f.push_back(k % 2 == 0 ? "a" : "b");
        frases.push_back(f);
        std::string escrita;
        for (const std::string& w : f) escrita += (escrita.empty() ? "" : ",") + w;
        lista += (lista.empty() ? "[" : ",[") + escrita + "]";
    }
    escreveArquivo(pasta / "g.pl", texto + "main :- forall(member(W, [" + lista +
                                       "]), (aggregate_all(count, phrase(s, W), N), "
                                       "write(N), nl)).\n");
    const std::optional<std::string> saida =
        saidaDe("swipl -q -g main -t halt " + pasta / "g.pl" + " 2>&1");
    ASSERT_TRUE(saida.has_value());
    DialogosRoteiro d;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(texto, "g.pl", d);
    ASSERT_TRUE(g.has_value());
    Analisador analisador(*g);
    std::istringstream linhas(*saida);
    for (const std::vector<std::string>& f : frases) {
        std::string esperado;
        ASSERT_TRUE(std::getline(linhas, esperado));
        SCOPED_TRACE(std::to_string(f.size()) + " palavras");
        EXPECT_EQ(escreveContagem(Analise(analisador, f).contagem()), esperado);
    }
    // The last ones must be past the listing for the count over the forest to be tried.
    EXPECT_GT(std::stoll(std::string(*saida).substr(saida->rfind('\n', saida->size() - 2) + 1)),
              1000);
}

// A nonterminal written as clauses on a long sentence: its ends are asked of its goal, so the
// chart does not span every pair of positions with it; one whose goal raises there may end
// anywhere, and the chart stops taking it so past a bound, with the sentence's error.
TEST(prologFrases, naoTerminalEmClausulasNumaFraseLonga) {
    const std::vector<std::string> frase(20000, "a");
    const struct {
        const char* texto;
        const char* contagem;
        bool erro;
    } casos[] = {
        {"s --> x, s.\ns --> [].\nx --> l.\nl([a|S], S).\n", "1", false},
        {"s --> x, s.\ns --> [].\nx --> l.\nl(S0, S) :- atom_length(S0, _), S0 = S.\n", "0", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        DialogosRoteiro d;
        std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(c.texto, "g.pl", d);
        ASSERT_TRUE(g.has_value());
        Analisador analisador(*g);
        const Analise analise(analisador, frase);
        EXPECT_EQ(escreveContagem(analise.contagem()), c.contagem);
        EXPECT_EQ(analise.erro().find("longa demais") != std::string::npos, c.erro)
            << analise.erro();
    }
}
