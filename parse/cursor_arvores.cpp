#include "parse/cursor_arvores.h"

#include "parse/analise.h"
#include "parse/avaliacao_prolog.h"
#include "parse/pilha.h"

#include <algorithm>

namespace {

// Past these steps in one batch the ordered search gives way to the forest's order, where
// failures of the arguments alone would make it search long.
constexpr size_t limitePassos = 20'000'000;

// How many trees the next batch takes, past dadas given: each batch is searched from the first
// tree again, so batches grow eightfold to keep that repetition small when every tree is asked
// for, and a cap keeps what one holds bounded however many trees there are.
size_t tamanhoDoLote(size_t dadas) {
    return std::min<size_t>(std::max<size_t>(4, 8 * dadas), 4096);
}

}  // namespace

CursorArvores::CursorArvores(const Chart& chart, const Tabelas& tabelas)
    : chart_(chart), tabelas_(&tabelas), total_(tabelas.total()) {}

CursorArvores::CursorArvores(const Chart& chart, AvaliacaoProlog& avaliacao, const Contagem& total)
    : chart_(chart), tabelas_(nullptr), prolog_(&avaliacao), total_(total) {}

bool CursorArvores::proxima(Arvore& arvore) {
    if (prolog_ != nullptr) {
        if (dadas_ == inicioLote_ + lote_.size() && !esgotado_) {
            const size_t quantas = tamanhoDoLote(dadas_);
            std::vector<Arvore> novo;
            size_t vistas = 0;
            const auto ultima = [&] {
                return !total_.infinita && total_.valor == static_cast<unsigned>(vistas);
            };
            const auto busca = [&] {
                prolog_->arvores([&](const Arvore& a) {
                    if (++vistas > dadas_) novo.push_back(a);
                    return novo.size() < quantas && !ultima();
                });
            };
            if (fundo(chart_))
                comPilhaGrande(busca);
            else
                busca();
            // The count says when every tree is in, sparing a search that would find no more.
            esgotado_ = novo.size() < quantas || ultima();
            inicioLote_ = dadas_;
            lote_ = std::move(novo);
        }
        if (dadas_ >= inicioLote_ + lote_.size()) return false;
        arvore = lote_[dadas_ - inicioLote_];
        ++dadas_;
        return true;
    }
    if (!daFloresta_) {
        if (proximaEmOrdem(arvore)) return true;
        if (!daFloresta_) return false;
    }
    for (;;) {
        if (!comecou_) {
            comecou_ = true;
            if (chart_.raiz < 0 || tabelas_->doSimbolo(chart_.raiz).empty()) return false;
            empilha({Tipo::raiz, chart_.raiz, 0, -1});
        } else if (!recua()) {
            return false;
        }
        if (!executa()) return false;
        monta(arvore);
        if (chavesDadas_.empty() || chavesDadas_.count(chave(arvore)) == 0) return true;
    }
}

bool CursorArvores::proximaEmOrdem(Arvore& arvore) {
    if (dadas_ == inicioLote_ + loteNos_.size() && !esgotado_) {
        if (chart_.raiz < 0 || tabelas_->doSimbolo(chart_.raiz).empty()) return false;
        const size_t quantas = tamanhoDoLote(dadas_);
        std::vector<std::vector<NoParcial>> novo;
        size_t vistas = 0;
        // The count says when the last tree is in, sparing the rest of the search.
        const auto ultima = [&] {
            return !total_.infinita && total_.valor == static_cast<unsigned>(vistas);
        };
        const auto busca = [&](RefFuncao<bool()> visita) {
            // Deep trees are searched on a stack of their own, which costs a thread: at once
            // where the forest is large, else once the stack there is would not do.
            pilhaGrande_ = false;
            vistas = 0;
            if (!fundo(chart_)) emOrdem(visita);
            if (fundo(chart_) || fundoDemais_) {
                pilhaGrande_ = true;
                vistas = 0;
                comPilhaGrande([&] { emOrdem(visita); });
            }
        };
        busca([&] {
            if (vistas == 0) novo.clear();  // a search begun again on a stack of its own
            if (++vistas > dadas_) novo.push_back(nos_);
            return novo.size() < quantas && !ultima();
        });
        const bool cheio = novo.size() == quantas;
        // A search that ended finds every tree the count has; one that did not is no order to
        // go on in. The forest's order then skips the trees given, found again to know them.
        if (recusada_ || fundoDemais_ || (!cheio && !ultima())) {
            daFloresta_ = true;
            loteNos_.clear();
            novo.clear();
            if (dadas_ > 0) {
                Arvore dada;
                busca([&] {
                    if (vistas++ == 0) chavesDadas_.clear();
                    monta(dada);
                    chavesDadas_.insert(chave(dada));
                    return vistas < dadas_;
                });
            }
            nos_.clear();
            return false;
        }
        esgotado_ = !cheio || ultima();
        inicioLote_ = dadas_;
        loteNos_ = std::move(novo);
    }
    if (dadas_ >= inicioLote_ + loteNos_.size()) return false;
    nos_ = loteNos_[dadas_ - inicioLote_];
    ++dadas_;
    monta(arvore);
    return true;
}

std::string CursorArvores::chave(const Arvore& arvore) {
    std::string texto;
    for (const NoArvore& no : arvore.nos) {
        for (int32_t n : {no.regra, no.inicio, no.fim})
            texto.append(reinterpret_cast<const char*>(&n), sizeof n);
    }
    return texto;
}

bool CursorArvores::emOrdem(RefFuncao<bool()> arvore) {
    topoDe_.assign(chart_.preparada.gramatica->categorias.size(), -1);
    ativos_.clear();
    fundoDemais_ = false;
    // On a stack the search did not choose, it takes up to half of what is left, and goes on
    // a stack of its own past that.
    const char aqui = 0;
    fundoDaPilha_ = reinterpret_cast<uintptr_t>(&aqui);
    pilhaUsavel_ = pilhaGrande_ ? 0 : pilhaLivre() / 2;
    visto_.assign(chart_.itens.size(), 0);
    selo_ = 0;
    nos_.clear();
    base_.clear();
    paiVariavel_.clear();
    valorVariavel_.clear();
    rastro_.clear();
    passos_ = 0;
    recusada_ = false;
    const std::vector<int32_t> alvos{chart_.raiz};
    return chama(chart_.simbolos[chart_.raiz].categoria, 0, alvos, -1, nullptr,
                 [&](int32_t) { return arvore(); });
}

bool CursorArvores::chama(int32_t categoria, int32_t inicio, const std::vector<int32_t>& alvos,
                          int32_t pai, const TermoFrases* lugar, RefFuncao<bool(int32_t)> k) {
    if (++passos_ > limitePassos) {
        recusada_ = true;
        return false;
    }
    const char aqui = 0;
    if (!pilhaGrande_ && fundoDaPilha_ - reinterpret_cast<uintptr_t>(&aqui) > pilhaUsavel_) {
        fundoDemais_ = true;
        return false;
    }
    // The calls under way begin where their mothers do or later: the category is under way
    // at inicio when its last call under way began there.
    if (topoDe_[categoria] >= 0 && ativos_[topoDe_[categoria]].inicio == inicio) {
        recusada_ = true;
        return false;
    }
    entra(categoria, inicio);
    struct Sai {
        CursorArvores& c;
        ~Sai() { c.sai(); }
    } sai{*this};
    // Once it ends, the call is no longer under way for what follows it: a second nullable
    // daughter at the same place is not a cycle.
    const auto termina = [&](int32_t simbolo) {
        struct Volta {
            CursorArvores& c;
            int32_t categoria, inicio;
            ~Volta() { c.entra(categoria, inicio); }
        } volta{*this, categoria, inicio};
        this->sai();
        return k(simbolo);
    };
    const std::vector<int32_t> regras = regrasQueAcabam(alvos);
    const GramaticaFrases& g = *chart_.preparada.gramatica;
    for (int32_t r : regras) {
        if (g.regras[r].lexical) {
            for (int32_t s : alvos) {
                const std::vector<int32_t>& lexicais = chart_.simbolos[s].lexicais;
                if (std::find(lexicais.begin(), lexicais.end(), r) == lexicais.end()) continue;
                const Marca m = marca();
                const bool segue = !abre(r, s, pai, lugar) || termina(s);
                volta(m);
                if (!segue) return false;
            }
            continue;
        }
        std::vector<Seguinte> seguintes;
        const int32_t primeiro = seguintesDaRegra(r, alvos, seguintes);
        if (primeiro < 0) continue;
        const Marca m = marca();
        bool segue = true;
        if (abre(r, -1, pai, lugar)) {
            const auto eu = static_cast<int32_t>(nos_.size() - 1);
            segue = this->segue(primeiro, eu, seguintes, alvos, [&](int32_t s) {
                nos_[eu].simbolo = s;
                return termina(s);
            });
        }
        volta(m);
        if (!segue) return false;
    }
    return true;
}

// Kept out of chama, which each word of a long derivation nests a frame of: its sorting would
// make every one of those frames larger.
std::vector<int32_t> CursorArvores::regrasQueAcabam(const std::vector<int32_t>& alvos) const {
    // The rules that end at one of alvos, in file order.
    std::vector<int32_t> regras;
    for (int32_t s : alvos) {
        const NoSimbolo& no = chart_.simbolos[s];
        for (int32_t z : no.itens) regras.push_back(chart_.itens[z].regra);
        regras.insert(regras.end(), no.lexicais.begin(), no.lexicais.end());
    }
    std::sort(regras.begin(), regras.end());
    regras.erase(std::unique(regras.begin(), regras.end()), regras.end());
    return regras;
}

int32_t CursorArvores::seguintesDaRegra(int32_t r, const std::vector<int32_t>& alvos,
                                        std::vector<Seguinte>& seguintes) {
    // The rule's items that lead to one of alvos, and from each the daughter that follows.
    std::vector<int32_t> pilha;
    ++selo_;
    for (int32_t s : alvos)
        for (int32_t z : chart_.simbolos[s].itens)
            if (chart_.itens[z].regra == r && visto_[z] != selo_) {
                visto_[z] = selo_;
                pilha.push_back(z);
            }
    int32_t primeiro = -1;
    while (!pilha.empty()) {
        const int32_t x = pilha.back();
        pilha.pop_back();
        if (chart_.itens[x].ponto == 0) primeiro = x;
        for (const Alternativa& alt : chart_.itens[x].alternativas) {
            seguintes.push_back({alt.anterior, x, alt.simbolo});
            if (visto_[alt.anterior] != selo_) {
                visto_[alt.anterior] = selo_;
                pilha.push_back(alt.anterior);
            }
        }
    }
    if (primeiro >= 0)
        std::sort(seguintes.begin(), seguintes.end(),
                  [](const Seguinte& a, const Seguinte& b) { return a.anterior < b.anterior; });
    return primeiro;
}

bool CursorArvores::segue(int32_t x, int32_t eu, const std::vector<Seguinte>& seguintes,
                          const std::vector<int32_t>& alvos, RefFuncao<bool(int32_t)> k) {
    if (++passos_ > limitePassos) {
        recusada_ = true;
        return false;
    }
    const NoItem& item = chart_.itens[x];
    const RegraFrases& regra = chart_.preparada.gramatica->regras[item.regra];
    if (static_cast<size_t>(item.ponto) == regra.filhos.size()) {
        for (int32_t s : alvos)
            if (chart_.simbolos[s].fim == item.fim) return k(s);
        return true;
    }
    const auto de =
        std::lower_bound(seguintes.begin(), seguintes.end(), x,
                         [](const Seguinte& a, int32_t anterior) { return a.anterior < anterior; });
    auto ate = de;
    std::vector<int32_t> filhos;
    for (; ate != seguintes.end() && ate->anterior == x; ++ate) filhos.push_back(ate->simbolo);
    if (filhos.empty()) return true;
    const TermoFrases& lugar = regra.filhos[item.ponto];
    return chama(lugar.categoria, item.fim, filhos, eu, &lugar, [&](int32_t s) {
        for (auto p = de; p != ate; ++p)
            if (p->simbolo == s) return segue(p->item, eu, seguintes, alvos, k);
        return true;
    });
}

void CursorArvores::entra(int32_t categoria, int32_t inicio) {
    ativos_.push_back({inicio, categoria, topoDe_[categoria]});
    topoDe_[categoria] = static_cast<int32_t>(ativos_.size() - 1);
}

void CursorArvores::sai() {
    topoDe_[ativos_.back().categoria] = ativos_.back().anterior;
    ativos_.pop_back();
}

bool CursorArvores::abre(int32_t regra, int32_t simbolo, int32_t pai, const TermoFrases* lugar) {
    const RegraFrases& r = chart_.preparada.gramatica->regras[regra];
    const auto base = static_cast<int32_t>(paiVariavel_.size());
    for (size_t v = 0; v < r.variaveis.size(); ++v) {
        paiVariavel_.push_back(base + static_cast<int32_t>(v));
        valorVariavel_.push_back(-1);
    }
    nos_.push_back({simbolo, 0, pai, regra});
    base_.push_back(base);
    if (pai < 0) return true;
    // A term: a variable (>= 0) or a constant (-1 - id).
    const auto termo = [&](int32_t no, Argumento a) {
        return ehSlot(a) ? base_[no] + slotDe(a) : -1 - a;
    };
    const auto eu = static_cast<int32_t>(nos_.size() - 1);
    for (size_t p = 0; p < r.cabeca.argumentos.size(); ++p)
        if (!une(termo(pai, lugar->argumentos[p]), termo(eu, r.cabeca.argumentos[p]))) return false;
    return true;
}

int32_t CursorArvores::raizDe(int32_t v) const {
    while (paiVariavel_[v] != v) v = paiVariavel_[v];
    return v;
}

bool CursorArvores::une(int32_t a, int32_t b) {
    if (a < 0 && b < 0) return a == b;
    if (a < 0) std::swap(a, b);
    a = raizDe(a);
    if (b < 0) {
        if (valorVariavel_[a] >= 0) return valorVariavel_[a] == -1 - b;
        rastro_.push_back({a, paiVariavel_[a], valorVariavel_[a]});
        valorVariavel_[a] = -1 - b;
        return true;
    }
    b = raizDe(b);
    if (a == b) return true;
    const int32_t va = valorVariavel_[a], vb = valorVariavel_[b];
    if (va >= 0 && vb >= 0 && va != vb) return false;
    rastro_.push_back({a, paiVariavel_[a], va});
    rastro_.push_back({b, paiVariavel_[b], vb});
    paiVariavel_[b] = a;
    if (va < 0) valorVariavel_[a] = vb;
    return true;
}

void CursorArvores::volta(const Marca& m) {
    while (rastro_.size() > m.rastro) {
        const Rastro& r = rastro_.back();
        paiVariavel_[r.variavel] = r.pai;
        valorVariavel_[r.variavel] = r.valor;
        rastro_.pop_back();
    }
    nos_.resize(m.nos);
    base_.resize(m.nos);
    paiVariavel_.resize(m.variaveis);
    valorVariavel_.resize(m.variaveis);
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
