#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours the DCG notation in the grammar pane: the head of each rule, the arrow, the bracketed
// words, the variables, the full stop that ends a rule and the comments ("%" to the line's end,
// "/* ... */"), which no rule reads. A rule may run over several lines,
// so each line hands on whether the next one starts inside a rule.
class RealceDCG : public QSyntaxHighlighter {
public:
    explicit RealceDCG(QTextDocument* documento);

    enum Estado { antesDaCabeca = 0, depoisDaCabeca = 1, noCorpo = 2 };
    // Added to the state while a "/* ... */" comment runs on past the line's end.
    static constexpr int emComentario = 8;

    QTextCharFormat cabeca;
    QTextCharFormat seta;
    QTextCharFormat palavra;
    QTextCharFormat variavel;
    QTextCharFormat ponto;
    QTextCharFormat comentario;

protected:
    void highlightBlock(const QString& texto) override;
};
