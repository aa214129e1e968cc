// Takes the window's pictures for the README, read back from the X server's screen: the
// program's own window as it starts on a grammar, after "Reduzir em &LFG" and "&Exibir"; or,
// given a sentence, the "Testar frase" window on it, its three tabs side by side; or, given a
// suite, the window with "Bateria" docked, run on the suite, after an edit of the grammar that
// breaks two items and mends one.
//   calvisto_captura GRAMMAR PNG [SENTENCE | --bateria SUITE]
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <QDockWidget>
#include <QTextDocument>

#include "window/bateria.h"
#include "window/frase_janela.h"
#include "window/janela.h"

namespace {

QPixmap foto(QWidget& janela) {
    const QRect onde = janela.frameGeometry();
    return janela.screen()->grabWindow(0, onde.x(), onde.y(), onde.width(), onde.height());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    QStringList args = QApplication::arguments();
    if (args.size() != 3 && args.size() != 4 && !(args.size() == 5 && args.at(3) == "--bateria")) {
        std::fprintf(stderr, "usage: calvisto_captura GRAMMAR PNG [SENTENCE | --bateria SUITE]\n");
        return 2;
    }
    const QString saida = QFileInfo(args.at(2)).absoluteFilePath();
    // Before the grammar is opened, which makes its folder the current one.
    const QString suite = args.size() == 5 ? QFileInfo(args.at(4)).absoluteFilePath() : QString();
    preparaAplicacao(aplicacao);
    Programa programa;
    TFormulario& formulario = programa.formulario;
    formulario.show();
    formulario.abreArquivo(QFileInfo(args.at(1)).absoluteFilePath());

    int status = 1;
    if (args.size() == 3) {
        QTimer::singleShot(500, [&] {
            formulario.BitBtn1->click();
            formulario.BitBtn2->click();
            QTimer::singleShot(500, [&] {
                status = foto(formulario).save(saida, "PNG") ? 0 : 1;
                formulario.close();
            });
        });
        QApplication::exec();
        return status;
    }

    if (args.size() == 5) {
        QTimer::singleShot(500, [&] {
            formulario.MostrarBateria1Click();
            formulario.DockWidget1->setFloating(false);
            TBateria& b = *formulario.Bateria1;
            b.abreBateria(suite);
            (void)QTest::qWaitFor([&] { return !b.trabalhando(); }, 20000);
            // "o menino viu" gets its parse; "a" turns plural, and the two items with "a
            // menina" lose theirs.
            QTextDocument* d = formulario.Memo1->document();
            QTextCursor c = d->find(QStringLiteral("sv(N) --> v(N), sn(_, _)."));
            c.insertText(QStringLiteral("sv(N) --> v(N), sn(_, _).\nsv(N) --> v(N)."));
            c = d->find(QStringLiteral("det(f, sing) --> [a]."));
            c.insertText(QStringLiteral("det(f, pl) --> [a]."));
            (void)QTest::qWaitFor([&] { return !b.trabalhando(); }, 20000);
            b.ListView1->setCurrentItem(b.ListView1->topLevelItem(1));
            formulario.Memo1->verificaAgora();
            QTimer::singleShot(1000, [&] {
                // Drawn by the window itself: the X server may still hold the size it had
                // before the panel was docked.
                status = formulario.grab().save(saida, "PNG") ? 0 : 1;
                // The edit is the picture's alone: closing asks nothing.
                formulario.Memo1->document()->setModified(false);
                formulario.close();
            });
        });
        QApplication::exec();
        return status;
    }

    // The answers a "Reduzir em GPSG" on the example would take to name sv, n and v the heads
    // and n and v the noun and verb, so the GPSG tab shows its marks and features.
    formulario.respostasGPSG = {"s", "sv", "H1", "n", "v", "s", "n", "v", "", ""};
    QTimer::singleShot(500, [&] {
        formulario.TestarFrase1->trigger();
        TFrase& frase = *formulario.Frase1;
        frase.resize(560, 460);
        frase.move(0, 0);
        frase.raise();
        QLineEdit* linha = frase.ComboBox1->lineEdit();
        QTest::keyClicks(linha, args.at(3));
        QTest::keyClick(linha, Qt::Key_Return);
        QTimer::singleShot(500, [&] {
            QPixmap abas[3];
            for (int i = 0; i < 3; ++i) {
                frase.PageControl1->setCurrentIndex(i);
                QApplication::processEvents();
                QTest::qWait(200);
                abas[i] = foto(frase);
            }
            QPixmap junta(abas[0].width() * 3 + 16, abas[0].height());
            junta.fill(Qt::white);
            QPainter pintor(&junta);
            for (int i = 0; i < 3; ++i) pintor.drawPixmap(i * (abas[0].width() + 8), 0, abas[i]);
            pintor.end();
            status = junta.save(saida, "PNG") ? 0 : 1;
            formulario.close();
            frase.close();
        });
    });
    QApplication::exec();
    return status;
}
