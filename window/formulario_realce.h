#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours the DCG notation in the grammar pane: the head of each rule, the arrow, the bracketed
// words, the variables and the full stop that ends a rule. A rule may run over several lines,
// so each line hands on whether the next one starts inside a rule.
class RealceDCG : public QSyntaxHighlighter {
public:
    explicit RealceDCG(QTextDocument* documento);

    enum Estado { antesDaCabeca = 0, depoisDaCabeca = 1, noCorpo = 2 };

    QTextCharFormat cabeca;
    QTextCharFormat seta;
    QTextCharFormat palavra;
    QTextCharFormat variavel;
    QTextCharFormat ponto;

protected:
    void highlightBlock(const QString& texto) override;
};
