#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogos.h"

// Scripted dialogs for tests: answers come from a queue and every call is recorded. A question
// takes the next answer as Yes when it is s, sim, y or yes (any case); an input box takes it as
// typed. When the queue is empty a question counts as No and an input box returns its default,
// as Cancel does.
class DialogosRoteiro : public Dialogos {
public:
    struct Chamada {
        enum Tipo { mensagem, falha, pergunta, pedeTexto } tipo;
        std::string texto;   // message, fault or question; the prompt of an input box
        std::string titulo;  // input box only
        std::string padrao;  // input box only
        std::string resposta;
        Posicao onde;  // fault only
    };

    DialogosRoteiro() = default;
    explicit DialogosRoteiro(std::vector<std::string> respostas)
        : respostas(respostas.begin(), respostas.end()) {}

    void mensagem(const std::string& texto) override;
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override;
    bool pergunta(const std::string& texto) override;
    std::string pedeTexto(const std::string& titulo, const std::string& pedido,
                          const std::string& padrao) override;

    // The texts of the faults reported, in order.
    std::vector<std::string> textosFalhas() const;
    // The prompts of the input boxes, in order.
    std::vector<std::string> pedidos() const;

    std::deque<std::string> respostas;
    std::vector<Chamada> chamadas;
};
