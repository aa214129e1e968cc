#include "parse/avaliacao_prolog.h"

#include <algorithm>
#include <cstring>

#include "platform/cp1252.h"
#include "prolog/escrita.h"

using prolog::Etiqueta;
using prolog::Monte;
using prolog::Termo;

namespace {

void soma(Contagem& a, const Contagem& b) {
    if (b.infinita) a.infinita = true;
    if (!a.infinita) a.valor += b.valor;
}

Contagem produto(const Contagem& a, const Contagem& b) {
    Contagem c;
    c.infinita = a.infinita || b.infinita;
    if (!c.infinita) c.valor = a.valor == 1 ? b.valor : b.valor == 1 ? a.valor : a.valor * b.valor;
    return c;
}

Contagem um() {
    Contagem c;
    c.valor = 1;
    return c;
}

// Past this many calls of one symbol node under way, each with a term of its own, a cycle of
// the forest is taken to grow its terms without end, as Prolog would loop there.
constexpr int32_t maiorProfundidade = 64;

}  // namespace

// The answers of one call while they are found: each variant once, with its count.
class AvaliacaoProlog::Acumulador {
public:
    Acumulador(AvaliacaoProlog& a, Respostas& saida) : a_(a), saida_(saida) {}
    void adiciona(Termo t, const Contagem& c) {
        const std::string k = a_.chave('R', 0, t);
        auto [it, novo] = indice_.emplace(k, saida_.size());
        if (novo)
            saida_.push_back({a_.m_.copiaPara(t, a_.tabela_), c});
        else
            soma(saida_[it->second].contagem, c);
    }

private:
    AvaliacaoProlog& a_;
    Respostas& saida_;
    std::unordered_map<std::string, size_t> indice_;
};

AvaliacaoProlog::AvaliacaoProlog(const Chart& chart, const std::vector<std::string>& palavras)
    : chart_(chart),
      g_(*chart.preparada.gramatica),
      rp_(*g_.prolog),
      atomos_(rp_.programa.atomos),
      m_(atomos_),
      tabela_(atomos_),
      solucoes_(atomos_),
      profundidade_(chart.simbolos.size(), 0) {
    resolvedor_ = std::make_unique<prolog::Resolvedor>(rp_.programa, m_);
    for (const std::string& p : palavras) {
        palavras_.push_back(Monte::atomo(atomos_.atomo(paraUtf8(p))));
        textos_.push_back(p);
    }
}

AvaliacaoProlog::~AvaliacaoProlog() = default;

std::string AvaliacaoProlog::chave(char tipo, int32_t no, Termo t) const {
    std::string k;
    k += tipo;
    k.append(reinterpret_cast<const char*>(&no), sizeof no);
    std::vector<uint64_t> vistas;
    std::vector<Termo> pilha{t};
    size_t passos = 0;
    auto poe = [&](char c, uint64_t v) {
        k += c;
        k.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    while (!pilha.empty()) {
        const Termo s = m_.desreferencia(pilha.back());
        pilha.pop_back();
        if (++passos > 10'000'000) throw prolog::ErroCiclico();
        switch (s.etiqueta()) {
            case Etiqueta::ref: {
                auto achada = std::find(vistas.begin(), vistas.end(), s.carga());
                if (achada == vistas.end()) {
                    vistas.push_back(s.carga());
                    poe('V', vistas.size() - 1);
                } else {
                    poe('V', static_cast<uint64_t>(achada - vistas.begin()));
                }
                break;
            }
            case Etiqueta::real: {
                const double d = m_.valorReal(s);
                uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                poe('D', bits);
                break;
            }
            case Etiqueta::grande:
                k += 'G';
                k += m_.valorGrande(s).str();
                k += ';';
                break;
            case Etiqueta::texto: {
                const std::string_view v = m_.valorTexto(s);
                poe('S', v.size());
                k += v;
                break;
            }
            case Etiqueta::estrutura: {
                const prolog::Functor f = m_.functorDe(s);
                poe('F', f);
                for (uint32_t i = atomos_.aridadeDe(f); i-- > 0;)
                    pilha.push_back(m_.argumento(s, i));
                break;
            }
            default:
                poe('C', s.v);
                break;
        }
    }
    return k;
}

Termo AvaliacaoProlog::renomeia(int32_t regra) {
    return rp_.programa.monte.copiaPara(rp_.regras[regra].molde, m_);
}

void AvaliacaoProlog::solucoes(Termo meta, int32_t regra, std::vector<Termo>& saida) {
    const prolog::Desfecho d = resolvedor_->resolve(meta, [&] {
        saida.push_back(m_.copiaPara(meta, solucoes_));
        return true;
    });
    if (d != prolog::Desfecho::erro && d != prolog::Desfecho::limite) return;
    std::string mensagem = resolvedor_->erro().mensagem;
    if (mensagem.rfind("erro: ", 0) == 0) mensagem.erase(0, 6);
    const int32_t daRegra = rp_.regras[regra].daRegra;
    const RegraFrases& r = g_.regras[daRegra >= 0 ? daRegra : regra];
    erro_ = g_.arquivo + ":" + std::to_string(r.onde.linha) + ": " + deUtf8(mensagem) +
            ", na regra " + r.texto;
    throw Falhou{};
}

const AvaliacaoProlog::Respostas& AvaliacaoProlog::doSimbolo(int32_t s, Termo chamada) {
    static const Respostas nenhuma;
    std::string k = chave('S', s, chamada);
    if (auto achado = memo_.find(k); achado != memo_.end()) return achado->second;
    if (emCurso_.count(k) != 0 || profundidade_[s] >= maiorProfundidade) {
        ciclo_ = true;
        return nenhuma;
    }
    emCurso_.insert(k);
    ++profundidade_[s];
    Respostas saida;
    Acumulador acc(*this, saida);
    const NoSimbolo& no = chart_.simbolos[s];
    for (int32_t r : no.lexicais) {
        const Monte::Marca marca = m_.marca();
        const Termo rho = renomeia(r);
        bool casa = m_.unifica(m_.argumento(rho, 0), chamada);
        if (casa && !rp_.regras[r].elementos.empty())
            casa = m_.unifica(m_.argumento(rho, 1), palavras_[no.inicio]);
        if (casa) acc.adiciona(chamada, um());
        m_.desfaz(marca);
    }
    for (int32_t x : no.itens) {
        const Monte::Marca marca = m_.marca();
        const Termo rho = renomeia(chart_.itens[x].regra);
        if (m_.unifica(m_.argumento(rho, 0), chamada)) {
            const Respostas& rs = doItem(x, rho);
            for (const Resposta& r : rs) {
                const Monte::Marca antes = m_.marca();
                if (m_.unifica(rho, tabela_.copiaPara(r.termo, m_)))
                    acc.adiciona(chamada, r.contagem);
                m_.desfaz(antes);
            }
        }
        m_.desfaz(marca);
    }
    --profundidade_[s];
    emCurso_.erase(k);
    return memo_.emplace(std::move(k), std::move(saida)).first->second;
}

const AvaliacaoProlog::Respostas& AvaliacaoProlog::doItem(int32_t x, Termo estado) {
    std::string k = chave('I', x, estado);
    if (auto achado = memo_.find(k); achado != memo_.end()) return achado->second;
    Respostas saida;
    Acumulador acc(*this, saida);
    const NoItem& item = chart_.itens[x];
    const RegraProlog& regra = rp_.regras[item.regra];
    const auto e = static_cast<uint32_t>(item.ponto - 1);
    for (const Alternativa& alt : item.alternativas) {
        // The daughters before: the state itself when there are none.
        Respostas antes;
        const Respostas* anteriores = &antes;
        if (item.ponto == 1)
            antes.push_back({Termo{}, um()});
        else
            anteriores = &doItem(alt.anterior, estado);
        for (const Resposta& a : *anteriores) {
            const Monte::Marca marca = m_.marca();
            if (a.termo.v != 0 && !m_.unifica(estado, tabela_.copiaPara(a.termo, m_))) {
                m_.desfaz(marca);
                continue;
            }
            const Termo elemento = m_.argumento(estado, e + 1);
            switch (regra.elementos[e]) {
                case TipoElemento::chamada: {
                    const Respostas& rs = doSimbolo(alt.simbolo, elemento);
                    for (const Resposta& r : rs) {
                        const Monte::Marca m2 = m_.marca();
                        if (m_.unifica(elemento, tabela_.copiaPara(r.termo, m_)))
                            acc.adiciona(estado, produto(a.contagem, r.contagem));
                        m_.desfaz(m2);
                    }
                    break;
                }
                case TipoElemento::palavra:
                    if (m_.unifica(elemento, palavras_[chart_.simbolos[alt.simbolo].inicio]))
                        acc.adiciona(estado, a.contagem);
                    break;
                case TipoElemento::meta: {
                    std::vector<Termo> sols;
                    solucoes(elemento, item.regra, sols);
                    for (Termo sol : sols) {
                        const Monte::Marca m2 = m_.marca();
                        if (m_.unifica(elemento, solucoes_.copiaPara(sol, m_)))
                            acc.adiciona(estado, a.contagem);
                        m_.desfaz(m2);
                    }
                    break;
                }
            }
            m_.desfaz(marca);
        }
    }
    return memo_.emplace(std::move(k), std::move(saida)).first->second;
}

const Contagem& AvaliacaoProlog::total() {
    if (contado_) return total_;
    contado_ = true;
    if (chart_.raiz < 0) return total_;
    try {
        const int32_t c = chart_.preparada.inicial;
        const auto aridade = static_cast<uint32_t>(g_.categorias[c].aridade);
        const prolog::Atomo nome = atomos_.atomo(paraUtf8(g_.categorias[c].nome));
        Termo chamada = Monte::atomo(nome);
        if (aridade > 0) {
            chamada = m_.estrutura(atomos_.functor(nome, aridade));
            for (uint32_t k = 0; k < aridade; ++k) m_.argumento(chamada, k) = m_.novaVariavel();
        }
        for (const Resposta& r : doSimbolo(chart_.raiz, chamada)) soma(total_, r.contagem);
    } catch (const Falhou&) {
        total_ = {};
    } catch (const prolog::ErroCiclico&) {
        erro_ = g_.arquivo + ": " + deUtf8("um termo cíclico não pode ser comparado nem copiado");
        total_ = {};
    }
    if (ciclo_ && (total_.infinita || total_.valor > 0)) total_.infinita = true;
    memo_.clear();
    return total_;
}

std::string AvaliacaoProlog::nomeDe(Termo t) const {
    t = m_.desreferencia(t);
    prolog::Atomo nome;
    uint32_t aridade;
    if (!m_.indicador(t, nome, aridade)) return {};
    return deUtf8(atomos_.nome(nome));
}

bool AvaliacaoProlog::enumera(int32_t categoria, int32_t inicio, const std::vector<int32_t>& fins,
                              Termo chamada, int32_t pai, const Continuacao& k) {
    // A call that meets itself unchanged below itself would take a cycle of the forest again.
    for (size_t a = 0; a < ativos_.size(); ++a)
        if (ativos_[a] == std::pair(categoria, inicio) && finsAtivos_[a] == fins) return true;
    ativos_.emplace_back(categoria, inicio);
    finsAtivos_.push_back(fins);
    struct Sai {
        AvaliacaoProlog& a;
        ~Sai() {
            a.ativos_.pop_back();
            a.finsAtivos_.pop_back();
        }
    } sai{*this};
    // The rules of the category that end at one of fins, in the file's order: a lexical rule
    // alone, a phrase rule with the completed items it may reach.
    std::vector<std::pair<int32_t, int32_t>> opcoes;  // (rule, item node or -1 - symbol node)
    for (int32_t fim : fins) {
        const int32_t s = chart_.simboloEm(categoria, inicio, fim);
        if (s < 0) continue;
        for (int32_t r : chart_.simbolos[s].lexicais) opcoes.emplace_back(r, -1 - s);
        for (int32_t x : chart_.simbolos[s].itens) opcoes.emplace_back(chart_.itens[x].regra, x);
    }
    std::stable_sort(opcoes.begin(), opcoes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < opcoes.size();) {
        const int32_t regra = opcoes[i].first;
        size_t j = i;
        while (j < opcoes.size() && opcoes[j].first == regra) ++j;
        const RegraProlog& rp = rp_.regras[regra];
        const Monte::Marca marca = m_.marca();
        const Termo rho = renomeia(regra);
        const size_t nosAntes = nos_.size();
        bool segue = true;
        if (m_.unifica(m_.argumento(rho, 0), chamada)) {
            int32_t eu = pai;
            if (!rp.auxiliar) {
                eu = static_cast<int32_t>(nos_.size());
                nos_.push_back({m_.argumento(rho, 0), regra, pai, inicio, inicio, false,
                                g_.regras[regra].lexical});
            }
            auto fecha = [&](int32_t fim) {
                if (!rp.auxiliar) nos_[eu].fim = fim;
                return k(fim);
            };
            if (g_.regras[regra].lexical) {
                for (size_t o = i; o < j && segue; ++o) {
                    const int32_t s = -1 - opcoes[o].second;
                    const int32_t fim = chart_.simbolos[s].fim;
                    const Monte::Marca m2 = m_.marca();
                    if (rp.elementos.empty()) {
                        segue = fecha(fim);
                    } else if (m_.unifica(m_.argumento(rho, 1), palavras_[inicio])) {
                        // An alternative's word belongs to the node above, as a leaf.
                        if (rp.auxiliar)
                            nos_.push_back(
                                {m_.argumento(rho, 1), 0, pai, inicio, fim, true, false});
                        segue = fecha(fim);
                        if (rp.auxiliar) nos_.pop_back();
                    }
                    m_.desfaz(m2);
                }
            } else {
                // The items that lead to one of the completed ones, and from each the next.
                std::unordered_set<int32_t> alvos, vistos;
                std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>> seguem;
                std::vector<int32_t> pilha;
                for (size_t o = i; o < j; ++o) {
                    alvos.insert(opcoes[o].second);
                    pilha.push_back(opcoes[o].second);
                }
                int32_t zero = -1;
                while (!pilha.empty()) {
                    const int32_t y = pilha.back();
                    pilha.pop_back();
                    if (!vistos.insert(y).second) continue;
                    if (chart_.itens[y].ponto == 0) zero = y;
                    for (const Alternativa& alt : chart_.itens[y].alternativas) {
                        seguem[alt.anterior].emplace_back(y, alt.simbolo);
                        pilha.push_back(alt.anterior);
                    }
                }
                if (zero >= 0) segue = anda(regra, zero, rho, eu, seguem, alvos, fecha);
            }
        }
        nos_.resize(nosAntes);
        m_.desfaz(marca);
        if (!segue) return false;
        i = j;
    }
    return true;
}

bool AvaliacaoProlog::anda(
    int32_t regra, int32_t x, Termo estado, int32_t pai,
    const std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>>& seguem,
    const std::unordered_set<int32_t>& alvos, const Continuacao& k) {
    const NoItem& item = chart_.itens[x];
    if (alvos.count(x) != 0) return k(item.fim);
    auto achado = seguem.find(x);
    if (achado == seguem.end()) return true;
    const auto& proximos = achado->second;
    const RegraProlog& rp = rp_.regras[regra];
    const auto e = static_cast<uint32_t>(item.ponto);
    const Termo elemento = m_.argumento(estado, e + 1);
    switch (rp.elementos[e]) {
        case TipoElemento::chamada: {
            std::vector<int32_t> fins;
            std::unordered_map<int32_t, int32_t> depois;  // end -> next item
            int32_t categoria = -1;
            for (auto [y, s] : proximos) {
                categoria = chart_.simbolos[s].categoria;
                if (depois.emplace(chart_.simbolos[s].fim, y).second)
                    fins.push_back(chart_.simbolos[s].fim);
            }
            std::sort(fins.begin(), fins.end());
            return enumera(categoria, item.fim, fins, elemento, pai, [&](int32_t fim) {
                return anda(regra, depois.at(fim), estado, pai, seguem, alvos, k);
            });
        }
        case TipoElemento::palavra: {
            for (auto [y, s] : proximos) {
                const Monte::Marca marca = m_.marca();
                bool segue = true;
                if (m_.unifica(elemento, palavras_[item.fim])) {
                    nos_.push_back({elemento, 0, pai, item.fim, item.fim + 1, true, false});
                    segue = anda(regra, y, estado, pai, seguem, alvos, k);
                    nos_.pop_back();
                }
                m_.desfaz(marca);
                if (!segue) return false;
            }
            return true;
        }
        case TipoElemento::meta: {
            std::vector<Termo> sols;
            solucoes(elemento, regra, sols);
            for (Termo sol : sols) {
                for (auto [y, s] : proximos) {
                    const Monte::Marca marca = m_.marca();
                    bool segue = true;
                    if (m_.unifica(elemento, solucoes_.copiaPara(sol, m_)))
                        segue = anda(regra, y, estado, pai, seguem, alvos, k);
                    m_.desfaz(marca);
                    if (!segue) return false;
                }
            }
            return true;
        }
    }
    return true;
}

Arvore AvaliacaoProlog::monta() const {
    Arvore a;
    a.nos.resize(nos_.size());
    prolog::NomesVariaveis nomes;
    for (size_t k = 0; k < nos_.size(); ++k) {
        const NoParcial& p = nos_[k];
        NoArvore& no = a.nos[k];
        no.inicio = p.inicio;
        no.fim = p.fim;
        if (p.palavra) {
            no.ehPalavra = true;
            no.lexical = true;
            no.palavra = textos_[p.inicio];
        } else {
            no.regra = p.regra + 1;
            const Termo cabeca = m_.desreferencia(p.cabeca);
            no.categoria = nomeDe(cabeca);
            if (cabeca.etiqueta() == Etiqueta::estrutura) {
                for (uint32_t i = 0; i < atomos_.aridadeDe(m_.functorDe(cabeca)); ++i) {
                    std::string texto;
                    prolog::escreveTermo(m_, rp_.programa.operadores, m_.argumento(cabeca, i),
                                         texto, nomes);
                    no.argumentos.push_back(deUtf8(texto));
                }
            }
            if (p.lexical) {
                no.lexical = true;
                if (g_.regras[p.regra].palavra >= 0) no.palavra = textos_[p.inicio];
            }
        }
        if (p.pai >= 0) a.nos[p.pai].filhos.push_back(static_cast<int32_t>(k));
    }
    return a;
}

void AvaliacaoProlog::arvores(const std::function<bool(const Arvore&)>& visita) {
    if (chart_.raiz < 0 || !erro_.empty()) return;
    const int32_t c = chart_.preparada.inicial;
    const auto aridade = static_cast<uint32_t>(g_.categorias[c].aridade);
    const prolog::Atomo nome = atomos_.atomo(paraUtf8(g_.categorias[c].nome));
    const Monte::Marca marca = m_.marca();
    Termo chamada = Monte::atomo(nome);
    if (aridade > 0) {
        chamada = m_.estrutura(atomos_.functor(nome, aridade));
        for (uint32_t k = 0; k < aridade; ++k) m_.argumento(chamada, k) = m_.novaVariavel();
    }
    const auto n = static_cast<int32_t>(chart_.palavras.size());
    try {
        enumera(c, 0, {n}, chamada, -1, [&](int32_t) { return visita(monta()); });
    } catch (const Falhou&) {
    } catch (const prolog::ErroCiclico&) {
    }
    nos_.clear();
    m_.desfaz(marca);
}
