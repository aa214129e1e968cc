/*
 * Stands in for the user: questions and input boxes take their answers from the front of one
 * shared queue, so a test lists them in the order the calls will come. Every call appends one
 * record to chamadas, and the queries at the end filter that log without changing it. Answers not
 * asked for stay in respostas.
 */
#include "apoio/roteiro.h"

void DialogosRoteiro::mensagem(const std::string& texto) {
    chamadas.push_back({Chamada::mensagem, texto, "", "", "", {}});
}

// The description is dropped, so a test can check the text and place of a fault but not its
// description.
void DialogosRoteiro::falha(const std::string& texto, Posicao onde, const std::string&) {
    chamadas.push_back({Chamada::falha, texto, "", "", "", onde});
}

bool DialogosRoteiro::pergunta(const std::string& texto) {
    bool sim = false;
    std::string resposta = "no";
    if (!respostas.empty()) {
        sim = ehSim(respostas.front());
        respostas.pop_front();
        // Records what the answer counted as, not what was queued: "sim" is logged as "yes", and
        // an unrecognised word as "no".
        resposta = sim ? "yes" : "no";
    }
    chamadas.push_back({Chamada::pergunta, texto, "", "", resposta, {}});
    return sim;
}

std::string DialogosRoteiro::pedeTexto(const std::string& titulo, const std::string& pedido,
                                       const std::string& padrao) {
    std::string resposta = padrao;
    if (!respostas.empty()) {
        resposta = respostas.front();
        respostas.pop_front();
    }
    // The prompt goes to texto and the title to titulo, the reverse of the parameter order.
    chamadas.push_back({Chamada::pedeTexto, pedido, titulo, padrao, resposta, {}});
    return resposta;
}

std::vector<std::string> DialogosRoteiro::textosFalhas() const {
    std::vector<std::string> textos;
    for (const Chamada& c : chamadas)
        if (c.tipo == Chamada::falha) textos.push_back(c.texto);
    return textos;
}

std::vector<std::string> DialogosRoteiro::pedidos() const {
    std::vector<std::string> textos;
    for (const Chamada& c : chamadas)
        if (c.tipo == Chamada::pedeTexto) textos.push_back(c.texto);
    return textos;
}
