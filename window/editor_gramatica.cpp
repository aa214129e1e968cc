#include "window/editor_gramatica.h"

#include <string>
#include <vector>

#include <QAction>
#include <QColor>
#include <QHelpEvent>
#include <QInputDialog>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include "check/verificacao.h"
#include "platform/cp1252.h"

namespace {

class MargemLinhas : public QWidget {
public:
    explicit MargemLinhas(EditorGramatica* editor) : QWidget(editor), editor(editor) {}
    QSize sizeHint() const override { return {editor->larguraMargem(), 0}; }

protected:
    void paintEvent(QPaintEvent* evento) override { editor->pintaMargem(evento); }

private:
    EditorGramatica* editor;
};

// The document position of a finding's line and column. The check reads the text decoded to
// Windows-1252, one byte per character, so a column counts characters; a character beyond the
// Basic Multilingual Plane is two positions of the document but one column.
int posicaoDe(const QString& texto, const std::vector<int>& inicios, Posicao onde) {
    if (onde.linha < 1 || static_cast<size_t>(onde.linha) > inicios.size())
        return static_cast<int>(texto.size());
    int i = inicios[onde.linha - 1];
    for (int c = 1; c < onde.coluna && i < texto.size() && texto[i] != QLatin1Char('\n'); ++c)
        i += texto[i].isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
    return i;
}

bool ehDoNome(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Where palavra first stands whole in the term that begins at de, before its list closes; de
// itself when it is not there.
int palavraNoTermo(const QString& texto, int de, const QString& palavra) {
    const int fim = static_cast<int>(texto.size());
    for (int i = de; i < fim && texto[i] != QLatin1Char(')') && texto[i] != QLatin1Char('.');) {
        if (!ehDoNome(texto[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < fim && ehDoNome(texto[j])) ++j;
        if (texto.mid(i, j - i) == palavra) return i;
        i = j;
    }
    return de;
}

}  // namespace

QString textoDoPainel(const QPlainTextEdit* p) {
    QString texto = p->document()->toRawText();
    for (QChar& c : texto)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    return texto;
}

EditorGramatica::EditorGramatica(QWidget* pai) : QPlainTextEdit(pai) {
    margem = new MargemLinhas(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { ajustaMargem(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& area, int dy) {
        if (dy != 0)
            margem->scroll(0, dy);
        else
            margem->update(0, area.y(), margem->width(), area.height());
    });
    ajustaMargem();

    espera = new QTimer(this);
    espera->setSingleShot(true);
    espera->setInterval(esperaMs);
    connect(espera, &QTimer::timeout, this, [this] { verificaAgora(); });
    // Only a change of the text starts the wait: the highlighter's passes change formats alone.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int, int removidos, int inseridos) {
                if (removidos != 0 || inseridos != 0) espera->start();
            });

    auto* irPara = new QAction(this);
    irPara->setObjectName(QStringLiteral("IrParaLinha"));
    irPara->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    irPara->setShortcutContext(Qt::WidgetShortcut);
    connect(irPara, &QAction::triggered, this, [this] { pedeLinha(); });
    addAction(irPara);
}

void EditorGramatica::selecoesDeFora(const QList<QTextEdit::ExtraSelection>& selecoes) {
    deFora_ = selecoes;
    aplica();
}

void EditorGramatica::selecoesPorBaixo(const QList<QTextEdit::ExtraSelection>& selecoes) {
    porBaixo_ = selecoes;
    aplica();
}

QString EditorGramatica::dicaEm(int posicao) const {
    QStringList textos;
    for (qsizetype k = 0; k < marcas_.size(); ++k) {
        const QTextCursor& c = marcas_[k].cursor;
        if (posicao >= c.selectionStart() && posicao < c.selectionEnd()) textos << dicas_[k];
    }
    for (const QTextEdit::ExtraSelection& s : porBaixo_) {
        const QString dica = s.format.toolTip();
        if (posicao >= s.cursor.selectionStart() && posicao < s.cursor.selectionEnd() &&
            !dica.isEmpty() && !textos.contains(dica))
            textos << dica;
    }
    return textos.join(QLatin1Char('\n'));
}

int EditorGramatica::caractereEm(QPoint ponto) const {
    // The nearest caret may sit after the character under the pointer (its right half) or before
    // it (its left half): the one whose box holds the point is the one hit.
    const int perto = cursorForPosition(ponto).position();
    const int ultimo = document()->characterCount() - 1;
    for (const int k : {perto, perto - 1}) {
        if (k < 0 || k >= ultimo) continue;
        QTextCursor c(document());
        c.setPosition(k);
        const QRect antes = cursorRect(c);
        c.setPosition(k + 1);
        const QRect depois = cursorRect(c);
        // The last character of a line ends where a blank would.
        const int fim = depois.top() == antes.top()
                            ? depois.left()
                            : antes.left() + fontMetrics().horizontalAdvance(QLatin1Char(' '));
        if (ponto.y() >= antes.top() && ponto.y() <= antes.bottom() && ponto.x() >= antes.left() &&
            ponto.x() < fim)
            return k;
    }
    return -1;
}

void EditorGramatica::verificaAgora() {
    espera->stop();
    marcas_.clear();
    dicas_.clear();
    const QString texto = textoDoPainel(this);
    if (texto.size() <= limiteVerificacao) {
        bool inicioValido = true;
        const std::vector<Achado> achados =
            verificaTexto(texto.toUtf8().toStdString(), std::string(), {}, inicioValido);
        std::vector<int> inicios{0};
        for (int i = 0; i < texto.size(); ++i)
            if (texto[i] == QLatin1Char('\n')) inicios.push_back(i + 1);
        const int fim = static_cast<int>(texto.size());
        for (const Achado& a : achados) {
            int de = posicaoDe(texto, inicios, a.onde);
            // A finding about one word of the term (a variable named once) marks that word, the
            // first time it stands whole in the term's arguments.
            if (!a.termo.empty())
                de = palavraNoTermo(texto, de, QString::fromStdString(paraUtf8(a.termo)));
            int ate = de;
            while (ate < fim && ehDoNome(texto[ate])) ++ate;
            // A fault may stand at a sign or at the end of the text: one character is marked,
            // the last one when nothing follows.
            if (ate == de) {
                if (de == fim && de > 0) --de;
                ate = de + 1 <= fim ? de + 1 : de;
            }
            QTextEdit::ExtraSelection marca;
            marca.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            marca.format.setUnderlineColor(a.erro ? QColor(Qt::red) : QColor(214, 140, 0));
            marca.cursor = QTextCursor(document());
            marca.cursor.setPosition(de);
            marca.cursor.setPosition(ate, QTextCursor::KeepAnchor);
            QString dica = QString::fromStdString(paraUtf8(a.texto));
            if (!a.descricao.empty())
                dica +=
                    QStringLiteral(" (") + QString::fromStdString(a.descricao) + QLatin1Char(')');
            marca.format.setToolTip(dica);
            marcas_.append(marca);
            dicas_.append(dica);
        }
    }
    aplica();
    if (verificado) verificado();
}

void EditorGramatica::vaiParaLinha(int linha) {
    const QString texto = textoDoPainel(this);
    int posicao = 0;
    for (int l = 1; l < linha; ++l) {
        const qsizetype quebra = texto.indexOf(QLatin1Char('\n'), posicao);
        if (quebra < 0) break;
        posicao = static_cast<int>(quebra) + 1;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(posicao);
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus();
}

void EditorGramatica::pedeLinha() {
    if (caixaLinha == nullptr) {
        caixaLinha = new QInputDialog(this);
        caixaLinha->setObjectName(QStringLiteral("CaixaLinha"));
        caixaLinha->setInputMode(QInputDialog::IntInput);
        caixaLinha->setWindowTitle(QStringLiteral("Ir para a linha"));
        caixaLinha->setLabelText(QStringLiteral("Linha:"));
        connect(caixaLinha, &QInputDialog::intValueSelected, this,
                [this](int linha) { vaiParaLinha(linha); });
    }
    const int linhas = static_cast<int>(textoDoPainel(this).count(QLatin1Char('\n'))) + 1;
    caixaLinha->setIntRange(1, linhas);
    caixaLinha->setIntValue(textCursor().blockNumber() + 1);
    // Window-modal and asynchronous: nothing waits on it, a test included.
    caixaLinha->open();
}

int EditorGramatica::larguraMargem() const {
    int digitos = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digitos;
    return 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digitos;
}

void EditorGramatica::pintaMargem(QPaintEvent* evento) {
    QPainter pintor(margem);
    pintor.fillRect(evento->rect(), palette().color(QPalette::Window));
    pintor.setPen(palette().color(QPalette::PlaceholderText));
    pintor.setFont(font());
    QTextBlock bloco = firstVisibleBlock();
    int numero = bloco.blockNumber();
    int topo = qRound(blockBoundingGeometry(bloco).translated(contentOffset()).top());
    int base = topo + qRound(blockBoundingRect(bloco).height());
    const int altura = fontMetrics().height();
    while (bloco.isValid() && topo <= evento->rect().bottom()) {
        if (bloco.isVisible() && base >= evento->rect().top())
            pintor.drawText(0, topo, margem->width() - 3, altura, Qt::AlignRight,
                            QString::number(numero + 1));
        bloco = bloco.next();
        topo = base;
        base = topo + qRound(blockBoundingRect(bloco).height());
        ++numero;
    }
}

// The text sits in the viewport, so its tooltips come there.
bool EditorGramatica::viewportEvent(QEvent* evento) {
    if (evento->type() == QEvent::ToolTip) {
        auto* ajuda = static_cast<QHelpEvent*>(evento);
        const int caractere = caractereEm(ajuda->pos());
        const QString dica = caractere < 0 ? QString() : dicaEm(caractere);
        if (dica.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ajuda->globalPos(), dica, viewport());
        return true;
    }
    return QPlainTextEdit::viewportEvent(evento);
}

void EditorGramatica::resizeEvent(QResizeEvent* evento) {
    QPlainTextEdit::resizeEvent(evento);
    const QRect area = contentsRect();
    margem->setGeometry(QRect(area.left(), area.top(), larguraMargem(), area.height()));
}

void EditorGramatica::aplica() {
    // Later selections are drawn over earlier ones: the findings' underlines come last.
    QList<QTextEdit::ExtraSelection> todas = deFora_;
    todas.append(porBaixo_);
    todas.append(marcas_);
    setExtraSelections(todas);
}

void EditorGramatica::ajustaMargem() {
    setViewportMargins(larguraMargem(), 0, 0, 0);
    const QRect area = contentsRect();
    margem->setGeometry(QRect(area.left(), area.top(), larguraMargem(), area.height()));
}
