// calvisto check: the grammar checked as a compiler would.

#include "cli/check.h"

#include <memory>

#include "check/verificacao.h"
#include "cli/comum.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"

// Converts what the checker takes and keeps opcoes' own spelling for what is printed. One finding,
// even a mere aviso, already makes the status 1.
int executaVerificacao(const OpcoesVerificacao& opcoes, std::ostream& saida, std::ostream& erros) {
    std::string bytes = bytesDoArquivo(opcoes.gramatica);

    // The names come from a terminal, in UTF-8; the grammar's texts are Windows-1252.
    bool inicioValido = true;
    const std::vector<Achado> achados = verificaTexto(std::move(bytes), deFora(opcoes.gramatica),
                                                      deFora(opcoes.inicio), inicioValido);
    // Must come before the loop and the final return: with a refused start category the rest was
    // not checked, so achados says nothing about the grammar.
    if (!inicioValido) {
        // In parse's words.
        erros << "calvisto: a categoria inicial " << opcoes.inicio
              << " não está na gramática (CAT ou CAT/N)\n";
        return 2;
    }
    // texto is Windows-1252 and is converted; descricao is UTF-8 already and goes out as it is,
    // since a second conversion would garble it.
    for (const Achado& a : achados)
        saida << opcoes.gramatica << ':' << a.onde.linha << ':' << a.onde.coluna << ": "
              << (a.erro ? "erro: " : "aviso: ") << paraUtf8(a.texto)
              << (a.descricao.empty() ? std::string() : " (" + a.descricao + ")") << '\n';
    return achados.empty() ? 0 : 1;
}

namespace {

// Lives at namespace scope because subcomandoCheck hands out its c_str(), which must outlast that
// call.
const std::string ajudaCheck =
    "\n"
    "Verifica a gramática como um compilador: filhos sem regra, categorias que a inicial não\n"
    "alcança ou que não derivam frase, argumentos que nunca unificam, ciclos de regras\n"
    "unárias ou vazias, recursão à esquerda, regras repetidas, variáveis que ocorrem uma só\n"
    "vez (como o SWI-Prolog as aponta, em toda cláusula), predicados chamados em {} que o\n"
    "arquivo não define, textos que nunca casam com uma palavra, diretivas ignoradas, ! e ->\n"
    "(que dependem da ordem de busca do Prolog) e a falha de ECPO da redução em GPSG. Uma\n"
    "linha por achado, em ordem de posição:\n"
    "GRAMATICA:LINHA:COLUNA: aviso: TEXTO (erro: para as falhas da leitura, primeiro).\n"
    "\n"
    "  --start CAT[/N]      a categoria inicial (padrão: a cabeça da primeira regra)\n"
    "\n"
    "Saída: 0 sem achados; 1 algum achado; 2 erro de uso; 3 erro de arquivo.\n";

// The parser writes into the options after this function has returned, so they sit in a shared_ptr
// that the returned action also holds.
Acao registraCheck(CLI::App& app) {
    auto o = std::make_shared<OpcoesVerificacao>();
    app.add_option("gramatica", o->gramatica);
    opcao(app, "--start", o->inicio);
    // gramatica is not marked as required, so its absence shows only here, as ErroUso thrown
    // outside comFrases, which would not catch it either.
    return [o](Terminal& t) {
        if (o->gramatica.empty()) throw ErroUso("falta a gramática");
        return comFrases(t, o->gramatica,
                         [&](Dialogos&) { return executaVerificacao(*o, t.saida, t.erros); });
    };
}

}  // namespace

Subcomando subcomandoCheck() {
    return {"check", "calvisto check GRAMATICA [--start CAT[/N]]\n", ajudaCheck.c_str(),
            registraCheck};
}
