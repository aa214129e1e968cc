/*
 * Converts strings between Windows-1252 and Qt's Unicode, with UTF-8 in between.
 */
#include "drawing/tela.h"

#include "platform/cp1252.h"

QString paraTela(const std::string& cp1252) {
    return QString::fromStdString(paraUtf8(cp1252));
}

std::string daTela(const QString& texto) {
    return deUtf8(texto.toStdString());
}
