/*
 * Builds a modal About dialog and paints the bevelled panel inside it. The constructor creates
 * every control once: the panel and the OK button belong to the dialog, the icon and texts to the
 * panel, so their coordinates count from the panel's corner. Qt's parent ownership destroys them
 * all with the dialog. Each showing passes through showEvent, which recentres the box and gives OK
 * the focus again.
 */
#include "window/sobre.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "window/janela_figuras.h"

void PainelChanfrado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& cores = palette();
    QRect fora = rect().adjusted(0, 0, -1, -1);
    QRect dentro = fora.adjusted(1, 1, -1, -1);
    auto chanfro = [&](const QRect& r, const QColor& alto, const QColor& baixo) {
        p.setPen(alto);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so this colour wins the two corners both pairs of lines share, bottom left
        // and top right.
        p.setPen(baixo);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    chanfro(fora, cores.color(QPalette::Dark), cores.color(QPalette::Light));    // lowered
    chanfro(dentro, cores.color(QPalette::Light), cores.color(QPalette::Dark));  // raised
}

namespace {
// Sizes the label to its text, since no layout does it here; a caller that wants another size must
// set it afterwards.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y) {
    auto* r = new QLabel(texto, pai);
    r->setObjectName(QString::fromLatin1(nome));
    r->setAccessibleName(texto);
    r->move(x, y);
    r->adjustSize();
    return r;
}
}  // namespace

// CustomizeWindowHint drops the default window decorations, leaving just the title, system menu
// and close button named here.
TAboutBox::TAboutBox(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Sobre"));
    setWindowIcon(QIcon(iconePrograma()));
    setFixedSize(328, 198);
    setModal(true);

    Panel1 = new PainelChanfrado(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 313, 145);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 16, 33, 33);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(iconePrograma());
    ProgramIcon->setAccessibleName(QStringLiteral("Calvisto"));

    ProductName = rotulo(Panel1, "ProductName", QStringLiteral("Calvisto DCG-LFG-GPSG"), 48, 16);
    // CALVISTO_VERSAO must be a string literal, because it is joined to the text at compile time.
    Version = rotulo(Panel1, "Version", QStringLiteral("Versão " CALVISTO_VERSAO), 48, 32);
    Copyright = rotulo(Panel1, "Copyright", QStringLiteral("© 2026 Os autores do Calvisto"), 8, 64);
    Comments = rotulo(Panel1, "Comments",
                      QStringLiteral("Compara formalismos gramaticais: reescreve uma gramática "
                                     "DCG em LFG e em GPSG."),
                      8, 88);
    Comments->setWordWrap(true);
    // Replaces the one-line size from rotulo; the box ends at y = 88 + 26 = 114, above Label1 at
    // 120.
    Comments->setGeometry(8, 88, 282, 26);
    Label1 = rotulo(Panel1, "Label1",
                    QStringLiteral("Uso e distribuição conforme a licença do projeto."), 8, 120);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAccessibleName(QStringLiteral("OK"));
    OKButton->setGeometry(126, 164, 75, 25);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    // Panel1 holds nothing that takes focus, so OK is the one stop of the tab order.
    setTabOrder(Panel1, OKButton);
}

// Like the close box, this ends the modal loop with the result Cancel; nobody reads it.
void TAboutBox::OKButtonClick() {
    close();
}

void TAboutBox::showEvent(QShowEvent* evento) {
    QScreen* tela = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    // With an available area of 1920 x 1040 at the origin, (959, 519) minus (163, 98) puts the box
    // at (796, 421). Without any screen it stays where it is.
    if (tela != nullptr) move(tela->availableGeometry().center() - rect().center());
    OKButton->setFocus();
    QDialog::showEvent(evento);
}
