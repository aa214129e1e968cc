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
        arvore = std::move(lote_[dadas_ - inicioLote_]);  // each is given once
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
            vistas = 0;
            emOrdem(visita);
        };
        busca([&] {
            if (++vistas > dadas_) novo.push_back(nos_);
            return novo.size() < quantas && !ultima();
        });
        const bool cheio = novo.size() == quantas;
        // A search that ended finds every tree the count has; one that did not is no order to
        // go on in. The forest's order then skips the trees given, found again to know them.
        if (recusada_ || (!cheio && !ultima())) {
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
    nos_ = std::move(loteNos_[dadas_ - inicioLote_]);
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
    visto_.assign(chart_.itens.size(), 0);
    selo_ = 0;
    nos_.clear();
    base_.clear();
    paiVariavel_.clear();
    valorVariavel_.clear();
    rastro_.clear();
    passos_ = 0;
    recusada_ = false;
    quadros_.clear();
    alvos_.assign(1, chart_.raiz);
    regras_.clear();
    seguintes_.clear();
    chama(chart_.simbolos[chart_.raiz].categoria, 0, 0, 1, -1, nullptr, -1);
    const bool acabou = percorre(arvore);
    // As the search unwinds when it stops: no node, binding or call left.
    volta({0, 0, 0});
    for (const Ativo& a : ativos_) topoDe_[a.categoria] = -1;
    ativos_.clear();
    quadros_.libera();
    return acabou;
}

// The search is a depth-first walk whose frames are kept here rather than on the machine's
// stack: a derivation nests a few frames for every word, and a long sentence's would not fit
// there. A call (chama) tries the rules that end at its targets in file order; a step (segue)
// calls the daughter after an item and goes on at the item that daughter leads to; an end
// (termina) hands a call's result to what follows it, the call no longer under way meanwhile.
// Each frame says what it does when the one above it returns; a result that ends the search
// (the visitor had enough, or the search was refused) ends it at once.
void CursorArvores::chama(int32_t categoria, int32_t inicio, int32_t alvosDe, int32_t alvosAte,
                          int32_t pai, const TermoFrases* lugar, int32_t k) {
    Quadro q;
    q.tipo = Quadro::chama;
    q.c.categoria = categoria;
    q.c.inicio = inicio;
    q.alvosDe = alvosDe;
    q.alvosAte = alvosAte;
    q.c.pai = pai;
    q.c.lugar = lugar;
    q.c.regrasDe = -1;
    q.k = k;
    quadros_.push_back(q);
}

void CursorArvores::segue(int32_t x, int32_t eu, const Quadro& de, int32_t k) {
    Quadro q;
    q.tipo = Quadro::segue;
    q.p.x = x;
    q.p.eu = eu;
    q.p.filhosDe = -1;
    q.seguintesDe = de.seguintesDe;
    q.seguintesAte = de.seguintesAte;
    q.alvosDe = de.alvosDe;
    q.alvosAte = de.alvosAte;
    q.k = k;
    quadros_.push_back(q);
}

bool CursorArvores::percorre(RefFuncao<bool()> arvore) {
    const GramaticaFrases& g = *chart_.preparada.gramatica;
    // The frame on top returns (true: the search goes on) to the one below it.
    const auto retorna = [&] {
        const Quadro& q = quadros_.back();
        if (q.tipo == Quadro::segue && q.p.filhosDe >= 0)
            alvos_.resize(static_cast<size_t>(q.p.filhosDe));
        if (q.tipo == Quadro::chama && q.c.regrasDe >= 0) {
            regras_.resize(static_cast<size_t>(q.c.regrasDe));
            seguintes_.resize(static_cast<size_t>(q.seguintesDe));
        }
        quadros_.pop_back();
    };
    // What follows call c once it ends at symbol node s: the root's visitor, or the step after
    // the daughter it is.
    // Returns false when the search stops; pushes the step that follows, if any.
    const auto segueDe = [&](int32_t c, int32_t s) {
        const int32_t k = quadros_[c].k;
        if (k < 0) return arvore();
        const Quadro& passo = quadros_[k];
        for (int32_t p = passo.p.de; p != passo.p.ate; ++p)
            if (seguintes_[p].simbolo == s) {
                segue(seguintes_[p].item, passo.p.eu, passo, passo.k);
                return true;
            }
        return true;
    };
    // Call c ends at s, its node eu (-1: a lexical one, which has it): no longer under way
    // while what follows it runs.
    const auto termina = [&](int32_t c, int32_t s, int32_t eu) {
        if (eu >= 0) nos_[eu].simbolo = s;
        Quadro q;
        q.tipo = Quadro::termina;
        q.k = c;
        quadros_.push_back(q);
        sai();
        const size_t antes = quadros_.size();
        if (!segueDe(c, s)) return false;
        // Nothing follows here: the end returns at once.
        if (quadros_.size() == antes) {
            entra(quadros_[c].c.categoria, quadros_[c].c.inicio);
            quadros_.pop_back();
        }
        return true;
    };
    while (!quadros_.empty()) {
        const auto c = static_cast<int32_t>(quadros_.size() - 1);
        Quadro& q = quadros_.back();
        switch (q.tipo) {
            case Quadro::termina: {
                // What followed returned.
                const Quadro& chamada = quadros_[q.k];
                entra(chamada.c.categoria, chamada.c.inicio);
                quadros_.pop_back();
                break;
            }
            case Quadro::segue: {
                if (q.fase == 1) {  // the daughter's call returned
                    retorna();
                    break;
                }
                if (++passos_ > limitePassos) {
                    recusada_ = true;
                    return false;
                }
                const NoItem& item = chart_.itens[q.p.x];
                const RegraFrases& regra = g.regras[item.regra];
                if (static_cast<size_t>(item.ponto) == regra.filhos.size()) {
                    int32_t fim = -1;
                    for (int32_t a = q.alvosDe; a < q.alvosAte; ++a)
                        if (chart_.simbolos[alvos_[a]].fim == item.fim) {
                            fim = alvos_[a];
                            break;
                        }
                    const int32_t chamada = q.k, eu = q.p.eu;
                    retorna();
                    if (fim >= 0 && !termina(chamada, fim, eu)) return false;
                    break;
                }
                const auto de = std::lower_bound(
                    seguintes_.begin() + q.seguintesDe, seguintes_.begin() + q.seguintesAte, q.p.x,
                    [](const Seguinte& a, int32_t anterior) { return a.anterior < anterior; });
                auto ate = de;
                q.p.filhosDe = static_cast<int32_t>(alvos_.size());
                for (; ate != seguintes_.begin() + q.seguintesAte && ate->anterior == q.p.x; ++ate)
                    alvos_.push_back(ate->simbolo);
                q.p.de = static_cast<int32_t>(de - seguintes_.begin());
                q.p.ate = static_cast<int32_t>(ate - seguintes_.begin());
                if (q.p.de == q.p.ate) {
                    retorna();
                    break;
                }
                q.fase = 1;
                const TermoFrases& lugar = regra.filhos[item.ponto];
                chama(lugar.categoria, item.fim, q.p.filhosDe, static_cast<int32_t>(alvos_.size()),
                      q.p.eu, &lugar, c);
                break;
            }
            case Quadro::chama: {
                if (q.fase == 0) {
                    if (++passos_ > limitePassos) {
                        recusada_ = true;
                        return false;
                    }
                    // The calls under way begin where their mothers do or later: the category
                    // is under way at inicio when its last call under way began there.
                    if (topoDe_[q.c.categoria] >= 0 &&
                        ativos_[topoDe_[q.c.categoria]].inicio == q.c.inicio) {
                        recusada_ = true;
                        return false;
                    }
                    entra(q.c.categoria, q.c.inicio);
                    q.c.regrasDe = static_cast<int32_t>(regras_.size());
                    regrasQueAcabam(q.alvosDe, q.alvosAte);
                    q.c.regrasAte = static_cast<int32_t>(regras_.size());
                    q.seguintesDe = static_cast<int32_t>(seguintes_.size());
                    q.c.proxima = q.c.regrasDe;
                    q.fase = 1;
                } else {
                    // A rule's derivations, or one of a lexical rule's, returned.
                    volta(q.c.marca);
                    if (q.fase == 2) ++q.c.proxima;
                }
                bool desceu = false;
                while (!desceu && q.c.proxima < q.c.regrasAte) {
                    const int32_t r = regras_[q.c.proxima];
                    if (g.regras[r].lexical) {
                        // By target: the next one that has the rule, from the one after the last.
                        if (q.fase != 3) q.c.alvo = q.alvosDe - 1;
                        q.fase = 3;
                        while (++q.c.alvo < q.alvosAte) {
                            const int32_t s = alvos_[q.c.alvo];
                            const auto& lexicais = chart_.simbolos[s].lexicais;
                            if (std::find(lexicais.begin(), lexicais.end(), r) == lexicais.end())
                                continue;
                            q.c.marca = marca();
                            if (abre(r, s, q.c.pai, q.c.lugar)) {
                                if (!termina(c, s, -1)) return false;
                                desceu = true;
                                break;
                            }
                            volta(q.c.marca);
                        }
                        if (!desceu) {
                            ++q.c.proxima;
                            q.fase = 1;
                        }
                        continue;
                    }
                    seguintes_.resize(static_cast<size_t>(q.seguintesDe));
                    const int32_t primeiro = seguintesDaRegra(r, q.alvosDe, q.alvosAte);
                    q.seguintesAte = static_cast<int32_t>(seguintes_.size());
                    if (primeiro < 0) {
                        ++q.c.proxima;
                        continue;
                    }
                    q.c.marca = marca();
                    if (!abre(r, -1, q.c.pai, q.c.lugar)) {
                        volta(q.c.marca);
                        ++q.c.proxima;
                        continue;
                    }
                    q.fase = 2;
                    segue(primeiro, static_cast<int32_t>(nos_.size() - 1), q, c);
                    desceu = true;
                }
                if (!desceu) {
                    sai();
                    retorna();
                }
                break;
            }
        }
    }
    return true;
}

// The rules that end at one of the targets, in file order.
void CursorArvores::regrasQueAcabam(int32_t alvosDe, int32_t alvosAte) {
    const size_t de = regras_.size();
    for (int32_t a = alvosDe; a < alvosAte; ++a) {
        const NoSimbolo& no = chart_.simbolos[alvos_[a]];
        for (int32_t z : no.itens) regras_.push_back(chart_.itens[z].regra);
        regras_.insert(regras_.end(), no.lexicais.begin(), no.lexicais.end());
    }
    std::sort(regras_.begin() + static_cast<std::ptrdiff_t>(de), regras_.end());
    regras_.erase(std::unique(regras_.begin() + static_cast<std::ptrdiff_t>(de), regras_.end()),
                  regras_.end());
}

int32_t CursorArvores::seguintesDaRegra(int32_t r, int32_t alvosDe, int32_t alvosAte) {
    // The rule's items that lead to one of the targets, and from each the daughter that follows.
    const size_t de = seguintes_.size();
    pilhaItens_.clear();
    ++selo_;
    for (int32_t a = alvosDe; a < alvosAte; ++a)
        for (int32_t z : chart_.simbolos[alvos_[a]].itens)
            if (chart_.itens[z].regra == r && visto_[z] != selo_) {
                visto_[z] = selo_;
                pilhaItens_.push_back(z);
            }
    int32_t primeiro = -1;
    while (!pilhaItens_.empty()) {
        const int32_t x = pilhaItens_.back();
        pilhaItens_.pop_back();
        if (chart_.itens[x].ponto == 0) primeiro = x;
        for (const Alternativa& alt : chart_.itens[x].alternativas) {
            seguintes_.push_back({alt.anterior, x, alt.simbolo});
            if (visto_[alt.anterior] != selo_) {
                visto_[alt.anterior] = selo_;
                pilhaItens_.push_back(alt.anterior);
            }
        }
    }
    if (primeiro >= 0)
        std::sort(seguintes_.begin() + static_cast<std::ptrdiff_t>(de), seguintes_.end(),
                  [](const Seguinte& a, const Seguinte& b) { return a.anterior < b.anterior; });
    return primeiro;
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
        const auto& alts = chart_.itens[x].alternativas;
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
            const Tabelas::Tabela t = tabelas_->doItem(alt);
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
        const Tabelas::Tabela ta = tabelas_->doItem(alt.anterior);
        const Tabelas::Tabela tb = tabelas_->doSimbolo(alt.simbolo);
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
            const Tabelas::Tabela t = tabelas_->doSimbolo(m.no);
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
