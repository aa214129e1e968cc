#pragma once

#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/dialogos.h"
#include "platform/saida.h"

// The dialogs of the command line. Answers come from a list (an answers file) or, when there is
// none and the program runs on a terminal, from the terminal. Every dialog goes to the transcript,
// and every grammar fault to the error stream with its position, as compilers report theirs, and
// with what the reader met there.
class DialogosTerminal : public Dialogos {
public:
    // respostas: the answers' lines, already in Windows-1252; nullopt asks the terminal when
    // interativo, else behaves as if the answers had run out. gramatica names the grammar in the
    // fault lines.
    DialogosTerminal(std::optional<std::deque<std::string>> respostas, bool interativo,
                     std::istream& entrada, std::ostream& saida, std::ostream& erros,
                     std::string gramatica, Saida* transcricao);

    void mensagem(const std::string& texto) override;
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override;
    bool pergunta(const std::string& texto) override;
    std::string pedeTexto(const std::string& titulo, const std::string& pedido,
                          const std::string& padrao) override;

    bool houveFalha() const { return houveFalha_; }

private:
    // The next answer, or nullopt when there is none left.
    std::optional<std::string> proximaResposta(const std::string& convite);
    void registra(const std::string& linha);

    std::optional<std::deque<std::string>> respostas_;
    bool interativo_;
    std::istream& entrada_;
    std::ostream& saida_;
    std::ostream& erros_;
    std::string gramatica_;
    Saida* transcricao_;
    bool houveFalha_ = false;
};

// Splits the bytes of an answers file into its lines: UTF-8 converted to Windows-1252 when the
// whole file is valid UTF-8, else taken as Windows-1252; each line without its LF or CR LF.
std::deque<std::string> linhasDeRespostas(const std::string& bytes);
