#include "app/janela.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include "app/janela_figuras.h"

namespace {

// The LGPL look-alike of "MS Sans Serif" that Wine ships: a bitmap font whose 13-pixel size is
// the 8-point face of the classic layout. Liberation Sans is the fallback.
QFont fonteClassica() {
    int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    QStringList familias = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    QFont fonte(familias.isEmpty() ? QStringLiteral("Liberation Sans") : familias.first());
    fonte.setPixelSize(familias.isEmpty() ? 11 : 13);
    return fonte;
}

}  // namespace

void preparaAplicacao(QApplication& aplicacao) {
    QApplication::setApplicationName(QStringLiteral("Calvisto"));
    QApplication::setWindowIcon(QIcon(iconePrograma()));
    auto* qt = new QTranslator(&aplicacao);
    if (qt->load(QStringLiteral("qtbase_pt_BR"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
    QApplication::setFont(fonteClassica());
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
