#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the window, drawn here in the 16 colours of the classic palette, each
// 16 x 16 with a greyed twin for the disabled button.
QIcon figuraReducao();  // a red arrow pointing into a page: both reductions
QIcon figuraPagina();   // a page: "&Exibir"
QIcon figuraPorta();    // a door: "Sair"

// The program's icon: a page holding a small parse tree.
QPixmap iconePrograma(int lado = 32);

// The greyed twin of a picture: its dark pixels in grey over a white shadow, the rest clear.
QPixmap acinzenta(const QPixmap& figura);
