/*
 * Lists the grammar pane's marks as "line:column: tip" and moves the pane's caret to a mark when
 * its row is clicked or activated. Rows hold only text: row k stands for marcas()[k], looked up
 * again at each click, so atualiza must run whenever the marks change.
 */
#include "window/achados.h"

#include <QTextBlock>

#include "window/editor_gramatica.h"

TAchados::TAchados(EditorGramatica* editor, QWidget* pai) : QListWidget(pai), editor_(editor) {
    setObjectName(QStringLiteral("ListaAchados1"));
    setAccessibleName(QStringLiteral("Achados da gramática"));
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { vaiPara(row(item)); });
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { vaiPara(row(item)); });
    atualiza();
}

void TAchados::atualiza() {
    clear();
    const QList<QTextEdit::ExtraSelection>& marcas = editor_->marcas();
    const QList<QString>& dicas = editor_->dicas();
    for (qsizetype k = 0; k < marcas.size() && k < dicas.size(); ++k) {
        const QTextCursor& c = marcas[k].cursor;
        const QTextBlock bloco = editor_->document()->findBlock(c.selectionStart());
        // Counted from 1, like the line: a mark at the very start of the text reads "1:1".
        const int coluna = c.selectionStart() - bloco.position() + 1;
        addItem(QStringLiteral("%1:%2: %3").arg(bloco.blockNumber() + 1).arg(coluna).arg(dicas[k]));
    }
    if (count() == 0) {
        addItem(QStringLiteral("nenhum achado"));
        item(0)->setFlags(Qt::NoItemFlags);
    }
}

void TAchados::vaiPara(int linha) {
    const QList<QTextEdit::ExtraSelection>& marcas = editor_->marcas();
    // With no marks, the placeholder's row 0 is turned away here.
    if (linha < 0 || linha >= marcas.size()) return;
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(marcas[linha].cursor.selectionStart());
    editor_->setTextCursor(cursor);
    editor_->ensureCursorVisible();
    editor_->setFocus();
}
