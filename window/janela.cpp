#include "window/janela.h"

#include <algorithm>

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QStringList>
#include <QTranslator>

#include "window/janela_figuras.h"

namespace {

// The largest ratio of device to logical pixels among the screens.
qreal maiorRazao() {
    qreal razao = 1;
    for (QScreen* tela : QGuiApplication::screens())
        razao = std::max(razao, tela->devicePixelRatio());
    return razao;
}

}  // namespace

// The LGPL look-alike of "MS Sans Serif" that Wine ships: a bitmap font whose 13-pixel size is
// the 8-point face of the classic layout. Its glyphs exist at that size in device pixels alone:
// on a scaled screen they were drawn 13 device pixels tall in cells laid out for twice that,
// with the mnemonic underlines off their letters. There, and wherever it is missing, the
// scalable Liberation Sans stands in.
QFont fonteDaJanela(qreal razao) {
    if (razao == 1) {
        int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
        QStringList familias = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!familias.isEmpty()) {
            QFont fonte(familias.first());
            fonte.setPixelSize(13);
            return fonte;
        }
    }
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setPixelSize(11);
    return fonte;
}

void preparaAplicacao(QApplication& aplicacao) {
    QApplication::setApplicationName(QStringLiteral("Calvisto"));
    QApplication::setWindowIcon(QIcon(iconePrograma()));
    auto* qt = new QTranslator(&aplicacao);
    if (qt->load(QStringLiteral("qtbase_pt_BR"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
    QApplication::setFont(fonteDaJanela(maiorRazao()));
}

Programa::Programa() : formulario(dialogos, janela), sobre(&formulario) {
    dialogos.pai = &formulario;
    janela.pai = &formulario;
    formulario.AboutBox = &sobre;
}

int abreJanela(char* nomePrograma, const std::string& gramatica) {
    // QApplication keeps both for its lifetime.
    static int argc = 1;
    static char* argv[] = {nomePrograma, nullptr};
    QApplication aplicacao(argc, argv);
    preparaAplicacao(aplicacao);

    Programa programa;
    TFormulario& formulario = programa.formulario;
    formulario.show();
    // A full path, as the file dialog gives: opening moves the working directory.
    if (!gramatica.empty())
        formulario.abreArquivo(QFileInfo(QString::fromLocal8Bit(gramatica)).absoluteFilePath());
    return QApplication::exec();
}
