#pragma once

#include <string>

#include "views/textos.h"

// The pictures of `parse --format svg|png`, drawn in the Qt program: the three views of one
// parse into arquivo (SVG, or PNG by its extension), whole or not at all. Without a display
// the drawing runs on the offscreen platform, chosen here before Qt starts.
void gravaFiguraDaAnalise(const VistasDaAnalise& vistas, const std::string& arquivo);
