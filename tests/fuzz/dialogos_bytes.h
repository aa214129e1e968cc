#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dialogos.h"

// Dialogs answered from a run of bytes, for the fuzz target: each question takes one byte (odd
// is Yes); each input box takes one byte that chooses Cancel, the empty text, a word of its own
// prompt (so answers can name a daughter of the rule asked about) or a few raw bytes. When the
// bytes run out, every question is No and every input box is Cancelled, as a user who gave up.
//
// It also checks what the logic hands it: a fault must carry one of the two fault messages and
// a position inside the grammar file; anything else aborts, so the fuzzer reports it.
class DialogosBytes : public Dialogos {
public:
    DialogosBytes(const uint8_t* respostas, size_t tamanho, size_t tamanhoGramatica)
        : respostas_(respostas), fim_(respostas + tamanho), tamanhoGramatica_(tamanhoGramatica) {}

    void mensagem(const std::string& texto) override;
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override;
    bool pergunta(const std::string& texto) override;
    std::string pedeTexto(const std::string& titulo, const std::string& pedido,
                          const std::string& padrao) override;

private:
    bool temByte() const { return respostas_ < fim_; }
    uint8_t byte() { return temByte() ? *respostas_++ : 0; }

    const uint8_t* respostas_;
    const uint8_t* fim_;
    size_t tamanhoGramatica_;
};
