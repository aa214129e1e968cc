#include "parse/gramatica_frases.h"

#include <utility>

#include "grammar/gramatica.h"
#include "grammar/leitor.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"

namespace {

constexpr bool ehQuebra(char c) {
    return c == '\n' || c == '\r';
}

int32_t interna(std::vector<std::string>& tabela, std::unordered_map<std::string, int32_t>& indice,
                const std::string& texto) {
    auto [it, novo] = indice.emplace(texto, static_cast<int32_t>(tabela.size()));
    if (novo) tabela.push_back(texto);
    return it->second;
}

std::string chaveCategoria(std::string_view nome, int32_t aridade) {
    std::string chave(nome);
    chave += '/';
    chave += std::to_string(aridade);
    return chave;
}

int32_t internaCategoria(GramaticaFrases& g, const std::string& nome, int32_t aridade) {
    auto [it, novo] = g.indiceCategorias.emplace(chaveCategoria(nome, aridade),
                                                 static_cast<int32_t>(g.categorias.size()));
    if (novo) g.categorias.push_back({nome, aridade});
    return it->second;
}

// A term's arguments become constant ids or the rule's variable slots.
TermoFrases converteTermo(GramaticaFrases& g, RegraFrases& regra, const TermoLido& lido,
                          std::unordered_map<std::string, int32_t>& slots) {
    TermoFrases termo;
    termo.onde = lido.onde;
    for (const std::string& a : lido.argumentos) {
        if (!ehVariavelFrases(a)) {
            termo.argumentos.push_back(interna(g.constantes, g.indiceConstantes, a));
            continue;
        }
        int32_t slot = static_cast<int32_t>(regra.variaveis.size());
        if (a == "_") {
            regra.variaveis.push_back(a);
        } else {
            auto [it, novo] = slots.emplace(a, slot);
            if (novo)
                regra.variaveis.push_back(a);
            else
                slot = it->second;
        }
        termo.argumentos.push_back(argumentoDoSlot(slot));
    }
    termo.categoria = internaCategoria(g, lido.nome, static_cast<int32_t>(termo.argumentos.size()));
    return termo;
}

std::string textoDaRegra(const std::string& texto, const RegraLida& lida) {
    const auto inicio = static_cast<size_t>(lida.cabeca.onde.deslocamento);
    const auto fim = static_cast<size_t>(lida.fim.deslocamento) + 1;
    std::string resultado;
    bool branco = false;
    for (size_t i = inicio; i < fim && i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == ' ' || c == '\t' || ehQuebra(c)) {
            branco = true;
            continue;
        }
        if (branco && !resultado.empty()) resultado += ' ';
        branco = false;
        resultado += c;
    }
    return resultado;
}

}  // namespace

int32_t GramaticaFrases::categoria(std::string_view nome, int32_t aridade) const {
    auto it = indiceCategorias.find(chaveCategoria(nome, aridade));
    return it == indiceCategorias.end() ? -1 : it->second;
}

int32_t GramaticaFrases::palavra(std::string_view texto) const {
    auto it = indicePalavras.find(std::string(texto));
    return it == indicePalavras.end() ? -1 : it->second;
}

int32_t GramaticaFrases::constante(std::string_view texto) const {
    auto it = indiceConstantes.find(std::string(texto));
    return it == indiceConstantes.end() ? -1 : it->second;
}

bool ehVariavelFrases(std::string_view argumento) {
    if (argumento.empty()) return false;
    const auto c = static_cast<unsigned char>(argumento[0]);
    return (c >= 'A' && c <= 'Z') || c == '_' || ehMaiusculaAlem(c);
}

std::string preparaTexto(std::string bytes) {
    if (ehUtf8Valido(bytes)) {
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
        bytes = deUtf8(bytes);
    }
    // Blanked byte for byte, so offsets, lines and columns are those of the decoded file.
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == '%') {
            while (i < bytes.size() && !ehQuebra(bytes[i])) bytes[i++] = ' ';
        } else if (bytes[i] == '/' && i + 1 < bytes.size() && bytes[i + 1] == '*') {
            bytes[i++] = ' ';
            bytes[i++] = ' ';
            // An unclosed comment runs to the end of the file, as it does in Prolog.
            while (i < bytes.size() &&
                   !(bytes[i] == '*' && i + 1 < bytes.size() && bytes[i + 1] == '/')) {
                if (!ehQuebra(bytes[i])) bytes[i] = ' ';
                ++i;
            }
            if (i < bytes.size()) {
                bytes[i++] = ' ';
                bytes[i++] = ' ';
            }
        } else {
            ++i;
        }
    }
    return bytes;
}

namespace {

// The reading's text keeps one position per character, and holds as "?" a letter Windows-1252
// has not ("λ"): a fault met there names the letter as the grammar's bytes write it, in UTF-8.
class NomeiaComoEscrito : public Relatos {
public:
    NomeiaComoEscrito(const std::string& bytes, Relatos& fora) : bytes_(bytes), fora_(fora) {}
    void mensagem(const std::string& texto) override { fora_.mensagem(texto); }
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override {
        const size_t lugar = descricao.find("\"?\"");
        if (lugar == std::string::npos || !ehUtf8Valido(bytes_)) {
            fora_.falha(texto, onde, descricao);
            return;
        }
        const std::string escrito = caractereEm(onde.deslocamento);
        std::string nomeada = descricao;
        if (!escrito.empty() && escrito != "?") nomeada.replace(lugar, 3, "\"" + escrito + "\"");
        fora_.falha(texto, onde, nomeada);
    }

private:
    // The k-th character of the bytes (UTF-8), as they write it.
    std::string caractereEm(long long k) const {
        size_t i = 0;
        for (long long n = 0; i < bytes_.size(); ++n) {
            size_t fim = i + 1;
            while (fim < bytes_.size() && (static_cast<unsigned char>(bytes_[fim]) & 0xC0) == 0x80)
                ++fim;
            if (n == k) return bytes_.substr(i, fim - i);
            i = fim;
        }
        return {};
    }

    const std::string& bytes_;
    Relatos& fora_;
};

}  // namespace

std::optional<GramaticaFrases> carregaGramaticaDeBytes(std::string bytes,
                                                       const std::string& arquivo,
                                                       Relatos& dialogos) {
    const std::string texto = preparaTexto(bytes);
    NomeiaComoEscrito nomeia(bytes, dialogos);
    std::vector<RegraLida> lidas;
    if (!leRegrasParaFrases(texto, arquivo, lidas, nomeia)) return std::nullopt;

    GramaticaFrases g;
    g.arquivo = arquivo;
    g.regras.reserve(lidas.size());
    for (const RegraLida& lida : lidas) {
        RegraFrases regra;
        std::unordered_map<std::string, int32_t> slots;
        regra.onde = lida.cabeca.onde;
        regra.cabeca = converteTermo(g, regra, lida.cabeca, slots);
        regra.lexical = lida.lexical;
        if (lida.lexical) {
            if (!lida.palavra.empty())
                regra.palavra = interna(g.palavras, g.indicePalavras, lida.palavra);
        } else {
            for (const TermoLido& filho : lida.filhos)
                regra.filhos.push_back(converteTermo(g, regra, filho, slots));
            if (g.inicial < 0) g.inicial = regra.cabeca.categoria;
        }
        regra.texto = textoDaRegra(texto, lida);
        g.regras.push_back(std::move(regra));
    }
    // A file of lexical rules alone still has sentences: its first rule's head.
    if (g.inicial < 0 && !g.regras.empty()) g.inicial = g.regras.front().cabeca.categoria;
    g.texto = texto;
    return g;
}

std::optional<GramaticaFrases> carregaGramatica(const std::string& arquivo, Relatos& dialogos) {
    return carregaGramaticaDeBytes(bytesDoArquivo(arquivo), arquivo, dialogos);
}

int32_t categoriaPedida(const GramaticaFrases& g, std::string_view pedido) {
    const size_t barra = pedido.rfind('/');
    if (barra != std::string_view::npos) {
        const std::string_view numero = pedido.substr(barra + 1);
        if (numero.empty() || numero.size() > 6) return -1;
        int32_t aridade = 0;
        for (char c : numero) {
            if (c < '0' || c > '9') return -1;
            aridade = aridade * 10 + (c - '0');
        }
        return g.categoria(pedido.substr(0, barra), aridade);
    }
    int32_t achada = -1;
    int32_t quantas = 0;
    for (size_t k = 0; k < g.categorias.size(); ++k) {
        if (g.categorias[k].nome != pedido) continue;
        if (g.categorias[k].aridade == 0) return static_cast<int32_t>(k);
        achada = static_cast<int32_t>(k);
        ++quantas;
    }
    return quantas == 1 ? achada : -1;
}

std::string escreveTermo(const GramaticaFrases& g, const RegraFrases& regra,
                         const TermoFrases& termo) {
    std::string texto = g.categorias[termo.categoria].nome;
    if (termo.argumentos.empty()) return texto;
    texto += '(';
    for (size_t i = 0; i < termo.argumentos.size(); ++i) {
        if (i > 0) texto += ',';
        const Argumento a = termo.argumentos[i];
        texto += ehSlot(a) ? regra.variaveis[slotDe(a)] : g.constantes[a];
    }
    texto += ')';
    return texto;
}

bool ehRegraLexical(const GramaticaFrases& frases, int32_t regra) {
    return regra >= 1 && static_cast<size_t>(regra) <= frases.regras.size() &&
           frases.regras[regra - 1].lexical;
}

std::vector<char> regrasLexicas(const GramaticaFrases& frases) {
    std::vector<char> lexicas;
    lexicas.reserve(frases.regras.size());
    for (const RegraFrases& r : frases.regras) lexicas.push_back(r.lexical);
    return lexicas;
}
