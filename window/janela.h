#pragma once

#include <string>

#include <QApplication>

#include "window/dialogos_qt.h"
#include "window/formulario.h"
#include "window/sobre.h"

// Opens the main window, with gramatica (unless empty) loaded as by "&Abrir ...", and runs until
// it closes. Returns the process's exit status. The arguments were the command line's to parse,
// so Qt sees only the program's name and takes none of them for an option of its own.
int abreJanela(char* nomePrograma, const std::string& gramatica);

// The window's face for a screen of this ratio of device to logical pixels.
QFont fonteDaJanela(qreal razao);

// What every window of the program needs before the first one is built: Qt's own Portuguese
// texts ("Sim", "Não", "Cancelar") and the stand-in for "MS Sans Serif" 8 pt.
void preparaAplicacao(QApplication& aplicacao);

// The program's windows as it starts: the main window built over its dialogs, which belong to
// it, and the About box, created after it and hidden until "&Sobre".
struct Programa {
    Programa();

    DialogosQt dialogos;
    DialogosJanelaQt janela;
    TFormulario formulario;
    TAboutBox sobre;
};
