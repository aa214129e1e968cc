#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// A panel with a lowered outer and a raised inner bevel, one pixel each, in the dialog's colour.
class PainelChanfrado : public QFrame {
public:
    explicit PainelChanfrado(QWidget* pai) : QFrame(pai) {}

protected:
    void paintEvent(QPaintEvent* evento) override;
};

// The About box: created hidden with the main window, shown modally by "&Sobre", hidden by OK.
class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* pai = nullptr);

    void OKButtonClick();

    PainelChanfrado* Panel1;  // holds the six controls below
    QLabel* ProgramIcon;      // the program's icon, stretched to 33 x 33
    QLabel* ProductName;      // "Calvisto DCG-LFG-GPSG"
    QLabel* Version;          // "Versão 1.0"
    QLabel* Copyright;        // the author line
    QLabel* Comments;         // what the tool is for, two lines, wrapped
    QLabel* Label1;           // the licence line
    QPushButton* OKButton;    // "OK", the default button

protected:
    void showEvent(QShowEvent* evento) override;
};
