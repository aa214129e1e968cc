/*
 * Answers the program's dialogs without windows, from a prepared list of answers or from a person
 * at the terminal. Questions and text requests both draw on proximaResposta, and each settles for
 * itself what a missing or empty answer means. Messages and faults go to the error stream. Every
 * dialog also leaves a line of tab-separated fields in the transcript, when there is one.
 */
#include "cli/dialogos_terminal.h"

#include <istream>
#include <ostream>
#include <utility>

#include "grammar/categorias.h"
#include "platform/cp1252.h"

namespace {

std::string semFimDeLinha(std::string linha) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

}  // namespace

// Decodes the bytes as a whole, then cuts at "\n". Blank lines stay, since each is an answer:
// "a\r\n\nb" gives "a", "" and "b".
std::deque<std::string> linhasDeRespostas(const std::string& bytes) {
    const std::string texto = deFora(bytes);
    std::deque<std::string> linhas;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        // A last line without "\n" runs to the end; inicio then passes the size and the loop
        // stops.
        if (fim == std::string::npos) fim = texto.size();
        linhas.push_back(semFimDeLinha(texto.substr(inicio, fim - inicio)));
        inicio = fim + 1;
    }
    return linhas;
}

// The streams are held by reference and must outlive the object. With neither respostas nor
// interativo, as comFrases builds it, no dialog gets an answer.
DialogosTerminal::DialogosTerminal(std::optional<std::deque<std::string>> respostas,
                                   bool interativo, std::istream& entrada, std::ostream& saida,
                                   std::ostream& erros, std::string gramatica, Saida* transcricao)
    : respostas_(std::move(respostas)),
      interativo_(interativo),
      entrada_(entrada),
      saida_(saida),
      erros_(erros),
      gramatica_(std::move(gramatica)),
      transcricao_(transcricao) {}

void DialogosTerminal::registra(const std::string& linha) {
    if (transcricao_ == nullptr) return;
    transcricao_->escreve(linha);
    transcricao_->escreveCaractere('\n');
}

// A given list takes precedence over the terminal, and once used up it yields nullopt rather than
// falling back to prompting.
std::optional<std::string> DialogosTerminal::proximaResposta(const std::string& convite) {
    if (respostas_) {
        if (respostas_->empty()) return std::nullopt;
        std::string r = std::move(respostas_->front());
        respostas_->pop_front();
        return r;
    }
    if (!interativo_) return std::nullopt;
    // The prompt ends without a newline, so it is flushed to be visible before getline waits.
    saida_ << convite << std::flush;
    std::string linha;
    if (!std::getline(entrada_, linha)) {
        // The terminal was closed: every later dialog is cancelled.
        saida_ << '\n';
        interativo_ = false;
        return std::nullopt;
    }
    return deFora(semFimDeLinha(linha));
}

void DialogosTerminal::mensagem(const std::string& texto) {
    registra("message\t" + paraUtf8(texto));
    erros_ << paraUtf8(texto) << '\n';
}

// Sets houveFalha_ besides reporting. Position and descricao go to the error stream only; the
// transcript keeps the bare text.
void DialogosTerminal::falha(const std::string& texto, Posicao onde, const std::string& descricao) {
    houveFalha_ = true;
    registra("message\t" + paraUtf8(texto));
    erros_ << gramatica_ << ':' << onde.linha << ':' << onde.coluna << ": " << paraUtf8(texto);
    if (!descricao.empty()) erros_ << " (" << descricao << ')';
    erros_ << '\n';
}

// No answer counts as No, so an exhausted list never consents. A blank line from the list gets no
// default and is judged by ehSim alone.
bool DialogosTerminal::pergunta(const std::string& texto) {
    const std::optional<std::string> r = proximaResposta(paraUtf8(texto) + " [S/n] ");
    // On the terminal an empty line takes the default button, Yes.
    const bool sim = r.has_value() && (ehSim(*r) || (!respostas_ && r->empty()));
    registra("question\t" + paraUtf8(texto) + (sim ? "\tyes" : "\tno"));
    return sim;
}

// No answer yields padrao, but a blank line in the list is a real, empty answer: with padrao "x",
// Enter at the terminal gives "x", the blank line "".
std::string DialogosTerminal::pedeTexto(const std::string& titulo, const std::string& pedido,
                                        const std::string& padrao) {
    std::string convite = paraUtf8(titulo) + "\n" + paraUtf8(pedido);
    if (!padrao.empty()) convite += " [" + paraUtf8(padrao) + "]";
    std::optional<std::string> r = proximaResposta(convite + ": ");
    // On the terminal the box opens holding the default, so an empty line keeps it.
    std::string resposta = !r || (!respostas_ && r->empty()) ? padrao : std::move(*r);
    // Logs the answer after the default is applied, so the transcript shows what the caller
    // received.
    registra("input\t" + paraUtf8(titulo) + '\t' + paraUtf8(pedido) + '\t' + paraUtf8(padrao) +
             '\t' + paraUtf8(resposta));
    return resposta;
}
