/*
 * Builds, reads, binds, compares and copies Prolog terms held as 64-bit cells in an arena, and
 * classifies and converts the characters of their text. Names and functors are interned in hash
 * tables and terms carry just their numbers, so arenas that exchange terms must share one Atomos.
 * Compounds and boxed values are addressed by cell index, because growing the arena can move its
 * cells. Unification records its bindings on the trail, and undoing a mark unbinds them before it
 * cuts the arena back. Walkers use explicit stacks, so deep terms do not exhaust the call stack.
 */
#include "prolog/termos.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace prolog {

namespace {

// A raw block's header is a functor cell whose payload has this bit, with the count of raw cells
// below it; no functor number ever reaches it.
constexpr uint64_t bitBruto = uint64_t{1} << 57;

// Tells a raw block's header from the head of a compound, which has the same tag. It means
// something only on a real header: a raw cell may hold any bits, these included.
bool ehBruto(Termo t) {
    return t.etiqueta() == Etiqueta::functor && (t.carga() & bitBruto) != 0;
}

// Past this many steps a walker of terms suspects a cycle.
constexpr size_t passosSemSuspeita = 1'000'000;

// Multiplying just the first half makes (a, b) and (b, a) hash differently as a rule.
struct HashPar {
    size_t operator()(const std::pair<uint64_t, uint64_t>& p) const {
        return std::hash<uint64_t>{}(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
};

}  // namespace

ErroCiclico::ErroCiclico() : std::runtime_error("termo cíclico: não pode ser percorrido") {}

namespace {

uint64_t espalhaNome(std::string_view s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a, then mixed
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ (h >> 29);
}

// The key is the name in the high 32 bits and the arity in the low ones. Unmixed, its low bits
// would be the arity alone, and every functor of arity 2 would start probing at the same slot.
uint64_t espalhaChave(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    return k ^ (k >> 33);
}

}  // namespace

// Doubles a table, or makes the first one of 8192 slots; the size stays a power of two so that a
// mask can replace the modulo. A slot keeps only the high half of its hash, so the whole hash is
// computed again from the name or from the pair. Entries are known to be distinct, so they are
// placed without comparing them.
void Atomos::cresce(std::vector<uint64_t>& tabela, bool deNomes) {
    std::vector<uint64_t> nova(tabela.empty() ? 8192 : tabela.size() * 2, 0);
    const size_t mascara = nova.size() - 1;
    for (uint64_t slot : tabela) {
        if (slot == 0) continue;
        const uint32_t n = static_cast<uint32_t>(slot) - 1;
        const uint64_t h =
            deNomes ? espalhaNome(nomes_[n])
                    : espalhaChave(uint64_t{functores_[n].nome} << 32 | functores_[n].aridade);
        size_t i = h & mascara;
        while (nova[i] != 0) i = (i + 1) & mascara;
        // The low bits of the hash choose the place and the high 32 are kept as a tag, so the tag
        // still tells apart entries that collide on the place.
        nova[i] = (h >> 32) << 32 | (uint64_t{n} + 1);
    }
    tabela.swap(nova);
}

// The position of a name in fixos is its number, so the list must follow AtomoFixo entry by entry.
// The static_assert checks the length alone; the assert in the loop catches a name given twice,
// which would get its earlier number back.
Atomos::Atomos() {
    static const char* const fixos[] = {"[]",
                                        "[|]",
                                        "{}",
                                        ",",
                                        ";",
                                        "->",
                                        "*->",
                                        "\\+",
                                        ":-",
                                        "-->",
                                        "|",
                                        "!",
                                        "true",
                                        "fail",
                                        "false",
                                        "=",
                                        "-",
                                        "+",
                                        "call",
                                        "end_of_file",
                                        "error",
                                        "$VAR",
                                        "op",
                                        "set_prolog_flag",
                                        "double_quotes",
                                        "codes",
                                        "chars",
                                        "atom",
                                        "string",
                                        "/"};
    static_assert(sizeof fixos / sizeof fixos[0] == aFixos);
    // [] is no atom: it stays out of the index, so '[]' written with quotes interns an atom of
    // its own.
    nomes_.emplace_back(fixos[aNil]);
    for (Atomo a = aNil + 1; a < aFixos; ++a) {
        [[maybe_unused]] const Atomo interno = atomo(fixos[a]);
        assert(interno == a);
    }
}

// Returns the number of a name, adding it if it is new. Growing comes before probing, so the mask
// and the position stay valid and an empty slot always exists to end the loop. With 8192 slots and
// 4096 names held, 2 * 4097 = 8194 exceeds the size and the table doubles first.
Atomo Atomos::atomo(std::string_view nome) {
    if (2 * (nomes_.size() + 1) > indice_.size()) cresce(indice_, true);
    const uint64_t h = espalhaNome(nome);
    const size_t mascara = indice_.size() - 1;
    const uint64_t alto = (h >> 32) << 32;
    for (size_t i = h & mascara;; i = (i + 1) & mascara) {
        const uint64_t slot = indice_[i];
        if (slot == 0) {
            const Atomo a = static_cast<Atomo>(nomes_.size());
            nomes_.emplace_back(nome);
            indice_[i] = alto | (uint64_t{a} + 1);
            return a;
        }
        // The tag is compared before the name, so most collisions are passed over without touching
        // the string. Equal tags do not prove equal names, hence the full comparison.
        if ((slot & ~uint64_t{0xFFFFFFFF}) == alto) {
            const Atomo a = static_cast<Atomo>(static_cast<uint32_t>(slot) - 1);
            if (nomes_[a] == nome) return a;
        }
    }
}

// Works as atomo does, with the pair of name and arity as the key: foo/1 and foo/2 get different
// numbers.
Functor Atomos::functor(Atomo nome, uint32_t aridade) {
    if (2 * (functores_.size() + 1) > indiceFunctores_.size()) cresce(indiceFunctores_, false);
    const uint64_t h = espalhaChave(uint64_t{nome} << 32 | aridade);
    const size_t mascara = indiceFunctores_.size() - 1;
    const uint64_t alto = (h >> 32) << 32;
    for (size_t i = h & mascara;; i = (i + 1) & mascara) {
        const uint64_t slot = indiceFunctores_[i];
        if (slot == 0) {
            const Functor f = static_cast<Functor>(functores_.size());
            functores_.push_back({nome, aridade});
            indiceFunctores_[i] = alto | (uint64_t{f} + 1);
            return f;
        }
        if ((slot & ~uint64_t{0xFFFFFFFF}) == alto) {
            const Functor f = static_cast<Functor>(static_cast<uint32_t>(slot) - 1);
            if (functores_[f].nome == nome && functores_[f].aridade == aridade) return f;
        }
    }
}

// The new cell refers to its own index, which is what desreferencia recognises as unbound.
Termo Monte::novaVariavel() {
    const Termo t = Termo::de(Etiqueta::ref, celulas_.size());
    celulas_.push_back(t);
    return t;
}

// The raw cells start as zero. Growing may move the arena, so pointers, references and text views
// taken before this call must not be used after it.
uint64_t Monte::bruto(size_t n) {
    const uint64_t cabeca = celulas_.size();
    celulas_.push_back(Termo::de(Etiqueta::functor, bitBruto | n));
    celulas_.resize(celulas_.size() + n);
    return cabeca;
}

// Building an Inteiro picks the other overload, which stores the value in a raw block.
Termo Monte::inteiro(int64_t i) {
    if (i >= menorPequeno && i <= maiorPequeno) return pequeno(i);
    return inteiro(Inteiro(i));
}

// A value that fits in 61 bits is kept in the cell and never boxed, so unifica can take an inteiro
// and a grande as different without looking at their values. A boxed one has a sign cell, then the
// magnitude in 64-bit limbs, least significant first: 2^64 gives the limbs 0 and 1, and its header
// counts 3 cells.
Termo Monte::inteiro(const Inteiro& i) {
    if (i >= menorPequeno && i <= maiorPequeno) return pequeno(static_cast<int64_t>(i));
    std::vector<uint64_t> membros;
    boost::multiprecision::export_bits(Inteiro(boost::multiprecision::abs(i)),
                                       std::back_inserter(membros), 64, false);
    const uint64_t cabeca = bruto(1 + membros.size());
    celulas_[cabeca + 1].v = i < 0 ? 1 : 0;
    for (size_t k = 0; k < membros.size(); ++k) celulas_[cabeca + 2 + k].v = membros[k];
    return Termo::de(Etiqueta::grande, cabeca);
}

// The header counts the sign cell too, so there are n - 1 limbs. The sign is applied last, as the
// limbs hold only the magnitude.
Inteiro Monte::valorGrande(Termo t) const {
    const uint64_t cabeca = t.carga();
    const uint64_t n = celulas_[cabeca].carga() & ~bitBruto;
    Inteiro i;
    const uint64_t* inicio = &celulas_[cabeca + 2].v;
    boost::multiprecision::import_bits(i, inicio, inicio + (n - 1), 64, false);
    return celulas_[cabeca + 1].v != 0 ? Inteiro(-i) : i;
}

// The bits are copied unchanged, so the sign of a zero and the payload of a NaN survive.
Termo Monte::real(double d) {
    const uint64_t cabeca = bruto(1);
    std::memcpy(&celulas_[cabeca + 1].v, &d, sizeof d);
    return Termo::de(Etiqueta::real, cabeca);
}

double Monte::valorReal(Termo t) const {
    double d;
    std::memcpy(&d, &celulas_[t.carga() + 1].v, sizeof d);
    return d;
}

Termo Monte::texto(std::string_view s) {
    const std::string copia(s);  // s may point into these cells
    // One cell for the length in bytes, then the bytes rounded up to whole cells: 9 bytes take (9
    // + 7) / 8 = 2, so the block has 3 raw cells.
    const uint64_t cabeca = bruto(1 + (copia.size() + 7) / 8);
    celulas_[cabeca + 1].v = copia.size();
    if (!copia.empty()) std::memcpy(&celulas_[cabeca + 2].v, copia.data(), copia.size());
    return Termo::de(Etiqueta::texto, cabeca);
}

// The view points into the arena and lasts only until the arena grows or is cut back.
std::string_view Monte::valorTexto(Termo t) const {
    const uint64_t cabeca = t.carga();
    return {reinterpret_cast<const char*>(&celulas_[cabeca + 2].v),
            static_cast<size_t>(celulas_[cabeca + 1].v)};
}

// The arguments start as [] so that each cell is a valid term until it is filled. With arity 0 the
// result is a functor cell alone, still a compound and not an atom.
Termo Monte::estrutura(Functor f) {
    const uint64_t cabeca = celulas_.size();
    celulas_.push_back(Termo::de(Etiqueta::functor, f));
    celulas_.resize(celulas_.size() + atomos_->aridadeDe(f), atomo(aNil));
    return Termo::de(Etiqueta::estrutura, cabeca);
}

// The number of arguments must equal the arity: one more would be written past the end of the
// compound.
Termo Monte::estrutura(Functor f, std::initializer_list<Termo> args) {
    assert(args.size() == atomos_->aridadeDe(f));
    const Termo t = estrutura(f);
    uint32_t k = 0;
    for (Termo a : args) argumento(t, k++) = a;
    return t;
}

// Built from the last element back, so each list cell is made when its tail already exists. With
// no elements the result is cauda itself.
Termo Monte::lista(const std::vector<Termo>& elementos, Termo cauda) {
    const Functor ponto = atomos_->functor(aLista, 2);
    Termo resultado = cauda;
    for (size_t k = elementos.size(); k-- > 0;)
        resultado = estrutura(ponto, {elementos[k], resultado});
    return resultado;
}

// When it returns false, nome and aridade are left as they were.
bool Monte::indicador(Termo t, Atomo& nome, uint32_t& aridade) const {
    if (t.etiqueta() == Etiqueta::atomo) {
        nome = static_cast<Atomo>(t.carga());
        aridade = 0;
        return true;
    }
    if (t.etiqueta() != Etiqueta::estrutura) return false;
    const Functor f = functorDe(t);
    nome = atomos_->nomeDe(f);
    aridade = atomos_->aridadeDe(f);
    return true;
}

// Takes pairs off a stack until none is left or one cannot match. On failure the bindings already
// made stay, so the caller must have noted the trail and undo them with desliga or desfaz.
bool Monte::unifica(Termo a, Termo b) {
    std::vector<std::pair<Termo, Termo>>& pilha = pilhaUnifica_;
    pilha.clear();
    pilha.emplace_back(a, b);
    size_t passos = 0;
    // Pairs of compounds already taken as equal: only once a cycle is suspected, so that
    // rational trees unify in finite time as in SWI-Prolog.
    std::optional<std::unordered_set<std::pair<uint64_t, uint64_t>, HashPar>> vistos;
    while (!pilha.empty()) {
        auto [x, y] = pilha.back();
        pilha.pop_back();
        x = desreferencia(x);
        y = desreferencia(y);
        // Equal cells are the same atom, small integer, variable or block, so nothing below them
        // needs a look.
        if (x == y) continue;
        if (x.etiqueta() == Etiqueta::ref) {
            // The younger variable points to the older, so truncating the arena never leaves a
            // binding to a dropped cell.
            if (y.etiqueta() == Etiqueta::ref && y.carga() > x.carga())
                liga(y, x);
            else
                liga(x, y);
            continue;
        }
        if (y.etiqueta() == Etiqueta::ref) {
            liga(y, x);
            continue;
        }
        // Numbers of different kinds never unify: 1 and 1.0 have different tags.
        if (x.etiqueta() != y.etiqueta()) return false;
        switch (x.etiqueta()) {
            case Etiqueta::atomo:
            // Such values lie wholly in the cell, and equal cells were dealt with above.
            case Etiqueta::inteiro:
                return false;
            case Etiqueta::real:
                // Compared as bits, not as numbers: 0.0 and -0.0 do not unify, while a NaN unifies
                // with one of the same bits.
                if (celulas_[x.carga() + 1].v != celulas_[y.carga() + 1].v) return false;
                break;
            case Etiqueta::grande:
                if (valorGrande(x) != valorGrande(y)) return false;
                break;
            case Etiqueta::texto:
                if (valorTexto(x) != valorTexto(y)) return false;
                break;
            case Etiqueta::estrutura: {
                const Functor f = functorDe(x);
                if (f != functorDe(y)) return false;
                if (++passos > passosSemSuspeita) {
                    if (!vistos) vistos.emplace();
                    // A pair met again is already being unified, so it adds nothing new. The arena
                    // has finitely many pairs of compounds, so even cyclic terms run out of them.
                    if (!vistos->emplace(x.carga(), y.carga()).second) break;
                }
                // Pushed from last to first, so that the arguments are unified from left to right.
                for (uint32_t k = atomos_->aridadeDe(f); k-- > 0;)
                    pilha.emplace_back(argumento(x, k), argumento(y, k));
                break;
            }
            default:
                assert(false);
                return false;
        }
    }
    return true;
}

// The trail holds no old values: a variable is bound only while unbound, so pointing it back to
// itself restores it.
void Monte::desliga(size_t trilha) {
    while (trilha_.size() > trilha) {
        const uint32_t v = trilha_.back();
        trilha_.pop_back();
        celulas_[v] = Termo::de(Etiqueta::ref, v);
    }
}

// The trail goes first, as it may name cells that the resize drops. Marks are undone like a stack:
// once an older mark is undone, a newer one must not be used, since its sizes no longer describe
// the arena.
void Monte::desfaz(Marca m) {
    desliga(m.trilha);
    celulas_.resize(m.celulas);
}

namespace {

// The class of a term in the standard order: Var < Number < Atom < String < Compound.
int classe(Termo t) {
    switch (t.etiqueta()) {
        case Etiqueta::ref:
            return 0;
        case Etiqueta::inteiro:
        case Etiqueta::real:
        case Etiqueta::grande:
            return 1;
        case Etiqueta::atomo:
            return 3;
        case Etiqueta::texto:
            return 2;
        default:
            return 4;
    }
}

template <class T>
int sinal(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int comparaNumeros(const Monte& m, Termo a, Termo b) {
    const bool ra = a.etiqueta() == Etiqueta::real, rb = b.etiqueta() == Etiqueta::real;
    // Two integers are compared exactly; the big type is used only if at least one of them is
    // boxed.
    if (!ra && !rb) {
        if (a.etiqueta() == Etiqueta::inteiro && b.etiqueta() == Etiqueta::inteiro)
            return sinal(Monte::valorPequeno(a), Monte::valorPequeno(b));
        const Inteiro x =
            a.etiqueta() == Etiqueta::inteiro ? Inteiro(Monte::valorPequeno(a)) : m.valorGrande(a);
        const Inteiro y =
            b.etiqueta() == Etiqueta::inteiro ? Inteiro(Monte::valorPequeno(b)) : m.valorGrande(b);
        return sinal(x, y);
    }
    // With a float on either side, both are compared as doubles, so a large integer may be rounded
    // first. On a tie the float goes first: 1.0 comes before 1.
    auto comoReal = [&](Termo t) {
        if (t.etiqueta() == Etiqueta::real) return m.valorReal(t);
        if (t.etiqueta() == Etiqueta::inteiro) return static_cast<double>(Monte::valorPequeno(t));
        return static_cast<double>(m.valorGrande(t));
    };
    const double x = comoReal(a), y = comoReal(b);
    if (x < y) return -1;
    if (x > y) return 1;
    // Equal in value: a float comes before an integer.
    if (ra != rb) return ra ? -1 : 1;
    return sinal(std::isnan(x), std::isnan(y));
}

// Names are compared byte by byte, which for UTF-8 is also the order of code points. Only [] and
// '[]' are different atoms with one name, and [] has number 0.
int comparaAtomos(const Atomos& atomos, Atomo a, Atomo b) {
    const int c = atomos.nome(a).compare(atomos.nome(b));
    if (c != 0) return c < 0 ? -1 : 1;
    return sinal(a, b);  // [] and '[]': [] first
}

}  // namespace

// Walks both terms together, leftmost arguments first, and the first difference decides the
// result.
int comparaTermos(const Monte& m, Termo a, Termo b) {
    std::vector<std::pair<Termo, Termo>> pilha;
    pilha.emplace_back(a, b);
    size_t passos = 0;
    std::unordered_set<std::pair<uint64_t, uint64_t>, HashPar> vistos;
    const Atomos& atomos = m.atomos();
    while (!pilha.empty()) {
        auto [x, y] = pilha.back();
        pilha.pop_back();
        x = m.desreferencia(x);
        y = m.desreferencia(y);
        if (x == y) continue;
        const int cx = classe(x), cy = classe(y);
        if (cx != cy) return cx < cy ? -1 : 1;
        int c = 0;
        switch (cx) {
            case 0:
                // Unbound variables are ordered by cell, so the older one comes first. The order
                // holds only while both stay in the arena.
                c = sinal(x.carga(), y.carga());
                break;
            case 1:
                c = comparaNumeros(m, x, y);
                break;
            case 2: {
                const int d = m.valorTexto(x).compare(m.valorTexto(y));
                c = d < 0 ? -1 : (d > 0 ? 1 : 0);
                break;
            }
            case 3:
                c = comparaAtomos(atomos, static_cast<Atomo>(x.carga()),
                                  static_cast<Atomo>(y.carga()));
                break;
            default: {
                const Functor fx = m.functorDe(x), fy = m.functorDe(y);
                // Arity counts before name, and both before the arguments: z(1) comes before a(1,
                // 1).
                if (fx != fy) {
                    c = sinal(atomos.aridadeDe(fx), atomos.aridadeDe(fy));
                    if (c == 0) c = comparaAtomos(atomos, atomos.nomeDe(fx), atomos.nomeDe(fy));
                    break;
                }
                // As in unifica, pairs are recorded only past the limit, and a pair met again
                // counts as equal so that cyclic terms end.
                if (++passos > passosSemSuspeita && !vistos.emplace(x.carga(), y.carga()).second)
                    break;
                for (uint32_t k = atomos.aridadeDe(fx); k-- > 0;)
                    pilha.emplace_back(m.argumento(x, k), m.argumento(y, k));
            }
        }
        if (c != 0) return c;
    }
    return 0;
}

Termo Monte::copia(Termo t) {
    return copiaPara(t, *this);
}

// Copies top down: each stack entry holds a source term and the index of the destination cell to
// fill. Indices rather than pointers are kept because destino grows meanwhile and may be this same
// arena. Functor and atom numbers are copied unchanged. Variables keep their sharing, so f(X, X)
// gets one new variable twice, but a compound reached by two paths is copied twice.
Termo Monte::copiaPara(Termo t, Monte& destino) const {
    // No cell has this index; it marks the entry whose copy is the result.
    constexpr uint64_t raiz = ~uint64_t{0};
    Termo resultado;
    // Kept between calls: a copy is made at every use of a stored term, most of them small.
    thread_local std::vector<std::pair<Termo, uint64_t>> pilha;
    thread_local std::vector<std::pair<uint64_t, Termo>> poucas;
    std::unordered_map<uint64_t, Termo> novas;  // past a few variables, searched by hash
    // A call that ended in ErroCiclico leaves entries behind, so the shared vectors are emptied on
    // entry and not on exit.
    pilha.clear();
    poucas.clear();
    constexpr size_t maisPoucas = 16;
    pilha.emplace_back(t, raiz);
    size_t passos = 0;
    while (!pilha.empty()) {
        auto [s, lugar] = pilha.back();
        pilha.pop_back();
        s = desreferencia(s);
        Termo r = s;
        switch (s.etiqueta()) {
            case Etiqueta::ref: {
                // Up to 16 variables are looked up in a short vector. The 17th moves them all into
                // the map, which is never empty afterwards, so the vector is not consulted again.
                if (novas.empty()) {
                    const uint64_t celula = s.carga();
                    auto achada = std::find_if(poucas.begin(), poucas.end(),
                                               [&](const auto& p) { return p.first == celula; });
                    if (achada != poucas.end()) {
                        r = achada->second;
                        break;
                    }
                    if (poucas.size() < maisPoucas) {
                        r = destino.novaVariavel();
                        poucas.emplace_back(s.carga(), r);
                        break;
                    }
                    novas.insert(poucas.begin(), poucas.end());
                }
                auto [onde, nova] = novas.try_emplace(s.carga());
                if (nova) onde->second = destino.novaVariavel();
                r = onde->second;
                break;
            }
            case Etiqueta::real:
                r = destino.real(valorReal(s));
                break;
            case Etiqueta::grande:
                r = destino.inteiro(valorGrande(s));
                break;
            case Etiqueta::texto:
                r = destino.texto(std::string(valorTexto(s)));
                break;
            case Etiqueta::estrutura: {
                // The test with == runs the costly check once, on the whole term; a term that is
                // merely large goes on without another.
                if (++passos == passosSemSuspeita && !ehAciclico(t)) throw ErroCiclico();
                const Functor f = functorDe(s);
                r = destino.estrutura(f);
                // The last argument goes in first, so new variables are created in order of first
                // appearance.
                for (uint32_t k = atomos_->aridadeDe(f); k-- > 0;)
                    pilha.emplace_back(argumento(s, k), r.carga() + 1 + k);
                break;
            }
            default:
                break;
        }
        if (lugar == raiz)
            resultado = r;
        else
            destino.celulas_[lugar] = r;
    }
    return resultado;
}

// Only payloads that are arena indices move; atoms, small integers and functor cells stay the
// same. With a block from 100 copied to 500, a reference to 130 becomes 500 + 30 = 530.
Termo relocado(Termo t, uint64_t inicio, uint64_t base) {
    switch (t.etiqueta()) {
        case Etiqueta::ref:
        case Etiqueta::real:
        case Etiqueta::grande:
        case Etiqueta::texto:
        case Etiqueta::estrutura:
            return Termo::de(t.etiqueta(), t.carga() - inicio + base);
        default:
            return t;
    }
}

// The block must be closed: each reference in it has to point inside [inicio, fim), and it must
// start at a cell that is not raw data. It is a single pass over the cells and follows no
// references, so its cost depends only on the length.
uint64_t Monte::copiaBloco(uint64_t inicio, uint64_t fim, Monte& destino) const {
    const uint64_t base = destino.celulas_.size();
    destino.celulas_.resize(base + (fim - inicio));
    // Both pointers are taken after the resize, which may move the cells when destino is this
    // arena.
    Termo* para = destino.celulas_.data() + base;
    const Termo* de = celulas_.data() + inicio;
    for (uint64_t k = 0; k < fim - inicio; ++k) {
        const Termo c = de[k];
        switch (c.etiqueta()) {
            case Etiqueta::ref:
            case Etiqueta::real:
            case Etiqueta::grande:
            case Etiqueta::texto:
            case Etiqueta::estrutura:
                assert(c.carga() >= inicio && c.carga() < fim);
                para[k] = Termo::de(c.etiqueta(), c.carga() - inicio + base);
                break;
            case Etiqueta::functor:
                para[k] = c;
                // Raw cells can look like references, so they are copied as they are and skipped;
                // treating them as terms would alter numbers and text.
                if (ehBruto(c)) {
                    const uint64_t n = c.carga() & ~bitBruto;
                    std::memcpy(para + k + 1, de + k + 1, n * sizeof(Termo));
                    k += n;
                }
                break;
            default:
                para[k] = c;
        }
    }
    return base;
}

// Appends to saida without clearing it, and removes duplicates only within this call: f(Y, g(X,
// Y)) adds Y, then X. A cyclic term may throw after some variables were added.
void Monte::variaveis(Termo t, std::vector<Termo>& saida) const {
    std::unordered_set<uint64_t> vistas;
    std::vector<Termo> pilha{t};
    size_t passos = 0;
    while (!pilha.empty()) {
        const Termo s = desreferencia(pilha.back());
        pilha.pop_back();
        if (s.etiqueta() == Etiqueta::ref) {
            if (vistas.insert(s.carga()).second) saida.push_back(s);
        } else if (s.etiqueta() == Etiqueta::estrutura) {
            if (++passos == passosSemSuspeita && !ehAciclico(t)) throw ErroCiclico();
            for (uint32_t k = atomos_->aridadeDe(functorDe(s)); k-- > 0;)
                pilha.push_back(argumento(s, k));
        }
    }
}

// Stops at the first unbound variable, so a cyclic term that has one may give false before the
// step limit is reached. A cyclic term without variables throws.
bool Monte::ehChao(Termo t) const {
    std::vector<Termo> pilha{t};
    size_t passos = 0;
    while (!pilha.empty()) {
        const Termo s = desreferencia(pilha.back());
        pilha.pop_back();
        if (s.etiqueta() == Etiqueta::ref) return false;
        if (s.etiqueta() == Etiqueta::estrutura) {
            if (++passos == passosSemSuspeita && !ehAciclico(t)) throw ErroCiclico();
            for (uint32_t k = atomos_->aridadeDe(functorDe(s)); k-- > 0;)
                pilha.push_back(argumento(s, k));
        }
    }
    return true;
}

bool Monte::ehAciclico(Termo t) const {
    return saoAciclicos(std::span<const Termo>(&t, 1));
}

bool Monte::saoAciclicos(std::span<const Termo> termos) const {
    // Depth first, with the compounds on the current path marked 1 and the finished ones 2;
    // the marks are shared, so a subterm the terms share is walked once.
    std::unordered_map<uint64_t, char> estado;
    struct Passo {
        Termo termo;
        uint32_t proximo;
    };
    std::vector<Passo> pilha;
    auto entra = [&](Termo s) {
        s = desreferencia(s);
        if (s.etiqueta() != Etiqueta::estrutura) return true;
        // A compound not seen yet gets 0 from the map. Meeting a 1 means that the path has come
        // back to a compound it is still inside, which is a cycle; meeting a 2 is only sharing.
        char& e = estado[s.carga()];
        if (e == 1) return false;
        if (e == 2) return true;
        e = 1;
        pilha.push_back({s, 0});
        return true;
    };
    for (const Termo t : termos) {
        if (!entra(t)) return false;
        while (!pilha.empty()) {
            Passo& p = pilha.back();
            // A compound is finished only after its last argument, so its mark stays 1 while
            // anything below it is walked.
            if (p.proximo == atomos_->aridadeDe(functorDe(p.termo))) {
                estado[p.termo.carga()] = 2;
                pilha.pop_back();
                continue;
            }
            // proximo advances before entra is called, because entra may push and so move the
            // entry that p refers to.
            const Termo filho = argumento(p.termo, p.proximo++);
            if (!entra(filho)) return false;
        }
    }
    return true;
}

// Elements are appended as the tails are followed, so after false saida may hold those gathered up
// to that point. A list that loops through its tail gives false and not ErroCiclico.
bool Monte::elementos(Termo t, std::vector<Termo>& saida) const {
    const Functor ponto = atomos_->functor(aLista, 2);
    size_t passos = 0;
    for (t = desreferencia(t); ehEstrutura(t, ponto); t = desreferencia(argumento(t, 1))) {
        if (++passos == passosSemSuspeita && !ehAciclico(t)) return false;
        saida.push_back(argumento(t, 0));
    }
    // The end must be the constant []; the quoted atom '[]' is another number and makes the list
    // improper.
    return t == atomo(aNil);
}

// In the ranges tested by parity, capitals and small letters alternate, and which of them is even
// changes between ranges: 0x100 is a capital and 0x101 is not, while 0x139 is a capital and 0x13A
// is not. 0xD7 is the multiplication sign amid the Latin-1 capitals.
bool ehMaiuscula(uint32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
    if (c >= 0x100 && c <= 0x137) return c % 2 == 0;
    if (c >= 0x139 && c <= 0x148) return c % 2 == 1;
    if (c >= 0x14A && c <= 0x177) return c % 2 == 0;
    if (c == 0x178) return true;
    if (c >= 0x179 && c <= 0x17E) return c % 2 == 1;
    if (c >= 0x391 && c <= 0x3A9) return true;
    return c >= 0x400 && c <= 0x42F;
}

namespace {

// The symbol characters of ASCII as a 128-bit set: the writer asks for every token it joins.
constexpr std::array<uint64_t, 2> simbolosAscii = [] {
    std::array<uint64_t, 2> bits{};
    // Each character sets one bit: '+' is 43, so bit 43 of the first word; '^' is 94, so bit 30 of
    // the second.
    for (const char c : std::string_view("#$&*+-./:<=>?@^~\\"))
        bits[static_cast<unsigned char>(c) / 64] |= uint64_t{1}
                                                    << (static_cast<unsigned char>(c) % 64);
    return bits;
}();

}  // namespace

bool ehSimbolo(uint32_t c) {
    if (c < 0x80) return (simbolosAscii[c / 64] >> (c % 64)) & 1;
    if (c >= 0xA1 && c <= 0xBF) return c != 0xAA && c != 0xB5 && c != 0xBA;
    return c == 0xD7 || c == 0xF7;
}

bool ehMinuscula(uint32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z';
    // Any other letter past ASCII that is not a capital starts an atom, as in SWI-Prolog: the
    // ordinal indicators and the micro sign too, letters among Latin-1's symbols.
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
    // Letters of scripts without case fall here too, such as 0x4E2D, so they can start an atom.
    return c > 0xBF && c <= 0x10FFFF && !ehMaiuscula(c) && !ehSimbolo(c);
}

bool ehAlfanumerico(uint32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    return ehMaiuscula(c) || ehMinuscula(c) || c == 0xAA || c == 0xB5 || c == 0xBA;
}

// Subtracts the distance between the two cases of each range, and returns unchanged what has no
// capital here, such as 0xDF. Where the cases alternate, the capital is the code point just below:
// 0x101 gives 0x100 and 0x13A gives 0x139.
uint32_t maiusculaDe(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 1 ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 0 ? c - 1 : c;
    // Final sigma shares its capital with the ordinary one, so the way back through minusculaDe
    // gives 0x3C3 and not 0x3C2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// Mirrors the ranges of maiusculaDe, with the parity tests reversed. Cyrillic needs two distances:
// 0x410 gives 0x430, but 0x400 gives 0x450.
uint32_t minusculaDe(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// i must be below s.size() on entry. Each path advances i by at least one, so a loop over any text
// ends. The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9 and advance i by 2.
uint32_t decodifica(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const uint32_t c0 = b(i);
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // counts as malformed.
    auto continua = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
    if (c0 >= 0xC2 && c0 <= 0xDF && continua(i + 1)) {
        const uint32_t c = (c0 & 0x1F) << 6 | (b(i + 1) & 0x3F);
        i += 2;
        return c;
    }
    if (c0 >= 0xE0 && c0 <= 0xEF && continua(i + 1) && continua(i + 2)) {
        const uint32_t c = (c0 & 0x0F) << 12 | (b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F);
        i += 3;
        return c;
    }
    if (c0 >= 0xF0 && c0 <= 0xF4 && continua(i + 1) && continua(i + 2) && continua(i + 3)) {
        const uint32_t c = (c0 & 0x07) << 18 | (b(i + 1) & 0x3F) << 12 | (b(i + 2) & 0x3F) << 6 |
                           (b(i + 3) & 0x3F);
        i += 4;
        return c;
    }
    // ASCII comes here as well as a byte that starts no complete sequence; a lone 0xE9 therefore
    // gives the same value as the encoded C3 A9.
    ++i;
    return c0;
}

// Appends one to four bytes, with six bits of the code point in each byte after the first: 0xE9
// becomes C3 A9.
void codifica(uint32_t c, std::string& saida) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else if (c < 0x800) {
        saida += static_cast<char>(0xC0 | c >> 6);
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        saida += static_cast<char>(0xE0 | c >> 12);
        saida += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        saida += static_cast<char>(0xF0 | c >> 18);
        saida += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        saida += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace prolog
