#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "views/textos.h"
#include "views/vista_dcg.h"
#include "views/vista_gpsg.h"
#include "views/vista_lfg.h"

// A view laid out for drawing: texts in boxes and lines, in pixels. The window's tabs, the
// pictures and "Exportar ..." all paint this same data. Needs a QGuiApplication (fonts).
struct Desenho {
    enum class Estilo : uint8_t {
        rotulo,    // a category
        palavra,   // a word: italics
        anotacao,  // above a node: its LFG annotation, or H
        traco,     // below a node: GPSG features, LFG equations
        violacao,  // below a mother: an LP rule its daughters break
        matriz,    // the f-structure
        veredito,  // the LFG verdict
    };
    struct Texto {
        QRectF caixa;
        QString texto;
        Estilo estilo = Estilo::rotulo;
        int32_t no = -1;  // the view's node it belongs to; -1 for the matrix and the verdict
    };
    std::vector<Texto> textos;
    std::vector<QLineF> arestas;    // mother to daughter
    std::vector<QLineF> colchetes;  // the matrix's brackets
    QRectF limites;                 // everything, margin included
    std::vector<int32_t> regras;    // beside the view's nodes: the rule that built each

    // The rule of the node whose texts hold ponto; 0 when none does.
    int32_t regraEm(QPointF ponto) const;
};

Desenho desenhaDCG(const VistaDCG& vista);
Desenho desenhaLFG(const VistaLFG& vista);
Desenho desenhaGPSG(const VistaGPSG& vista);

// The three views of one parse, one under the other, each under its title ("DCG", "LFG",
// "GPSG"): the pictures of `parse --format svg|png`.
Desenho desenhaAnalise(const VistasDaAnalise& vistas);

// Paints the drawing with its top left corner at the painter's origin.
void pinta(QPainter& pintor, const Desenho& desenho);

QByteArray svgDe(const Desenho& desenho);
// escala: device pixels per drawing unit, the screen's ratio when the window exports (2 on a
// screen scaled by two), so that the picture is as sharp as the tab.
QImage imagemDe(const Desenho& desenho, double escala = 1);

// Writes the drawing as SVG or, when the name ends in ".png" (any case), as PNG at escala;
// whole or not at all. A failure throws ErroArquivo.
void gravaDesenho(const Desenho& desenho, const QString& arquivo, double escala = 1);
