#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "apoio/roteiro.h"
#include "window/dialogos_qt.h"
#include "window/formulario.h"

// The window's own dialogs, scripted: answers come from queues, and every call is recorded. An
// empty queue cancels a file dialog, answers Cancel to the close question and Cancelar to a
// question about unsaved work, and No to a Sim / Não question.
class DialogosJanelaRoteiro : public DialogosJanela {
public:
    std::optional<QString> abre() override;
    std::optional<QString> salva() override;
    bool confirma(const QString& texto) override;
    void erro(const QString& arquivo, const QString& motivo) override;
    Resposta simNaoCancela(const QString& texto) override;
    bool simOuNao(const QString& texto) override;
    void aviso(const QString& texto) override;

    std::deque<std::optional<QString>> aberturas;
    std::deque<std::optional<QString>> salvamentos;
    std::deque<bool> confirmacoes;
    std::deque<Resposta> respostas;  // for simNaoCancela
    std::deque<bool> simNao;         // for simOuNao

    int abreChamadas = 0;
    int salvaChamadas = 0;
    std::vector<QString> perguntas;  // texts of the close questions
    struct Erro {
        QString arquivo, motivo;
    };
    std::vector<Erro> erros;
    std::vector<QString> questoes;  // texts of simNaoCancela and simOuNao, in order
    std::vector<QString> avisos;
};

// Answers real modal dialogs while the code under test waits in them. Every 10 ms it looks at
// the active modal widget and hands it to the next step; a step returns false while the widget
// is not yet the one it wants. When a step waits longer than the time-out, the modal widget is
// closed (so the test cannot hang) and the script counts as failed.
class Roteiro {
public:
    using Passo = std::function<bool(QWidget*)>;
    explicit Roteiro(std::vector<Passo> passos, int limiteMs = 5000);
    ~Roteiro();

    // True when every step ran before its time-out.
    bool cumprido() const { return passos.empty() && !estourou; }

private:
    void verifica();

    std::deque<Passo> passos;
    int limiteMs;
    bool estourou = false;
    QTimer relogio;
    QElapsedTimer espera;
};

// Steps for the usual answers.
// Presses the message box button captioned botao (access key aside); *visto gets the box's text.
Roteiro::Passo clicaCaixa(const QString& botao, QString* visto = nullptr);
// Presses a key in the focus of the active modal widget; *visto gets a message box's text.
Roteiro::Passo teclaNoModal(int tecla, QString* visto = nullptr);

// A file's bytes, or "<ilegível>" when it cannot be read (so a comparison fails and says why).
QByteArray le(const QString& caminho);
// Writes bytes as the whole file; fails the test when it cannot.
void grava(const QString& caminho, const QByteArray& bytes);

// One window, shown, with scripted dialogs, in a fresh folder that is the working folder while
// it lives and holds the given files.
struct JanelaNaPasta {
    QTemporaryDir pasta;
    QString anterior;
    DialogosRoteiro dialogos;
    DialogosJanelaRoteiro janela;
    std::unique_ptr<TFormulario> f;

    explicit JanelaNaPasta(const std::vector<std::pair<QString, QByteArray>>& arquivos);
    ~JanelaNaPasta();
    JanelaNaPasta(const JanelaNaPasta&) = delete;
    JanelaNaPasta& operator=(const JanelaNaPasta&) = delete;
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    // Opens the file nome of the folder with "&Abrir ...".
    void abreArquivo(const QString& nome);
};
