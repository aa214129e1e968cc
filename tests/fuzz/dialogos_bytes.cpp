#include "dialogos_bytes.h"

#include <cstdlib>
#include <vector>

#include "grammar/categorias.h"
#include "grammar/leitor.h"
#include "platform/cp1252.h"

namespace {

constexpr bool ehCaractereDeNome(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The runs of name characters in a prompt: the head and the daughters of the rule it shows.
std::vector<std::string> palavras(const std::string& texto) {
    std::vector<std::string> saida;
    std::string atual;
    for (char c : texto) {
        if (ehCaractereDeNome(c)) {
            atual += c;
        } else if (!atual.empty()) {
            saida.push_back(atual);
            atual.clear();
        }
    }
    if (!atual.empty()) saida.push_back(atual);
    return saida;
}

}  // namespace

void DialogosBytes::mensagem(const std::string&) {}

void DialogosBytes::falha(const std::string& texto, Posicao onde, const std::string& descricao) {
    // The reductions' two messages, or a fault the sentence side's reading names itself.
    if (texto != mensagemFalha && texto != mensagemCombina && texto.rfind("erro: ", 0) != 0)
        std::abort();
    // What the reader met is said in UTF-8, whatever bytes it met.
    if (!ehUtf8Valido(descricao)) std::abort();
    if (onde.linha < 1 || onde.coluna < 1 || onde.deslocamento < 0 ||
        static_cast<size_t>(onde.deslocamento) > tamanhoGramatica_)
        std::abort();
}

bool DialogosBytes::pergunta(const std::string&) {
    return temByte() && (byte() & 1) != 0;
}

std::string DialogosBytes::pedeTexto(const std::string&, const std::string& pedido,
                                     const std::string& padrao) {
    if (!temByte()) return padrao;
    switch (byte() % 4) {
        case 0:
            return padrao;
        case 1:
            return std::string();
        case 2: {
            std::vector<std::string> escolhas = palavras(pedido);
            if (escolhas.empty()) return padrao;
            return escolhas[byte() % escolhas.size()];
        }
        default: {
            std::string texto;
            for (size_t n = byte() % 24; n > 0 && temByte(); --n)
                texto += static_cast<char>(byte());
            return texto;
        }
    }
}
