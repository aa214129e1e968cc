#pragma once

#include <functional>

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

class QInputDialog;

// The grammar pane: a plain text editor with a line-number margin, Ctrl+G to go to a line, and
// the checks' findings marked as the user types (a wavy underline at each, its text as a
// tooltip). The checks run on the pane's text alone, into a store of their own, a short while
// after typing stops: they never touch the window's store or dialogs, and never write a file.
class EditorGramatica : public QPlainTextEdit {
public:
    explicit EditorGramatica(QWidget* pai = nullptr);

    // How long typing must pause before the pane is checked again.
    static constexpr int esperaMs = 400;
    // A text this long is not checked as one types: checking would stall every pause.
    static constexpr int limiteVerificacao = 1024 * 1024;

    // The window's own marks (the line of a fault after a reduction); the pane shows them
    // together with the findings.
    void selecoesDeFora(const QList<QTextEdit::ExtraSelection>& selecoes);
    // Marks that lie under the findings' underlines (the rules no passing item of the suite
    // uses): their tooltips follow the findings' texts.
    void selecoesPorBaixo(const QList<QTextEdit::ExtraSelection>& selecoes);
    const QList<QTextEdit::ExtraSelection>& porBaixo() const { return porBaixo_; }
    // The findings' underlines as they stand.
    const QList<QTextEdit::ExtraSelection>& marcas() const { return marcas_; }
    // Beside marcas(): each finding's text, as its tooltip says it.
    const QList<QString>& dicas() const { return dicas_; }
    // Called each time the findings were made anew.
    std::function<void()> verificado;
    // The texts of every finding whose underline covers the character at posicao, one a line.
    QString dicaEm(int posicao) const;
    // The character under a point of the viewport, or -1 between and past the characters.
    int caractereEm(QPoint ponto) const;

    // Checks the pane's text now, as the pause after typing does.
    void verificaAgora();
    // Puts the caret at the start of line (from 1, clamped to the text) and shows it.
    void vaiParaLinha(int linha);
    // Ctrl+G: asks for the line in a box that does not block the window.
    void pedeLinha();

    int larguraMargem() const;
    void pintaMargem(QPaintEvent* evento);

protected:
    bool viewportEvent(QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void aplica();
    void ajustaMargem();

    QWidget* margem;
    QTimer* espera;
    QInputDialog* caixaLinha = nullptr;
    QList<QTextEdit::ExtraSelection> deFora_;
    QList<QTextEdit::ExtraSelection> porBaixo_;
    QList<QTextEdit::ExtraSelection> marcas_;
    QList<QString> dicas_;  // beside marcas_: each one's text
};

// A pane's text with its lines joined by "\n", as the file is saved: a line typed with
// Shift+Enter is a line of the file too, and a no-break space stays one (toPlainText would make
// it a blank). Each character is one position of the document.
QString textoDoPainel(const QPlainTextEdit* p);
