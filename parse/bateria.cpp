/*
 * Checks a grammar against a suite of sentences: suite text becomes items, each item is parsed,
 * and its count of parses is judged against what the item expects. Results are tied to items by
 * index, so item and result lists must be kept in the same order, and an interrupted run holds
 * results for the first items only. The rules used by passing items are gathered along the way and
 * feed the coverage texts. Two runs can be compared, sentences can be generated with their counts,
 * and rodaBateriaDoTexto chains reading, loading, running and reporting.
 */
#include "parse/bateria.h"

#include <map>
#include <utility>

#include "platform/cp1252.h"

namespace {

// True for an empty text too; leItem asks only about a non-empty one.
bool soDigitos(const std::string& texto) {
    for (char c : texto)
        if (c < '0' || c > '9') return false;
    return true;
}

// A count as the suite writes it, in decimal whatever its zeros in front: "007" is 7 and "00" is
// 0, so the comparison with the count got is one of texts.
std::string semZerosAFrente(const std::string& digitos) {
    const size_t primeiro = digitos.find_first_not_of('0');
    return primeiro == std::string::npos ? std::string("0") : digitos.substr(primeiro);
}

// One item from a line that is neither blank nor a comment.
ItemBateria leItem(std::string texto, int32_t linha) {
    ItemBateria item;
    item.linha = linha;
    // The caller has ruled out a blank line, so a first character is found and indexing with it is
    // in range.
    const size_t primeiro = texto.find_first_not_of(" \t");
    // The star is tested first and excludes a count: in "* o gato (2)" the "(2)" stays in the text
    // that is split into words.
    if (texto[primeiro] == '*') {
        item.esperado = Esperado::nenhuma;
        texto = texto.substr(primeiro + 1);
    } else {
        const size_t fim = texto.find_last_not_of(" \t");
        const size_t abre = texto.rfind('(', fim);
        // Something must stand between the parentheses, so "()" is left in the sentence. For "o
        // gato (02)", abre is 7 and fim is 10, dentro is "02", quantas becomes "2" and the text
        // left is "o gato ".
        if (texto[fim] == ')' && abre != std::string::npos && abre + 1 < fim) {
            const std::string dentro = texto.substr(abre + 1, fim - abre - 1);
            const bool numero = soDigitos(dentro);
            // Any other closing parenthesis, as in "o gato (preto)", belongs to the sentence, and
            // the item keeps the expectation it was built with.
            if (numero || dentro == "infinitas") {
                item.esperado = Esperado::exatas;
                item.quantas = numero ? semZerosAFrente(dentro) : dentro;
                texto = texto.substr(0, abre);
            }
        }
    }
    item.palavras = separaPalavras(texto);
    return item;
}

// Keeps the first fault of a grammar read for the suite; nothing is shown while it reads.
class PrimeiraFalha : public Relatos {
public:
    void mensagem(const std::string& t) override { guarda(t, Posicao{0, 0, 0}, {}); }
    void falha(const std::string& t, Posicao onde, const std::string& descricao) override {
        guarda(t, onde, descricao);
    }
    // Empty means that no fault was reported; rodaBateriaDoTexto decides by it whether the suite
    // may run.
    std::string texto;

private:
    // The reader's description is UTF-8; the run's texts are Windows-1252.
    void guarda(const std::string& t, Posicao onde, const std::string& descricao) {
        if (!texto.empty()) return;
        texto = onde.linha > 0
                    ? std::to_string(onde.linha) + ":" + std::to_string(onde.coluna) + ": " + t
                    : t;
        if (!descricao.empty()) texto += " (" + deUtf8(descricao) + ")";
    }
};

// What an item is known by from one run to the next.
std::string chaveDoItem(const ItemBateria& item) {
    // The item's line is left out, so an item moved within the suite is still matched; changing
    // its expected count makes it another item.
    return std::to_string(static_cast<int>(item.esperado)) + ' ' + item.quantas + ' ' +
           juntaPalavras(item.palavras);
}

}  // namespace

std::vector<ItemBateria> leBateria(std::string bytes) {
    // The byte order mark goes first, or it would stand before the first line's text and hide a
    // '%' there.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    // Bytes that are not valid UTF-8 are taken as Windows-1252 already.
    const std::string texto = ehUtf8Valido(bytes) ? deUtf8(bytes) : bytes;
    std::vector<ItemBateria> itens;
    const std::vector<std::string> todas = linhas(texto);
    for (size_t n = 0; n < todas.size(); ++n) {
        const std::string& l = todas[n];
        // The blank test comes first, so l[0] is read only from a line with text. A '%' opens a
        // comment only in the first column; after a space it is part of an item.
        if (separaPalavras(l).empty() || l[0] == '%') continue;
        // Skipped lines count too, so the number is the item's line in the suite, from 1.
        itens.push_back(leItem(l, static_cast<int32_t>(n + 1)));
    }
    return itens;
}

ResultadoBateria rodaBateria(const Analisador& analisador, const std::vector<ItemBateria>& itens,
                             const std::function<bool()>& para) {
    ResultadoBateria r;
    // One mark for each rule of the grammar, more than regrasDoArquivo when the grammar holds
    // further rules; the coverage functions read only the first ones.
    r.usadas.assign(analisador.gramatica().regras.size(), 0);
    r.itens.reserve(itens.size());
    for (const ItemBateria& item : itens) {
        // Asked between items, so a parse under way is finished before the run stops.
        if (para && para()) {
            r.interrompida = true;
            break;
        }
        const Analise analise(analisador, item.palavras);
        ResultadoItem resultado;
        resultado.obtido = escreveContagem(analise.contagem());
        switch (item.esperado) {
            case Esperado::alguma:
                resultado.passou = analise.temAnalise();
                break;
            case Esperado::nenhuma:
                resultado.passou = !analise.temAnalise();
                break;
            case Esperado::exatas:
                // Compared as texts: an expected count of any length needs no conversion and
                // cannot overflow, and "infinitas" takes the same path.
                resultado.passou = resultado.obtido == item.quantas;
                break;
        }
        resultado.motivos = analise.motivos();
        // The error goes ahead of the other reasons but does not itself decide whether the item
        // passed.
        if (!analise.erro().empty())
            resultado.motivos.insert(resultado.motivos.begin(), "erro: " + analise.erro());
        if (resultado.passou) {
            ++r.passaram;
            // Only passing items mark rules, so a rule met just in failing ones is still reported
            // as unused.
            marcaRegrasUsadas(analise, r.usadas);
        } else {
            ++r.falharam;
        }
        r.itens.push_back(std::move(resultado));
    }
    return r;
}

std::string escreveItem(const ItemBateria& item) {
    const std::string frase = juntaPalavras(item.palavras);
    switch (item.esperado) {
        case Esperado::alguma:
            return frase;
        case Esperado::nenhuma:
            return "* " + frase;
        case Esperado::exatas:
            // With no words the space is dropped too: the empty sentence expected once is written
            // "(1)", which leItem reads back as an item without words.
            return (frase.empty() ? "" : frase + " ") + "(" + item.quantas + ")";
    }
    return frase;
}

std::string pedido(const ItemBateria& item) {
    switch (item.esperado) {
        case Esperado::alguma:
            return cp1252("ao menos uma análise");
        case Esperado::nenhuma:
            return cp1252("nenhuma análise");
        case Esperado::exatas:
            // The singular can be chosen by text because leItem has removed leading zeros: "01"
            // arrives here as "1".
            return item.quantas == "1" ? cp1252("1 análise").str()
                                       : item.quantas + cp1252(" análises").str();
    }
    return {};
}

std::string textoEsperado(const ItemBateria& item, const ResultadoItem& resultado) {
    return "esperava-se " + pedido(item) + ", houve " + resultado.obtido;
}

std::string resumoBateria(const ResultadoBateria& r) {
    return std::to_string(r.passaram) + " passaram, " + std::to_string(r.falharam) + " falharam";
}

std::string linhaCobertura(const GramaticaFrases& g, const ResultadoBateria& r) {
    int32_t frasais = 0, lexicais = 0, frasaisUsadas = 0, lexicaisUsadas = 0;
    for (size_t k = 0; k < g.regrasDoArquivo; ++k) {
        (g.regras[k].lexical ? lexicais : frasais) += 1;
        // A result whose marks are shorter than the grammar, such as one never run, counts the
        // remaining rules as unused.
        if (k < r.usadas.size() && r.usadas[k])
            (g.regras[k].lexical ? lexicaisUsadas : frasaisUsadas) += 1;
    }
    return "cobertura: " + std::to_string(frasaisUsadas) + " de " + std::to_string(frasais) +
           cp1252(" regras sintagmáticas, ").str() + std::to_string(lexicaisUsadas) + " de " +
           std::to_string(lexicais) + " regras lexicais";
}

std::vector<int32_t> regrasNaoUsadas(const GramaticaFrases& g, const ResultadoBateria& r) {
    std::vector<int32_t> saida;
    for (size_t k = 0; k < g.regrasDoArquivo; ++k)
        if (k >= r.usadas.size() || !r.usadas[k]) saida.push_back(static_cast<int32_t>(k));
    return saida;
}

Mudancas comparaRodadas(const std::vector<ItemBateria>& itensAntes, const ResultadoBateria& antes,
                        const std::vector<ItemBateria>& itensDepois,
                        const ResultadoBateria& depois) {
    // Per key, the earlier results in suite order, taken one by one as the later items meet them.
    std::map<std::string, std::vector<bool>> anteriores;
    // The shorter list bounds the loop, since an interrupted run has fewer results than items.
    for (size_t k = 0; k < antes.itens.size() && k < itensAntes.size(); ++k)
        anteriores[chaveDoItem(itensAntes[k])].push_back(antes.itens[k].passou);
    std::map<std::string, size_t> tomados;
    Mudancas m;
    for (size_t k = 0; k < depois.itens.size() && k < itensDepois.size(); ++k) {
        const std::string chave = chaveDoItem(itensDepois[k]);
        const auto it = anteriores.find(chave);
        if (it == anteriores.end()) continue;
        size_t& n = tomados[chave];
        // Repeated items pair up in order: if a sentence passed and then failed before, its first
        // later copy is compared with the pass, its second with the failure, and a third is
        // ignored as new.
        if (n >= it->second.size()) continue;
        const bool passava = it->second[n++];
        const bool passa = depois.itens[k].passou;
        if (passava && !passa) m.novasFalhas.push_back(static_cast<int32_t>(k));
        if (!passava && passa) m.novosPasses.push_back(static_cast<int32_t>(k));
    }
    return m;
}

std::string itemDaFrase(const std::vector<std::string>& palavras, const Contagem& contagem) {
    const std::string frase = juntaPalavras(palavras);
    // The value is looked at only when the count is not infinite. Both forms returned follow the
    // suite's syntax, so the text can be added to a suite as an item.
    if (!contagem.infinita && contagem.valor == 0) return "* " + frase;
    return frase + " (" + escreveContagem(contagem) + ")";
}

std::vector<FraseGerada> frasesGeradas(const Analisador& analisador, int32_t maximo, int64_t limite,
                                       const std::function<bool()>& para) {
    std::vector<FraseGerada> saida;
    const int32_t inicial = analisador.preparada().inicial;
    if (inicial < 0) return saida;
    const GramaticaFrases& g = analisador.gramatica();
    Gerador gerador(g);
    // Lengths run from 0 to maximo inclusive, so the empty sentence is tried as well and shorter
    // sentences come first.
    for (int32_t n = 0; n <= maximo; ++n) {
        if (para && para()) break;
        // The sentences stream out one by one, so a run that is no longer wanted stops at the
        // next one, not at the end of a length.
        const bool seguiu = gerador.frases(inicial, n, [&](const std::vector<int32_t>& ids) {
            if (para && para()) return false;
            // Zero or less means no limit. Only sentences kept count towards it, and with a limit
            // of 5 the search stops when another sentence is offered after the fifth.
            if (limite > 0 && static_cast<int64_t>(saida.size()) == limite) return false;
            FraseGerada frase;
            for (int32_t id : ids) frase.palavras.push_back(g.palavras[id]);
            // The count is the parser's, from its chart, so the list and a parse never disagree.
            const Analise analise(analisador, frase.palavras);
            if (analise.temAnalise()) {
                frase.contagem = escreveContagem(analise.contagem());
                saida.push_back(std::move(frase));
            }
            return true;
        });
        // A stop inside one length must end the longer ones too.
        if (!seguiu) break;
    }
    return saida;
}

RodadaBateria rodaBateriaDoTexto(const std::string& gramatica, const std::string& bateria,
                                 const std::function<bool()>& para) {
    RodadaBateria r;
    // Read before the grammar, so the items are returned even when the grammar is refused.
    r.itens = leBateria(bateria);
    PrimeiraFalha falhas;
    std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(gramatica, "", falhas);
    // A fault stops the run: the suite would test a grammar the pane does not hold.
    if (!g || !falhas.texto.empty() || g->inicial < 0) {
        r.gramaticaOk = false;
        r.falha = falhas.texto.empty() ? cp1252("a gramática não tem regras").str() : falhas.texto;
        return r;
    }
    // The grammar is moved to its shared place before the analyser is built, so the analyser is
    // made from the object that the result keeps.
    r.gramatica = std::make_shared<const GramaticaFrases>(std::move(*g));
    r.analisador = std::make_shared<const Analisador>(*r.gramatica);
    r.resultado = rodaBateria(*r.analisador, r.itens, para);
    // A partial run leaves summary, coverage and unused rules unfilled, since rules not yet
    // reached would appear as unused.
    if (r.resultado.interrompida) return r;
    r.resumo = resumoBateria(r.resultado);
    r.cobertura = linhaCobertura(*r.gramatica, r.resultado);
    for (int32_t k : regrasNaoUsadas(*r.gramatica, r.resultado))
        r.semUso.push_back({r.gramatica->regras[k].cabeca.onde,
                            r.gramatica->textoDaRegra(r.gramatica->regras[k])});
    return r;
}
