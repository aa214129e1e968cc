/*
 * Scans the grammar text line by line and colours it in a single left-to-right pass. The state
 * kept with each line says where in a rule the next one begins, with emComentario added while a
 * comment is open. Every way out of highlightBlock must store that state, since Qt goes on to
 * rehighlight the following line when it changes.
 */
#include "window/formulario_realce.h"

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
    comentario.setForeground(QColor(128, 128, 128));
    comentario.setFontItalic(true);
}

// One pass over the characters, comparing code units in place: the pane may hold a line of
// megabytes, and this runs again over the whole line at every keystroke in it.
void RealceDCG::highlightBlock(const QString& texto) {
    // Qt gives -1 when no earlier line has a state, so the text starts out awaiting a head.
    int estado = previousBlockState() < 0 ? antesDaCabeca : previousBlockState();
    const QChar* c = texto.constData();
    const int n = static_cast<int>(texto.size());
    int i = 0;
    // Ends the "/* ... */" comment open from i on: false when it runs past the line.
    auto fechaComentario = [&] {
        int fim = i;
        while (fim + 1 < n && !(c[fim].unicode() == '*' && c[fim + 1].unicode() == '/')) ++fim;
        // With no closing pair, or on an empty line, the format runs to the line's end and the
        // comment stays open.
        const bool fechou = fim + 1 < n;
        const int ate = fechou ? fim + 2 : n;
        setFormat(i, ate - i, comentario);
        i = ate;
        return fechou;
    };
    // A comment opened in a rule's body arrives as 2 + 8 = 10; closing it gives back 2, so the
    // rule resumes where it was.
    if (estado >= emComentario) {
        if (!fechaComentario()) {
            setCurrentBlockState(estado);
            return;
        }
        estado -= emComentario;
    }
    while (i < n) {
        const char16_t u = c[i].unicode();
        if (u == '%') {
            setFormat(i, n - i, comentario);
            break;
        }
        if (u == '/' && i + 1 < n && c[i + 1].unicode() == '*') {
            if (!fechaComentario()) {
                setCurrentBlockState(estado + emComentario);
                return;
            }
            continue;
        }
        // Skipping to the bracket's end keeps a "%" or "." inside it from counting as a comment or
        // full stop.
        if (u == '[') {
            int fim = i + 1;
            while (fim < n && c[fim].unicode() != ']') ++fim;
            fim = fim < n ? fim + 1 : n;
            setFormat(i, fim - i, palavra);
            i = fim;
        } else if (u == '-' && i + 2 < n && c[i + 1].unicode() == '-' &&
                   c[i + 2].unicode() == '>') {
            setFormat(i, 3, seta);
            estado = noCorpo;
            i += 3;
        } else if (u == '.') {
            setFormat(i, 1, ponto);
            estado = antesDaCabeca;
            ++i;
        } else if (ehCaractereNome(c[i])) {
            int inicio = i;
            while (i < n && ehCaractereNome(c[i])) ++i;
            if (u >= 'A' && u <= 'Z') {
                setFormat(inicio, i - inicio, variavel);
            } else if (estado == antesDaCabeca) {
                // In "s --> np, vp." only "s" gets here: the state has moved on by "np".
                setFormat(inicio, i - inicio, cabeca);
                estado = depoisDaCabeca;
            }
        } else {
            ++i;
        }
    }
    setCurrentBlockState(estado);
}
