#pragma once

#include <string>

#include <QString>

// The logic's bytes are Windows-1252; Qt's strings are Unicode. Every picture, pane and dialog
// converts through these two.
QString paraTela(const std::string& cp1252);
std::string daTela(const QString& texto);
