// Takes the window's picture for the README: the program's own window, as it starts on a
// grammar, after "Reduzir em &LFG" and "&Exibir", read back from the X server's screen.
//   calvisto_captura GRAMMAR PNG
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/janela.h"

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: calvisto_captura GRAMMAR PNG\n");
        return 2;
    }
    const QString saida = QFileInfo(args.at(2)).absoluteFilePath();
    preparaAplicacao(aplicacao);
    Programa programa;
    TFormulario& formulario = programa.formulario;
    formulario.show();
    formulario.abreArquivo(QFileInfo(args.at(1)).absoluteFilePath());

    int status = 1;
    QTimer::singleShot(500, [&] {
        formulario.BitBtn1->click();
        formulario.BitBtn2->click();
        QTimer::singleShot(500, [&] {
            QScreen* tela = formulario.screen();
            QRect onde = formulario.frameGeometry();
            QPixmap foto = tela->grabWindow(0, onde.x(), onde.y(), onde.width(), onde.height());
            status = foto.save(saida, "PNG") ? 0 : 1;
            formulario.close();
        });
    });
    QApplication::exec();
    return status;
}
