// calvisto check: the grammar checked as a compiler would.

#include <memory>

#include "check/verificacao.h"
#include "cli/comum.h"

namespace {

const std::string ajudaCheck =
    "\n"
    "Verifica a gramática como um compilador: filhos sem regra, categorias que a inicial não\n"
    "alcança ou que não derivam frase, argumentos que nunca unificam, ciclos de regras\n"
    "unárias ou vazias, recursão à esquerda, regras repetidas, variáveis que ocorrem uma só\n"
    "vez e a falha de ECPO da redução em GPSG. Uma linha por achado, em ordem de posição:\n"
    "GRAMATICA:LINHA:COLUNA: aviso: TEXTO (erro: para as falhas da leitura, primeiro).\n"
    "\n"
    "  --start CAT[/N]      a categoria inicial (padrão: a cabeça da primeira regra)\n"
    "\n"
    "Saída: 0 sem achados; 1 algum achado; 2 erro de uso; 3 erro de arquivo.\n";

Acao registraCheck(CLI::App& app) {
    auto o = std::make_shared<OpcoesVerificacao>();
    app.add_option("gramatica", o->gramatica);
    opcao(app, "--start", o->inicio);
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
