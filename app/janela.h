#pragma once

#include <QApplication>

// Opens the main window, with the grammar named by the first argument loaded as by
// "&Abrir ...", and runs until it closes. Returns the process's exit status.
int abreJanela(int argc, char** argv);

// What every window of the program needs before the first one is built: Qt's own Portuguese
// texts ("Sim", "Não", "Cancelar") and the stand-in for "MS Sans Serif" 8 pt.
void preparaAplicacao(QApplication& aplicacao);
