// The About box: its layout, and "&Sobre" showing it modally any number of times.
#include <QApplication>
#include <QTest>

#include "apoio/roteiro.h"
#include "apoio_janela.h"
#include "window/formulario.h"
#include "window/janela.h"
#include "window/janela_figuras.h"
#include "window/sobre.h"

// QTest runs initTestCase once, before the other slots, so preparaAplicacao has already acted on
// the application when the first box is built.
class TesteSobre : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparaAplicacao(*qApp); }
    void layout();
    void sobreRepetido();
    void iconeInstaladoIgualAoDesenhado();
};

void TesteSobre::layout() {
    TAboutBox caixa;
    QCOMPARE(caixa.windowTitle(), QStringLiteral("Sobre"));
    QCOMPARE(caixa.size(), QSize(328, 198));
    // Equal minimum and maximum sizes keep the box from being resized, which is what lets the
    // places below be fixed in pixels.
    QCOMPARE(caixa.minimumSize(), caixa.maximumSize());
    QVERIFY(!(caixa.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(caixa.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!caixa.isVisible());
    // The controls' places, pixel for pixel, as the box's design fixes them: the figures
    // TAboutBox's constructor (window/sobre.cpp) gives each control.
    QCOMPARE(caixa.Panel1->geometry(), QRect(8, 8, 313, 145));
    QCOMPARE(caixa.ProgramIcon->geometry(), QRect(8, 16, 33, 33));
    QVERIFY(caixa.ProgramIcon->hasScaledContents());
    // The pixmaps are compared as images, pixel by pixel, because QPixmap has no equality of its
    // own.
    QCOMPARE(caixa.ProgramIcon->pixmap().toImage(), iconePrograma().toImage());
    // A label, its place and its text. The place is relative to the parent widget, so the loop
    // checks that the parent is Panel1 before it compares positions.
    struct Rotulo {
        QLabel* r;
        QPoint onde;
        QString texto;
    };
    const Rotulo rotulos[] = {
        {caixa.ProductName, {48, 16}, QStringLiteral("Calvisto DCG-LFG-GPSG")},
        {caixa.Version, {48, 32}, QStringLiteral("Versão " CALVISTO_VERSAO)},
        {caixa.Copyright, {8, 64}, QStringLiteral("© 2026 Os autores do Calvisto")},
        {caixa.Comments,
         {8, 88},
         QStringLiteral(
             "Compara formalismos gramaticais: reescreve uma gramática DCG em LFG e em GPSG.")},
        {caixa.Label1,
         {8, 120},
         QStringLiteral("Uso e distribuição conforme a licença do projeto.")},
    };
    for (const Rotulo& r : rotulos) {
        QCOMPARE(r.r->parentWidget(), caixa.Panel1);
        QCOMPARE(r.r->pos(), r.onde);
        QCOMPARE(r.r->text(), r.texto);
    }
    QCOMPARE(caixa.Comments->size(), QSize(282, 26));
    QVERIFY(caixa.Comments->wordWrap());
    QCOMPARE(caixa.OKButton->parentWidget(), &caixa);
    QCOMPARE(caixa.OKButton->geometry(), QRect(126, 164, 75, 25));
    QCOMPARE(caixa.OKButton->text(), QStringLiteral("OK"));
    QVERIFY(caixa.OKButton->isDefault());
}

// Shown modally by "&Sobre" each time with the same content; Enter, OK and the close box all
// close it, and the main window is as it was.
void TesteSobre::sobreRepetido() {
    DialogosRoteiro dialogos;
    DialogosJanelaRoteiro janela;
    TFormulario f(dialogos, janela);
    TAboutBox caixa(&f);
    f.AboutBox = &caixa;
    f.show();
    f.Memo1->setPlainText(QStringLiteral("s --> [a]."));
    const QString textos = caixa.Comments->text() + caixa.Label1->text() + caixa.Copyright->text();
    // One way of closing the box per round. Each step receives the widget that is open and returns
    // whether it acted on it.
    const std::vector<Roteiro::Passo> fechos = {
        teclaNoModal(Qt::Key_Return),
        [](QWidget* w) {
            auto* c = dynamic_cast<TAboutBox*>(w);
            if (c == nullptr) return false;
            QTest::mouseClick(c->OKButton, Qt::LeftButton);
            return true;
        },
        [](QWidget* w) { return w->close(); },
    };
    for (const Roteiro::Passo& fecho : fechos) {
        bool eraModal = false;
        // The script has to be in place before the action is triggered: it closes the box while
        // trigger() is still running, and cumprido() is asked as soon as that call returns.
        Roteiro r({[&](QWidget* w) {
            if (w != &caixa) return false;
            // Modality is sampled while the box is open, before fecho closes it; afterwards there
            // would be no active modal widget to compare with.
            eraModal = QApplication::activeModalWidget() == &caixa && caixa.isModal();
            return fecho(w);
        }});
        f.Sobre1->trigger();
        QVERIFY(r.cumprido());
        QVERIFY(eraModal);
        QVERIFY(!caixa.isVisible());
        QCOMPARE(caixa.Comments->text() + caixa.Label1->text() + caixa.Copyright->text(), textos);
    }
    QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("s --> [a]."));
    QCOMPARE(f.BitBtn1->isEnabled(), false);
    QCOMPARE(f.N1->isEnabled(), true);
}

// The icon file installed for the desktop is the one the program draws.
void TesteSobre::iconeInstaladoIgualAoDesenhado() {
    QImage instalado(QStringLiteral(CALVISTO_FONTE "/app/recursos/calvisto.png"));
    // A file that cannot be loaded gives a null image, so this tells a missing icon from a
    // different one.
    QVERIFY(!instalado.isNull());
    // Both sides are brought to one pixel format, so that only the picture counts and not how the
    // file or the drawing stores it.
    QCOMPARE(instalado.convertToFormat(QImage::Format_ARGB32),
             iconePrograma().toImage().convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(TesteSobre)
#include "sobre_test.moc"
