/*
 * Colours a DCG grammar in one left-to-right scan of each text block. A state tells whether the
 * next name is a rule's head; it passes from block to block, so a rule may span lines.
 */
#include "app/formulario_realce.h"

namespace {
bool ehCaractereNome(QChar c) {
    char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}
}  // namespace

RealceDCG::RealceDCG(QTextDocument* documento) : QSyntaxHighlighter(documento) {
    cabeca.setForeground(QColor(0, 0, 128));
    cabeca.setFontWeight(QFont::Bold);
    seta.setForeground(QColor(128, 0, 0));
    seta.setFontWeight(QFont::Bold);
    palavra.setForeground(QColor(0, 128, 0));
    variavel.setForeground(QColor(128, 0, 128));
    ponto.setForeground(QColor(255, 0, 0));
    ponto.setFontWeight(QFont::Bold);
}

void RealceDCG::highlightBlock(const QString& texto) {
    // Qt gives -1 when there is no earlier state, as in the first block.
    int estado = previousBlockState() < 0 ? antesDaCabeca : previousBlockState();
    const int n = static_cast<int>(texto.size());
    int i = 0;
    while (i < n) {
        QChar c = texto[i];
        if (c == QLatin1Char('[')) {
            // A "[" with no "]" in this block is coloured to the block's end, and the next block
            // starts outside brackets. A "." or an arrow inside brackets leaves the state alone.
            int fim = static_cast<int>(texto.indexOf(QLatin1Char(']'), i));
            fim = fim < 0 ? n : fim + 1;
            setFormat(i, fim - i, palavra);
            i = fim;
        } else if (texto.mid(i, 3) == QStringLiteral("-->")) {
            setFormat(i, 3, seta);
            estado = noCorpo;
            i += 3;
        } else if (c == QLatin1Char('.')) {
            setFormat(i, 1, ponto);
            estado = antesDaCabeca;
            ++i;
        } else if (ehCaractereNome(c)) {
            int inicio = i;
            while (i < n && ehCaractereNome(texto[i])) ++i;
            // A capital marks a variable in whatever state. In "s(X) --> np(X)." s is the head,
            // both X are variables and np keeps the plain colour.
            if (c.unicode() >= 'A' && c.unicode() <= 'Z') {
                setFormat(inicio, i - inicio, variavel);
            } else if (estado == antesDaCabeca) {
                setFormat(inicio, i - inicio, cabeca);
                estado = depoisDaCabeca;
            }
        } else {
            ++i;
        }
    }
    setCurrentBlockState(estado);
}
