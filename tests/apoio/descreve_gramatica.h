/*
 * Turns a loaded grammar into one text, built from the bottom up: a position goes into a term, and
 * terms go into rules. Two grammars are then compared as strings. Lists are written in stored
 * order, so the same rules or words in another order count as a difference. Name lookups are run
 * as well as the tables printed, so an index out of step with its table shows up too.
 */
#pragma once

#include <sstream>
#include <string>

#include "parse/gramatica_frases.h"
#include "parse/regras_prolog.h"

// Every field of a grammar loaded for sentences that the parser, the messages and the views
// read, written out so that two loadings are compared and a difference shows where it is.

inline std::string descrevePosicao(const Posicao& p) {
    return std::to_string(p.linha) + ":" + std::to_string(p.coluna) + "@" +
           std::to_string(p.deslocamento);
}

inline std::string descreveTermo(const TermoFrases& t) {
    std::string s = std::to_string(t.categoria) + "@" + descrevePosicao(t.onde) + "(";
    for (Argumento a : t.argumentos) s += std::to_string(a) + ",";
    return s + ")";
}

inline std::string descreveGramatica(const GramaticaFrases& g) {
    std::ostringstream s;
    s << "arquivo " << g.arquivo << "\ninicial " << g.inicial << " curinga " << g.curinga
      << " doArquivo " << g.regrasDoArquivo << " prolog " << (g.prolog != nullptr) << "\n";
    // The name and arity are looked up again after "indice", which should print k itself.
    // auxiliares needs an entry for each category, as at() throws when one is missing.
    for (size_t k = 0; k < g.categorias.size(); ++k)
        s << "c" << k << " " << g.categorias[k].nome << "/" << g.categorias[k].aridade << " aux "
          << static_cast<int>(g.auxiliares.at(k)) << " indice "
          << g.categoria(g.categorias[k].nome, g.categorias[k].aridade) << "\n";
    for (size_t k = 0; k < g.palavras.size(); ++k)
        s << "w" << k << " " << g.palavras[k] << " " << g.palavra(g.palavras[k]) << "\n";
    for (size_t k = 0; k < g.constantes.size(); ++k)
        s << "k" << k << " " << g.constantes[k] << " " << g.constante(g.constantes[k]) << "\n";
    // By reference, not by copy: the position of the rule is worked out below from its address
    // inside g.regras.
    for (const RegraFrases& r : g.regras) {
        s << "r " << descrevePosicao(r.cabeca.onde) << " " << descreveTermo(r.cabeca)
          << (r.lexical ? " lex " : " ") << r.palavra << " [";
        for (const TermoFrases& f : r.filhos) s << descreveTermo(f) << " ";
        s << "] vars";
        for (const std::string& v : r.variaveis) s << " " << v;
        const size_t k = static_cast<size_t>(&r - g.regras.data());
        // g.prolog may be null, and then the form is left empty. When it is set, its regras run
        // parallel to g.regras and are read with the same k.
        s << " texto {" << g.textoDaRegra(r) << "} forma {"
          << (g.prolog ? g.prolog->regras[k].forma : std::string()) << "}\n";
    }
    // Only the number of abertas is written, so two grammars that differ just in their contents
    // give the same text here.
    s << "abertas " << g.abertas.size() << "\ntexto {" << g.texto << "}\n";
    return s.str();
}
