// Takes the window's pictures for the README, read back from the X server's screen: the
// program's own window as it starts on a grammar, after "Reduzir em &LFG" and "&Exibir"; or,
// given a sentence, the "Testar frase" window on it, its three tabs side by side.
//   calvisto_captura GRAMMAR PNG [SENTENCE]
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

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
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: calvisto_captura GRAMMAR PNG [SENTENCE]\n");
        return 2;
    }
    const QString saida = QFileInfo(args.at(2)).absoluteFilePath();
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
