/*
 * Turns a sentence that was not accepted into Portuguese lines saying why. motivos tries three
 * explanations in order and returns at the first that has something to say: words outside the
 * lexicon, arguments that clash where the chart did join two parts, and what was expected after
 * the words up to chart.alcance. The clash is sought from the chart's root downwards, through
 * nodes whose tables are empty, and conflito words it. The last explanation reads the chart only
 * once completaSemFiltro has run on it.
 */
#include "parse/motivos.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <unordered_set>

namespace {

// A term as the rule holds it under the slots' values: sn(sing,_1), variables numbered within
// the term alone.
std::string escreve(const GramaticaFrases& g, int32_t categoria,
                    const std::vector<int32_t>& valores) {
    std::string texto = g.categorias[categoria].nome;
    if (valores.empty()) return texto;
    std::vector<int32_t> vistas;
    texto += '(';
    for (size_t k = 0; k < valores.size(); ++k) {
        if (k > 0) texto += ',';
        const int32_t v = valores[k];
        if (v >= 0) {
            texto += g.constantes[v];
            continue;
        }
        // A negative value is an unbound variable, and equal negatives are the same one, numbered
        // by first appearance: the values -4, 7, -4 give "(_1,c,_1)", c being the text of constant
        // 7.
        auto achada = std::find(vistas.begin(), vistas.end(), v);
        if (achada == vistas.end()) {
            vistas.push_back(v);
            achada = vistas.end() - 1;
        }
        texto += "_" + std::to_string(achada - vistas.begin() + 1);
    }
    return texto + ')';
}

// The arguments as the rule sees them: constants stay and each slot gives way to its value in
// estado. With estado {5, -2}, the arguments -1, 3, -2 become 5, 3, -2.
std::vector<int32_t> sob(const TermoFrases& termo, const Padrao& estado) {
    std::vector<int32_t> valores;
    for (Argumento a : termo.argumentos) valores.push_back(ehSlot(a) ? estado[slotDe(a)] : a);
    return valores;
}

// textoDaRegra includes the closing ".", which would cut the message in two where the rule is
// quoted inside it.
std::string semPonto(const std::string& texto) {
    return !texto.empty() && texto.back() == '.' ? texto.substr(0, texto.size() - 1) : texto;
}

// The words an item covers, counted from 1: "palavra 3", "palavras 1–2" (an en dash).
std::string palavras(const NoItem& item) {
    // origem and fim are positions between words, so the item covers words origem + 1 to fim: 2
    // and 3 give "palavra 3".
    if (item.fim - item.origem == 1) return "palavra " + std::to_string(item.fim);
    return "palavras " + std::to_string(item.origem + 1) + cp1252("–").str() +
           std::to_string(item.fim);
}

// The clash inside an item whose earlier daughters and whose last daughter each have
// derivations, though no pair of them unifies.
std::string conflito(const GramaticaFrases& g, const NoItem& item, const Padrao& estado,
                     const Padrao& obtido) {
    const RegraFrases& regra = g.regras[item.regra];
    const TermoFrases& filho = regra.filhos[item.ponto - 1];
    size_t p = 0;
    Padrao resultado;
    // Tries the first argument, then the first two, and so on: the first prefix to fail ends in
    // the argument to blame. With N free, x(N,N) against x(sing,plur) passes with one and fails
    // with two, so the message says "argumento 2".
    for (; p < filho.argumentos.size(); ++p) {
        TermoFrases parte = filho;
        parte.argumentos.resize(p + 1);
        Padrao obtidoParte(obtido.begin(), obtido.begin() + p + 1);
        if (!unifica(estado, parte, obtidoParte, resultado)) break;
    }
    // No prefix failed, so p is one past the end and goes back to the first argument before it
    // serves as an index.
    if (p == filho.argumentos.size()) p = 0;
    // The value on the rule's side came from the first earlier daughter that shares the
    // variable, when there is one.
    std::string esquerda = escreve(g, filho.categoria, sob(filho, estado));
    // Where the rule has a constant here, no earlier daughter gave the value, and the left side
    // stays this daughter under estado.
    const Argumento a = filho.argumentos[p];
    if (ehSlot(a)) {
        for (int32_t e = 0; e + 1 < item.ponto; ++e) {
            const TermoFrases& antes = regra.filhos[e];
            if (std::find(antes.argumentos.begin(), antes.argumentos.end(), a) !=
                antes.argumentos.end()) {
                esquerda = escreve(g, antes.categoria, sob(antes, estado));
                break;
            }
        }
    }
    return g.arquivo + ":" + std::to_string(regra.cabeca.onde.linha) + ": em " +
           semPonto(g.textoDaRegra(regra)) + ": " + esquerda + " e " +
           escreve(g, filho.categoria, obtido) + cp1252(" não unificam (argumento ").str() +
           std::to_string(p + 1) + ", " + palavras(item) + ")";
}

}  // namespace

std::vector<std::string> motivos(Chart& chart, const Tabelas& tabelas,
                                 const std::vector<std::string>& palavras) {
    const GramaticaFrases& g = *chart.preparada.gramatica;
    std::vector<std::string> linhas;
    for (size_t k = 0; k < chart.palavras.size(); ++k)
        if (chart.palavras[k] < 0)
            linhas.push_back("palavra " + std::to_string(k + 1) + ", \"" + palavras[k] +
                             cp1252("\", não está no léxico").str());
    if (!linhas.empty() || chart.preparada.inicial < 0) return linhas;

    if (chart.raiz >= 0) {
        // Symbols and items share one numbering for the walk: below nsimb a symbol, from nsimb on
        // an item. vistos lets each be pushed once, so shared nodes or cycles cannot repeat work.
        const auto nsimb = static_cast<int32_t>(chart.simbolos.size());
        std::vector<int32_t> pilha{chart.raiz};
        std::unordered_set<int32_t> vistos{chart.raiz};
        auto visita = [&](int32_t v) {
            if (vistos.insert(v).second) pilha.push_back(v);
        };
        while (!pilha.empty()) {
            const int32_t v = pilha.back();
            pilha.pop_back();
            if (v < nsimb) {
                // Pushed in reverse, so the first rule is looked into first.
                const auto& itens = chart.simbolos[v].itens;
                for (size_t k = itens.size(); k-- > 0;)
                    if (tabelas.doItem(itens[k]).empty()) visita(nsimb + itens[k]);
                continue;
            }
            const NoItem& item = chart.itens[v - nsimb];
            for (const Alternativa& alt : item.alternativas) {
                // An empty half is followed down, the earlier daughters first. When both halves
                // have entries, the joining itself failed, and the first entry of each is enough
                // to show it.
                const Tabelas::Tabela ta = tabelas.doItem(alt.anterior);
                const Tabelas::Tabela tb = tabelas.doSimbolo(alt.simbolo);
                if (ta.empty()) {
                    visita(nsimb + alt.anterior);
                } else if (tb.empty()) {
                    visita(alt.simbolo);
                } else {
                    linhas.push_back(conflito(g, item, ta[0].padrao, tb[0].padrao));
                    return linhas;
                }
            }
        }
    }

    // Reached when there is no root or the walk met no clash. alcance and itensEm must be read
    // after this call.
    chart.completaSemFiltro();
    const int32_t k = chart.alcance;
    std::vector<std::string> esperadas;
    for (int32_t x : chart.itensEm(k)) {
        const NoItem& item = chart.itens[x];
        const RegraFrases& regra = g.regras[item.regra];
        // Only rules already begun and not yet finished tell what comes next: the daughter at
        // ponto.
        if (item.ponto == 0 || item.ponto >= static_cast<int32_t>(regra.filhos.size())) continue;
        const TermoFrases& filho = regra.filhos[item.ponto];
        std::string texto;
        if (g.ehAuxiliar(filho.categoria)) {
            // The skeleton's own categories: a word of a body is said as the word, a goal's
            // place or an alternative not at all.
            const std::string& nome = g.categorias[filho.categoria].nome;
            // "[_]" stands for any word and "[casa]" is written as "casa" in quotes, while "[]",
            // "[?]" and names without a bracket are left out.
            if (nome == "[_]")
                texto = "uma palavra";
            else if (nome.size() > 2 && nome.front() == '[' && nome != "[?]")
                texto = '"' + nome.substr(1, nome.size() - 2) + '"';
            else
                continue;
        } else {
            texto = escreve(g, filho.categoria, sob(filho, estadoInicial(regra)));
        }
        // Several rules may await the same term; it is listed once, in the order met.
        if (std::find(esperadas.begin(), esperadas.end(), texto) == esperadas.end())
            esperadas.push_back(texto);
    }
    std::string lista;
    for (size_t e = 0; e < esperadas.size(); ++e) {
        if (e > 0) lista += e + 1 == esperadas.size() ? " ou " : ", ";
        lista += esperadas[e];
    }
    if (k == 0) {
        const CategoriaFrases& c = g.categorias[chart.preparada.inicial];
        std::string inicial = c.nome;
        // With nothing more precise to list, the start category is shown with numbered variables:
        // arity 2 gives "s(_1,_2)".
        if (c.aridade > 0) {
            inicial += "(";
            for (int32_t a = 0; a < c.aridade; ++a)
                inicial += (a > 0 ? ",_" : "_") + std::to_string(a + 1);
            inicial += ")";
        }
        linhas.push_back(cp1252("no início, esperava-se ").str() +
                         (lista.empty() ? inicial : lista));
        return linhas;
    }
    std::string lidas;
    for (int32_t w = 0; w < k; ++w) lidas += (w > 0 ? " " : "") + palavras[w];
    linhas.push_back("depois de \"" + lidas + "\", esperava-se " +
                     (lista.empty() ? std::string("o fim da frase") : lista));
    return linhas;
}
