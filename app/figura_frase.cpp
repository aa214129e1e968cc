#include "app/figura_frase.h"

#include <cstdlib>
#include <memory>

#include <QFile>
#include <QGuiApplication>

#include "app/processo.h"
#include "views/desenho.h"

void gravaFiguraDaAnalise(const VistasDaAnalise& vistas, const std::string& arquivo) {
    // Fonts need an application object; a command makes one the first time, and it lives as
    // long as the process.
    if (QGuiApplication::instance() == nullptr) {
        if (!temTela()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char nome[] = "calvisto";
        static char* argv[] = {nome, nullptr};
        static std::unique_ptr<QGuiApplication> aplicacao =
            std::make_unique<QGuiApplication>(argc, argv);
    }
    gravaDesenho(desenhaAnalise(vistas), QFile::decodeName(QByteArray::fromStdString(arquivo)));
}
