#pragma once

#include <QListWidget>

class EditorGramatica;

// The grammar pane's findings as a list, one a line with its place ("3:11: v/2 usado, só existe
// v/1"), made anew each time the pane is checked: the underlines are easy to miss in a long
// grammar. A click (or Enter) on a line puts the caret at its finding in the pane.
class TAchados : public QListWidget {
public:
    explicit TAchados(EditorGramatica* editor, QWidget* pai = nullptr);

    // Fills the list from the pane's findings as they stand.
    void atualiza();
    // Puts the pane's caret at the finding of line linha and gives the pane the focus.
    void vaiPara(int linha);

private:
    EditorGramatica* editor_;
};
