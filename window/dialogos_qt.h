#pragma once

#include <optional>
#include <string>

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "drawing/tela.h"
#include "platform/dialogos.h"

// The dialogs the logic opens, as real modal Qt dialogs parented to the window.
class DialogosQt : public Dialogos {
public:
    explicit DialogosQt(QWidget* pai = nullptr) : pai(pai) {}

    // ShowMessage: a plain message box with OK.
    void mensagem(const std::string& texto) override;
    // Shown as a message; the window itself moves the caret to the fault.
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override;
    // An information box with Yes and No; Yes is the default, Escape and the close box say No.
    bool pergunta(const std::string& texto) override;
    // InputBox: a one-line input dialog; Cancel and the close box give padrao back.
    std::string pedeTexto(const std::string& titulo, const std::string& pedido,
                          const std::string& padrao) override;

    QPointer<QWidget> pai;  // the window the dialogs belong to
};

// The answer to a question with Sim, Não and Cancelar.
enum class Resposta { sim, nao, cancela };

// The window's own modal dialogs, behind one seam so that tests can answer them.
class DialogosJanela {
public:
    virtual ~DialogosJanela() = default;
    // OpenDialog1 and SaveDialog1: the chosen full path, or nothing when cancelled.
    virtual std::optional<QString> abre() = 0;
    virtual std::optional<QString> salva() = 0;
    // The close question: an information box with OK and Cancel; true for OK.
    virtual bool confirma(const QString& texto) = 0;
    // The error box of a failed file operation.
    virtual void erro(const QString& arquivo, const QString& motivo) = 0;
    // A question about the user's work, with Sim, Não and Cancelar; Escape and the close box
    // cancel, so that nothing is lost by a hasty key.
    virtual Resposta simNaoCancela(const QString& texto) = 0;
    // A question with Sim and Não; Escape and the close box say Não.
    virtual bool simOuNao(const QString& texto) = 0;
    // A message with OK alone.
    virtual void aviso(const QString& texto) = 0;
};

// A name typed without an extension gets ext, unless a file of the bare name exists: so typing
// "Estruturas" opens the dump, and typing "menino" opens "menino.ari".
QString comExtensaoPadrao(const QString& caminho, const QString& ext);

class DialogosJanelaQt : public DialogosJanela {
public:
    explicit DialogosJanelaQt(QWidget* pai = nullptr) : pai(pai) {}

    std::optional<QString> abre() override;
    std::optional<QString> salva() override;
    bool confirma(const QString& texto) override;
    void erro(const QString& arquivo, const QString& motivo) override;
    Resposta simNaoCancela(const QString& texto) override;
    bool simOuNao(const QString& texto) override;
    void aviso(const QString& texto) override;

    QPointer<QWidget> pai;  // the window the dialogs belong to; set before the first one opens

    // Built at their first use and kept, so each offers the name last chosen in it.
    QPointer<QFileDialog> OpenDialog1;  // "&Abrir ...": four filters, default extension "ari"
    QPointer<QFileDialog> SaveDialog1;  // "Salvar c&omo ...": no filter, no default extension

private:
    std::optional<QString> executa(QFileDialog* dialogo, QString& ultimo, const QString& ext);

    QString ultimoAberto;
    QString ultimoSalvo;
};
