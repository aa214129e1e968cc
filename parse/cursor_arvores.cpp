#include "parse/cursor_arvores.h"

#include "parse/analise.h"
#include "parse/avaliacao_prolog.h"
#include "parse/pilha.h"

#include <algorithm>

CursorArvores::CursorArvores(const Chart& chart, const Tabelas& tabelas)
    : chart_(chart), tabelas_(&tabelas) {}

CursorArvores::CursorArvores(const Chart& chart, AvaliacaoProlog& avaliacao, const Contagem& total)
    : chart_(chart), tabelas_(nullptr), prolog_(&avaliacao), total_(total) {}

bool CursorArvores::proxima(Arvore& arvore) {
    if (prolog_ != nullptr) {
        if (dadas_ == lote_.size() && !esgotado_) {
            const size_t quantas = std::max<size_t>(4, 2 * lote_.size());
            std::vector<Arvore> novo;
            const auto busca = [&] {
                prolog_->arvores([&](const Arvore& a) {
                    novo.push_back(a);
                    return novo.size() < quantas;
                });
            };
            if (fundo(chart_))
                comPilhaGrande(busca);
            else
                busca();
            // The count says when every tree is in, sparing a search that would find no more.
            esgotado_ = novo.size() < quantas ||
                        (!total_.infinita && total_.valor == static_cast<unsigned>(novo.size()));
            lote_ = std::move(novo);
        }
        if (dadas_ >= lote_.size()) return false;
        arvore = lote_[dadas_++];
        return true;
    }
    if (!comecou_) {
        comecou_ = true;
        if (chart_.raiz < 0 || tabelas_->doSimbolo(chart_.raiz).empty()) return false;
        empilha({Tipo::raiz, chart_.raiz, 0, -1});
    } else if (!recua()) {
        return false;
    }
    if (!executa()) return false;
    monta(arvore);
    return true;
}

void CursorArvores::empilha(const Meta& m) {
    celulas_.push_back({m, topo_});
    topo_ = static_cast<int32_t>(celulas_.size() - 1);
}

bool CursorArvores::executa() {
    for (;;) {
        if (topo_ < 0) return true;
        const Meta m = celulas_[topo_].meta;
        topo_ = celulas_[topo_].seguinte;
        if (!tenta(m, Opcao{}) && !recua()) return false;
    }
}

bool CursorArvores::recua() {
    while (!escolhas_.empty()) {
        const Escolha e = escolhas_.back();
        escolhas_.pop_back();
        topo_ = e.topo;
        celulas_.resize(e.celulas);
        nos_.resize(e.nos);
        Opcao seguinte = e.tomada;
        ++seguinte.c;
        if (tenta(e.meta, seguinte)) return true;
    }
    return false;
}

bool CursorArvores::tenta(const Meta& m, Opcao desde) {
    if (m.tipo == Tipo::item && chart_.itens[m.no].ponto == 0) return true;
    if (m.tipo == Tipo::simbolo && tabelas_->emCiclo(m.no) && repete(m.no, m.entrada, m.pai))
        return false;
    if (!procura(m, desde)) return false;
    escolhas_.push_back({m, desde, topo_, celulas_.size(), nos_.size()});
    aplica(m, desde);
    return true;
}

bool CursorArvores::repete(int32_t simbolo, int32_t entrada, int32_t pai) const {
    for (int32_t k = pai; k >= 0; k = nos_[k].pai)
        if (nos_[k].simbolo == simbolo && nos_[k].entrada == entrada) return true;
    return false;
}

const std::vector<int32_t>& CursorArvores::ordemSimbolo(int32_t s) {
    auto [it, novo] = ordemSimbolos_.try_emplace(s);
    if (novo) {
        const NoSimbolo& no = chart_.simbolos[s];
        std::vector<int32_t>& ordem = it->second;
        ordem.assign(no.itens.begin(), no.itens.end());
        for (int32_t r : no.lexicais) ordem.push_back(-1 - r);
        auto regra = [&](int32_t k) { return k >= 0 ? chart_.itens[k].regra : -1 - k; };
        std::stable_sort(ordem.begin(), ordem.end(),
                         [&](int32_t x, int32_t y) { return regra(x) < regra(y); });
    }
    return it->second;
}

const std::vector<int32_t>& CursorArvores::ordemItem(int32_t x) {
    auto [it, novo] = ordemItens_.try_emplace(x);
    if (novo) {
        const std::vector<Alternativa>& alts = chart_.itens[x].alternativas;
        std::vector<int32_t>& ordem = it->second;
        for (size_t k = 0; k < alts.size(); ++k) ordem.push_back(static_cast<int32_t>(k));
        std::stable_sort(ordem.begin(), ordem.end(), [&](int32_t p, int32_t q) {
            return chart_.simbolos[alts[p].simbolo].inicio <
                   chart_.simbolos[alts[q].simbolo].inicio;
        });
    }
    return it->second;
}

// The first option at or after o, in the order a, then b, then c.
bool CursorArvores::procura(const Meta& m, Opcao& o) {
    const GramaticaFrases& g = *chart_.preparada.gramatica;
    if (m.tipo != Tipo::item) {
        // The root takes any result, as the start is asked with fresh variables; so its trees
        // too come in rule order rather than by result.
        const Padrao* alvo =
            m.tipo == Tipo::raiz ? nullptr : &tabelas_->doSimbolo(m.no)[m.entrada].padrao;
        const std::vector<int32_t>& ordem = ordemSimbolo(m.no);
        o.b += o.c;
        o.c = 0;
        for (; o.a < static_cast<int32_t>(ordem.size()); ++o.a, o.b = 0) {
            const int32_t alt = ordem[o.a];
            if (alt < 0) {
                const RegraFrases& regra = g.regras[-1 - alt];
                if (o.b == 0 && (!alvo || cabecaDe(regra, estadoInicial(regra)) == *alvo))
                    return true;
                continue;
            }
            const RegraFrases& regra = g.regras[chart_.itens[alt].regra];
            const std::vector<EntradaTabela>& t = tabelas_->doItem(alt);
            for (; o.b < static_cast<int32_t>(t.size()); ++o.b)
                if (!alvo || cabecaDe(regra, t[o.b].padrao) == *alvo) return true;
        }
        return false;
    }
    const NoItem& item = chart_.itens[m.no];
    const TermoFrases& filho = g.regras[item.regra].filhos[item.ponto - 1];
    const Padrao& alvo = tabelas_->doItem(m.no)[m.entrada].padrao;
    const std::vector<int32_t>& ordem = ordemItem(m.no);
    Padrao resultado;
    for (; o.a < static_cast<int32_t>(ordem.size()); ++o.a, o.b = 0, o.c = 0) {
        const Alternativa& alt = item.alternativas[ordem[o.a]];
        const std::vector<EntradaTabela>& ta = tabelas_->doItem(alt.anterior);
        const std::vector<EntradaTabela>& tb = tabelas_->doSimbolo(alt.simbolo);
        for (; o.b < static_cast<int32_t>(ta.size()); ++o.b, o.c = 0)
            for (; o.c < static_cast<int32_t>(tb.size()); ++o.c)
                if (unifica(ta[o.b].padrao, filho, tb[o.c].padrao, resultado) && resultado == alvo)
                    return true;
    }
    return false;
}

void CursorArvores::aplica(const Meta& m, const Opcao& o) {
    if (m.tipo != Tipo::item) {
        const int32_t alt = ordemSimbolo(m.no)[o.a];
        const int32_t regra = alt < 0 ? -1 - alt : chart_.itens[alt].regra;
        int32_t entrada = m.entrada;
        if (m.tipo == Tipo::raiz) {
            // The root's own entry, for the cycle check of the nodes below it.
            const RegraFrases& r = chart_.preparada.gramatica->regras[regra];
            const Padrao p =
                cabecaDe(r, alt < 0 ? estadoInicial(r) : tabelas_->doItem(alt)[o.b].padrao);
            const std::vector<EntradaTabela>& t = tabelas_->doSimbolo(m.no);
            entrada = 0;
            while (t[entrada].padrao != p) ++entrada;
        }
        nos_.push_back({m.no, entrada, m.pai, regra});
        if (alt >= 0) empilha({Tipo::item, alt, o.b, static_cast<int32_t>(nos_.size() - 1)});
        return;
    }
    const Alternativa& alt = chart_.itens[m.no].alternativas[ordemItem(m.no)[o.a]];
    // The last daughter waits while the ones before it are built, so daughters come out left
    // to right, in preorder.
    empilha({Tipo::simbolo, alt.simbolo, o.c, m.pai});
    empilha({Tipo::item, alt.anterior, o.b, m.pai});
}

void CursorArvores::monta(Arvore& arvore) const {
    const GramaticaFrases& g = *chart_.preparada.gramatica;
    const size_t n = nos_.size();
    arvore.nos.assign(n, NoArvore{});
    // Every node's rule gets fresh variables; each daughter's head unifies with its place in the
    // mother's rule. The counts already made sure it succeeds.
    std::vector<int32_t> base(n + 1, 0);
    for (size_t k = 0; k < n; ++k)
        base[k + 1] = base[k] + static_cast<int32_t>(g.regras[nos_[k].regra].variaveis.size());
    std::vector<int32_t> pai(base[n]), valor(base[n], -1);
    for (int32_t v = 0; v < base[n]; ++v) pai[v] = v;
    auto raiz = [&](int32_t v) {
        while (pai[v] != v) v = pai[v] = pai[pai[v]];
        return v;
    };
    // A term: a variable index (>= 0) or a constant (-1 - id).
    auto termo = [&](size_t no, Argumento a) { return ehSlot(a) ? base[no] + slotDe(a) : -1 - a; };
    auto une = [&](int32_t a, int32_t b) {
        if (a < 0 && b < 0) return;
        if (a < 0) std::swap(a, b);
        a = raiz(a);
        if (b < 0) {
            valor[a] = -1 - b;
            return;
        }
        b = raiz(b);
        if (a == b) return;
        if (valor[a] < 0) valor[a] = valor[b];
        pai[b] = a;
    };
    for (size_t k = 0; k < n; ++k) {
        NoArvore& no = arvore.nos[k];
        const NoSimbolo& s = chart_.simbolos[nos_[k].simbolo];
        const RegraFrases& regra = g.regras[nos_[k].regra];
        no.categoria = g.categorias[s.categoria].nome;
        no.regra = nos_[k].regra + 1;
        no.inicio = s.inicio;
        no.fim = s.fim;
        no.lexical = regra.lexical;
        if (regra.lexical && regra.palavra >= 0) no.palavra = g.palavras[regra.palavra];
        if (nos_[k].pai >= 0) {
            NoArvore& mae = arvore.nos[nos_[k].pai];
            const TermoFrases& lugar = g.regras[nos_[nos_[k].pai].regra].filhos[mae.filhos.size()];
            for (size_t p = 0; p < lugar.argumentos.size(); ++p)
                une(termo(nos_[k].pai, lugar.argumentos[p]), termo(k, regra.cabeca.argumentos[p]));
            mae.filhos.push_back(static_cast<int32_t>(k));
        }
    }
    std::vector<int32_t> numeros(base[n], 0);
    int32_t livres = 0;
    for (size_t k = 0; k < n; ++k) {
        for (Argumento a : g.regras[nos_[k].regra].cabeca.argumentos) {
            const int32_t t = termo(k, a);
            if (t < 0) {
                arvore.nos[k].argumentos.push_back(g.constantes[-1 - t]);
                continue;
            }
            const int32_t r = raiz(t);
            if (valor[r] >= 0) {
                arvore.nos[k].argumentos.push_back(g.constantes[valor[r]]);
                continue;
            }
            if (numeros[r] == 0) numeros[r] = ++livres;
            arvore.nos[k].argumentos.push_back("_" + std::to_string(numeros[r]));
        }
    }
}

std::string rotulo(const NoArvore& no) {
    std::string texto = no.categoria;
    if (no.argumentos.empty()) return texto;
    texto += '(';
    for (size_t k = 0; k < no.argumentos.size(); ++k) {
        if (k > 0) texto += ',';
        texto += no.argumentos[k];
    }
    texto += ')';
    return texto;
}

std::string escreveArvore(const Arvore& arvore) {
    std::string texto;
    if (arvore.nos.empty()) return texto;
    struct Quadro {
        int32_t no;
        size_t proximo;
    };
    std::vector<Quadro> pilha{{0, 0}};
    texto += '[' + rotulo(arvore.nos[0]);
    while (!pilha.empty()) {
        Quadro& q = pilha.back();
        const NoArvore& no = arvore.nos[q.no];
        if (q.proximo == 0 && no.lexical && !no.palavra.empty()) texto += ' ' + no.palavra;
        if (q.proximo < no.filhos.size()) {
            const int32_t filho = no.filhos[q.proximo++];
            if (arvore.nos[filho].ehPalavra) {
                texto += ' ' + arvore.nos[filho].palavra;
                continue;
            }
            texto += " [" + rotulo(arvore.nos[filho]);
            pilha.push_back({filho, 0});
            continue;
        }
        texto += ']';
        pilha.pop_back();
    }
    return texto;
}
