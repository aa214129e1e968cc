/*
 * Parses one sentence with a grammar made ready beforehand and keeps what the rest of the program
 * asks of it: the chart, the count, the trees, the error or the reasons for failure. An Analisador
 * is built once per grammar and start category, and each Analise borrows it. The chart comes
 * first, because the counts are made from it: Tabelas counts for a plain grammar, AvaliacaoProlog
 * for one whose rules carry Prolog terms and goals. An error empties the count, and only a
 * sentence with neither parse nor error gets reasons. The free functions split and join text and
 * mark the rules that the parses use.
 */
#include "parse/analise.h"

#include <unordered_set>

#include "parse/avaliacao_prolog.h"
#include "parse/motivos.h"
#include "parse/pilha.h"
#include "parse/regras_prolog.h"
#include "platform/cp1252.h"

// Item nodes and symbol nodes count together, and the bound itself is still shallow: 20000 nodes
// give false, 20001 give true.
bool fundo(const Chart& chart) {
    return chart.itens.size() + chart.simbolos.size() > 20000;
}

// Only -2, the default argument, stands for the grammar's own start; another value, negative or
// not, reaches prepara as given.
Analisador::Analisador(const GramaticaFrases& gramatica, int32_t inicial, LimitesFiltros limites)
    : preparada_(prepara(gramatica, inicial == -2 ? gramatica.inicial : inicial, limites)) {
    // reserva_ stays null for a plain grammar. Analise dereferences it when g.prolog is set and
    // also when porMeta is not empty, so a grammar with porMeta entries must have prolog too.
    if (gramatica.prolog)
        reserva_ = std::make_shared<ReservaEspacos>(gramatica.prolog->programa.atomos);
}

Analise::Analise(const Analisador& analisador, const std::vector<std::string>& palavras) {
    const GramaticaFrases& g = analisador.gramatica();
    std::vector<int32_t> ids;
    ids.reserve(palavras.size());
    for (const std::string& p : palavras) {
        const int32_t id = g.palavra(p);
        // A word of the sentence no rule names is still one a variable of a body can take.
        ids.push_back(id < 0 || id == g.curinga ? g.curinga : id);
    }
    if (!g.porMeta.empty()) {
        // Lives only in this block, so the chart has to ask all its questions about ends while it
        // is being built; the error is read right after, before fins gives its space back.
        FinsPorMetas fins(g, palavras, palavras.size(), *analisador.reserva());
        const auto pergunta = [&](int32_t c, int32_t inicio, std::vector<int32_t>& f) {
            fins(c, inicio, f);
        };
        const FinsDeMeta ref(pergunta);
        chart_ = std::make_unique<Chart>(analisador.preparada(), std::move(ids), &ref);
        erro_ = fins.erro();
    } else {
        chart_ = std::make_unique<Chart>(analisador.preparada(), std::move(ids));
    }
    if (g.prolog) {
        prolog_ = std::make_unique<AvaliacaoProlog>(*chart_, palavras, *analisador.reserva());
        // The chart stopped asking where goals end: the sentence has that error, no count.
        if (!erro_.empty()) return;
        // total() recurses through the forest, so a large one is counted on the bigger stack; the
        // lambda writes contagem_ in place.
        if (fundo(*chart_))
            comPilhaGrande([&] { contagem_ = prolog_->total(); });
        else
            contagem_ = prolog_->total();
        erro_ = prolog_->erro();
        // A tenth of a goal's steps where the error would say why the sentence fails, a
        // hundredth where it parses: a grammar being written runs here at every edit, and an
        // ambiguous sentence takes Prolog's search far longer than the chart.
        const RegrasProlog& rp = *g.prolog;
        // Runs only if the count met no error and the grammar has goals or calls something
        // undefined. A true result means that Prolog itself would stop with an error, so the count
        // already made is thrown away and the sentence ends with erro_ alone.
        if (erro_.empty() && (rp.chamaIndefinido || rp.temMetas) &&
            prolog_->buscaComoProlog(temAnalise() ? 100'000 : 1'000'000)) {
            erro_ = prolog_->erro();
            contagem_ = {};
        }
        if (!erro_.empty() || temAnalise()) return;
        // A root with no parse means that the categories fit and the terms or goals refused. The
        // failure noted furthest into the sentence is given if there is one, else the general
        // text. Without a root, control falls through to the reasons read from the chart.
        if (chart_->raiz >= 0) {
            if (!prolog_->falha().empty()) {
                motivos_.push_back(prolog_->falha());
                return;
            }
            motivos_.push_back(cp1252("as categorias cobrem a frase, mas nenhuma análise passa "
                                      "pela unificação dos termos e pelas metas {}")
                                   .str());
            return;
        }
    }
    if (!g.prolog) {
        tabelas_ = std::make_unique<Tabelas>(*chart_);
        contagem_ = tabelas_->total();
    }
    // For a Prolog grammar this call to tabelas() is what builds the tables, since the block above
    // makes them only for a plain one.
    if (!temAnalise()) motivos_ = ::motivos(*chart_, tabelas(), palavras);
}

const Tabelas& Analise::tabelas() const {
    if (!tabelas_) tabelas_ = std::make_unique<Tabelas>(*chart_);
    return *tabelas_;
}

// Defined here and not in the header, where AvaliacaoProlog is only declared: destroying or moving
// its unique_ptr needs the complete type.
Analise::~Analise() = default;
Analise::Analise(Analise&&) noexcept = default;

CursorArvores Analise::arvores() const {
    // The Prolog cursor also takes the count already made; the plain one can dereference tabelas_
    // directly, because the constructor fills it whenever prolog_ is null.
    if (prolog_) return CursorArvores(*chart_, *prolog_, contagem_);
    return CursorArvores(*chart_, *tabelas_);
}

std::string juntaPalavras(const std::vector<std::string>& palavras) {
    std::string texto;
    for (size_t k = 0; k < palavras.size(); ++k) texto += (k > 0 ? " " : "") + palavras[k];
    return texto;
}

std::vector<std::string> separaPalavras(const std::string& frase) {
    std::vector<std::string> palavras;
    std::string atual;
    for (char c : frase) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Blanks in a row add no empty word: "a  b" gives two words. The clear() below is
            // needed because a moved-from string has no guaranteed content.
            if (!atual.empty()) palavras.push_back(std::move(atual));
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.empty()) palavras.push_back(std::move(atual));
    return palavras;
}

std::string escreveContagem(const Contagem& c) {
    return c.infinita ? std::string("infinitas") : c.valor.str();
}

void marcaRegrasUsadas(const Analise& analise, std::vector<char>& usadas) {
    if (analise.temProlog() && !analise.contagem().infinita && analise.contagem().valor <= 1000) {
        // The terms decide which rules a parse takes: read from the trees themselves, while
        // they are few. Past them the forest's rules, which may hold one no term lets in.
        CursorArvores cursor = analise.arvores();
        Arvore a;
        while (cursor.proxima(a))
            for (const NoArvore& no : a.nos)
                if (no.regra > 0 && static_cast<size_t>(no.regra) <= usadas.size())
                    usadas[no.regra - 1] = 1;
        return;
    }
    const Chart& chart = analise.chart();
    const Tabelas& tabelas = analise.tabelas();
    const GramaticaFrases& g = *chart.preparada.gramatica;
    if (chart.raiz < 0) return;
    // Pairs (node, entry) that some whole parse goes through: symbol nodes as themselves, item
    // nodes after them.
    const auto nsimb = static_cast<uint64_t>(chart.simbolos.size());
    std::unordered_set<uint64_t> vistos;
    std::vector<std::pair<uint64_t, int32_t>> pilha;
    auto visita = [&](uint64_t no, int32_t entrada) {
        // Node and entry share one key, the node in the high 32 bits: node 3, entry 5 is 3 * 2^32
        // + 5. Queuing a pair only on its first insertion is what ends the walk when the forest
        // has cycles.
        if (vistos.insert((no << 32) | static_cast<uint32_t>(entrada)).second)
            pilha.emplace_back(no, entrada);
    };
    // Each pattern of the root stands for whole parses, so all its entries are starting points.
    for (size_t e = 0; e < tabelas.doSimbolo(chart.raiz).size(); ++e)
        visita(chart.raiz, static_cast<int32_t>(e));
    Padrao resultado;
    while (!pilha.empty()) {
        const auto [no, entrada] = pilha.back();
        pilha.pop_back();
        if (no < nsimb) {
            const NoSimbolo& s = chart.simbolos[no];
            const Padrao& alvo = tabelas.doSimbolo(static_cast<int32_t>(no))[entrada].padrao;
            for (int32_t r : s.lexicais)
                if (cabecaDe(g.regras[r], estadoInicial(g.regras[r])) == alvo) usadas[r] = 1;
            for (int32_t x : s.itens) {
                const RegraFrases& regra = g.regras[chart.itens[x].regra];
                const Tabelas::Tabela t = tabelas.doItem(x);
                // Only the item entries whose head comes out as the wanted pattern belong to this
                // parse; the others build the same category with other arguments and must not mark
                // the rule.
                for (size_t e = 0; e < t.size(); ++e)
                    if (cabecaDe(regra, t[e].padrao) == alvo) {
                        usadas[chart.itens[x].regra] = 1;
                        visita(nsimb + x, static_cast<int32_t>(e));
                    }
            }
            continue;
        }
        const NoItem& item = chart.itens[no - nsimb];
        if (item.ponto == 0) continue;
        // The daughter just before the dot is the last one taken; the earlier ones are reached
        // through alt.anterior.
        const TermoFrases& filho = g.regras[item.regra].filhos[item.ponto - 1];
        const Padrao& alvo = tabelas.doItem(static_cast<int32_t>(no - nsimb))[entrada].padrao;
        for (const Alternativa& alt : item.alternativas) {
            const Tabelas::Tabela ta = tabelas.doItem(alt.anterior);
            const Tabelas::Tabela tb = tabelas.doSimbolo(alt.simbolo);
            // The tables keep no links back, so the pairs that made this entry are found again by
            // repeating the unification and keeping those whose result equals it.
            for (size_t a = 0; a < ta.size(); ++a)
                for (size_t b = 0; b < tb.size(); ++b)
                    if (unifica(ta[a].padrao, filho, tb[b].padrao, resultado) &&
                        resultado == alvo) {
                        visita(nsimb + alt.anterior, static_cast<int32_t>(a));
                        visita(alt.simbolo, static_cast<int32_t>(b));
                    }
        }
    }
}

std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> saida;
    std::string atual;
    for (size_t k = 0; k < texto.size(); ++k) {
        const char c = texto[k];
        if (c == '\n' || c == '\r') {
            // CR LF is one break, so the LF is stepped over: "a\r\n\r\nb" gives "a", "" and "b".
            if (c == '\r' && k + 1 < texto.size() && texto[k + 1] == '\n') ++k;
            saida.push_back(std::move(atual));
            atual.clear();
        } else {
            atual += c;
        }
    }
    // Text after the last break is a line too, but a final break adds none: "a\n" gives just "a".
    if (!atual.empty()) saida.push_back(std::move(atual));
    return saida;
}
