#pragma once

#include <string>

// Where a character stands in the grammar file: line and column from 1, and the byte offset from 0.
struct Posicao {
    int linha = 1;
    int coluna = 1;
    long long deslocamento = 0;
};

// Every modal dialog the logic opens goes through here, in Windows-1252 bytes, so the same code
// runs under the window, on a terminal and in tests with scripted answers. What only tells the
// user something (the reader's faults, a message) takes Relatos; what asks takes Perguntas;
// Dialogos is both, as every front end gives them.
class Relatos {
public:
    virtual ~Relatos() = default;
    // A modal message that returns when the user closes it.
    virtual void mensagem(const std::string& texto) = 0;
    // A grammar fault: shown like a message; onde is the character the reader stopped at, and
    // descricao (UTF-8, empty when there is nothing to add) what the reader met there, for the
    // front ends that say more than the message.
    virtual void falha(const std::string& texto, Posicao onde, const std::string& descricao) = 0;
};

class Perguntas {
public:
    virtual ~Perguntas() = default;
    // A Yes/No information question. Yes is the default; Escape or closing the box counts as No.
    virtual bool pergunta(const std::string& texto) = 0;
    // A one-line input box. Cancel (or closing it) returns padrao.
    virtual std::string pedeTexto(const std::string& titulo, const std::string& pedido,
                                  const std::string& padrao) = 0;
};

class Dialogos : public Relatos, public Perguntas {};

// Dialogs nobody sees: messages and faults dropped, every question No, every input box its
// default, as Cancel gives. For runs where the faults are reported elsewhere or none may occur
// (a second reading of a grammar already checked, the benchmarks); override falha to keep them.
class DialogosMudos : public Dialogos {
public:
    void mensagem(const std::string&) override {}
    void falha(const std::string&, Posicao, const std::string&) override {}
    bool pergunta(const std::string&) override { return false; }
    std::string pedeTexto(const std::string&, const std::string&,
                          const std::string& padrao) override {
        return padrao;
    }
};

// A typed answer to a Yes/No question, as the answers file and the scripted dialogs take it:
// s, sim, y or yes, in any case, means Yes.
bool ehSim(const std::string& resposta);
