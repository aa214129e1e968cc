#pragma once

// The grammar of 500 rules and the suite of 1,000 items that the suite's benchmarks run, made
// the same on every run (a fixed seed).

#include <random>
#include <string>
#include <vector>

#include "parse/bateria.h"

namespace dadosBateria {

constexpr int nomes = 20;  // noun and verb classes

inline std::string palavra(const char* raiz, int classe, int k, bool plural) {
    return std::string(raiz) + std::to_string(classe) + "_" + std::to_string(k) +
           (plural ? "s" : "");
}

// 100 phrase rules and 400 lexical rules.
inline std::string gramatica500() {
    std::string g = "s --> sn(N), sv(N).\n";
    for (int i = 0; i < nomes; ++i) {
        const std::string n = "n" + std::to_string(i), v = "v" + std::to_string(i);
        g += "sn(N) --> det(N), " + n + "(N).\n";
        g += "sv(N) --> " + v + "(N).\n";
        g += "sv(N) --> " + v + "(N), sn(M).\n";
        g += "sv(N) --> " + v + "(N), sn(M), sp.\n";
    }
    for (int i = 0; i < 16; ++i) g += "sn(N) --> det(N), a(N), n" + std::to_string(i) + "(N).\n";
    g += "sn(N) --> sn(N), sp.\n";
    g += "sv(N) --> sv(N), sp.\n";
    g += "sp --> p, sn(M).\n";
    g += "det(sing) --> [o].\ndet(plur) --> [os].\n";
    for (int k = 0; k < 18; ++k) g += "p --> [p" + std::to_string(k) + "].\n";
    for (int k = 0; k < 10; ++k) {
        g += "a(sing) --> [" + palavra("a", 0, k, false) + "].\n";
        g += "a(plur) --> [" + palavra("a", 0, k, true) + "].\n";
    }
    for (int i = 0; i < nomes; ++i)
        for (int k = 0; k < 5; ++k) {
            g += "n" + std::to_string(i) + "(sing) --> [" + palavra("n", i, k, false) + "].\n";
            g += "n" + std::to_string(i) + "(plur) --> [" + palavra("n", i, k, true) + "].\n";
        }
    for (int i = 0; i < nomes; ++i)
        for (int k = 0; k < 4; ++k) {
            g += "v" + std::to_string(i) + "(sing) --> [" + palavra("v", i, k, false) + "].\n";
            g += "v" + std::to_string(i) + "(plur) --> [" + palavra("v", i, k, true) + "].\n";
        }
    return g;
}

// 1,000 items of 2 to 11 words: subject, verb, an object and prepositional phrases now and then;
// about one in five breaks the agreement and is written "* ...", one in three of the others
// carries its count.
inline std::string bateria1000(const Analisador& analisador) {
    std::mt19937 sorteio(20261226);
    auto sorteia = [&](int n) { return static_cast<int>(sorteio() % n); };
    auto sn = [&](bool plural, std::vector<std::string>& f) {
        f.push_back(plural ? "os" : "o");
        if (sorteia(4) == 0) f.push_back(palavra("a", 0, sorteia(10), plural));
        f.push_back(palavra("n", sorteia(16), sorteia(5), plural));
    };
    std::string texto = "% 1000 itens\n";
    for (int k = 0; k < 1000; ++k) {
        std::vector<std::string> f;
        const bool plural = sorteia(2) == 0;
        const bool quebra = sorteia(5) == 0;
        sn(plural, f);
        f.push_back(palavra("v", sorteia(nomes), sorteia(4), quebra ? !plural : plural));
        if (sorteia(2) == 0) sn(sorteia(2) == 0, f);
        if (sorteia(3) == 0) {
            f.push_back("p" + std::to_string(sorteia(18)));
            sn(sorteia(2) == 0, f);
        }
        if (quebra)
            texto += "* " + juntaPalavras(f) + "\n";
        else if (sorteia(3) == 0)
            texto += itemDaFrase(f, Analise(analisador, f).contagem()) + "\n";
        else
            texto += juntaPalavras(f) + "\n";
    }
    return texto;
}

}  // namespace dadosBateria
