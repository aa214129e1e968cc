/*
 * Draws the program's small pictures in code, pixel by pixel, from a fixed palette. Each figure
 * starts as a transparent square, is painted back to front, and leaves as a pixmap or as an icon
 * carrying its own greyed twin for the disabled state. The transparency matters beyond looks: the
 * greying step uses it to tell background from drawing.
 */
#include "window/janela_figuras.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

// The classic 16-colour palette.
const QColor preto(0, 0, 0);
const QColor marrom(128, 0, 0);
const QColor oliva(128, 128, 0);
const QColor marinho(0, 0, 128);
const QColor cinza(128, 128, 128);
const QColor prata(192, 192, 192);
const QColor vermelho(255, 0, 0);
const QColor amarelo(255, 255, 0);
const QColor azul(0, 0, 255);
const QColor branco(255, 255, 255);

QImage tela(int lado) {
    // A new QImage holds uninitialised pixels, so the fill must come before any painting.
    QImage imagem(lado, lado, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    return imagem;
}

// A page with its top right corner folded, from (x, y), w x h pixels.
void desenhaPagina(QPainter& p, int x, int y, int w, int h, int dobra) {
    QPolygon folha;
    // The -1 keeps the outline inside the box: x = 6, w = 10 puts the right edge at column 15, the
    // last of a 16-pixel picture.
    folha << QPoint(x, y) << QPoint(x + w - 1 - dobra, y) << QPoint(x + w - 1, y + dobra)
          << QPoint(x + w - 1, y + h - 1) << QPoint(x, y + h - 1);
    p.setPen(preto);
    p.setBrush(branco);
    p.drawPolygon(folha);
    p.setBrush(Qt::NoBrush);
    p.drawLine(x + w - 1 - dobra, y, x + w - 1 - dobra, y + dobra);
    p.drawLine(x + w - 1 - dobra, y + dobra, x + w - 1, y + dobra);
}

QIcon comGemeo(const QImage& imagem) {
    QPixmap figura = QPixmap::fromImage(imagem);
    QIcon icone;
    icone.addPixmap(figura, QIcon::Normal);
    // Without a pixmap of its own for Disabled, Qt would derive one from the normal picture.
    icone.addPixmap(acinzenta(figura), QIcon::Disabled);
    return icone;
}

}  // namespace

// Embosses the figure: dark pixels turn grey, and a light pixel diagonally below and right of a
// dark one turns white. The twin is a square of the figure's width, so figura must be square.
QPixmap acinzenta(const QPixmap& figura) {
    QImage origem = figura.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage gemeo = tela(origem.width());
    auto escuro = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= origem.width() || y >= origem.height()) return false;
        QColor c = origem.pixelColor(x, y);
        // Red, with lightness about 127, counts as dark; silver at 192 and white at 255 do not, so
        // a page's paper vanishes and its outline stays.
        return c.alpha() > 0 && c.lightness() < 160;
    };
    for (int y = 0; y < origem.height(); ++y)
        for (int x = 0; x < origem.width(); ++x) {
            // Grey is tested first, so a highlight never covers a dark pixel.
            if (escuro(x, y))
                gemeo.setPixelColor(x, y, cinza);
            else if (escuro(x - 1, y - 1))
                gemeo.setPixelColor(x, y, branco);
        }
    return QPixmap::fromImage(gemeo);
}

QIcon figuraReducao() {
    QImage imagem = tela(16);
    QPainter p(&imagem);
    desenhaPagina(p, 6, 1, 10, 14, 3);
    p.setPen(preto);
    for (int y = 6; y <= 12; y += 2) p.drawLine(10, y, 13, y);
    // The arrow enters the page from the left.
    p.setPen(vermelho);
    p.setBrush(vermelho);
    // The pen adds a pixel each way: this fills columns 0 to 5 of rows 7 and 8, and the brown line
    // below shades row 9.
    p.drawRect(0, 7, 5, 1);
    QPolygon ponta;
    ponta << QPoint(6, 4) << QPoint(10, 7) << QPoint(10, 8) << QPoint(6, 11);
    p.drawPolygon(ponta);
    p.setPen(marrom);
    p.drawLine(0, 9, 5, 9);
    return comGemeo(imagem);
}

QIcon figuraPagina() {
    QImage imagem = tela(16);
    QPainter p(&imagem);
    desenhaPagina(p, 2, 0, 12, 16, 4);
    p.setPen(marinho);
    for (int y = 5; y <= 13; y += 2) p.drawLine(4, y, 11, y);
    return comGemeo(imagem);
}

QIcon figuraPorta() {
    QImage imagem = tela(16);
    QPainter p(&imagem);
    // The frame, then the door leaf ajar with its knob.
    p.setPen(preto);
    p.setBrush(prata);
    p.drawRect(3, 0, 10, 15);
    p.setBrush(preto);
    p.drawRect(5, 2, 6, 13);
    QPolygon folha;
    folha << QPoint(5, 2) << QPoint(9, 3) << QPoint(9, 15) << QPoint(5, 15);
    p.setBrush(marrom);
    p.drawPolygon(folha);
    p.setPen(amarelo);
    p.drawPoint(8, 9);
    p.setPen(oliva);
    p.drawLine(0, 15, 15, 15);
    return comGemeo(imagem);
}

QPixmap iconePrograma(int lado) {
    QImage imagem = tela(32);
    QPainter p(&imagem);
    desenhaPagina(p, 3, 0, 26, 32, 7);
    // A parse tree: one mother, two daughters, the second with two daughters of its own.
    p.setPen(marinho);
    // The branches go first so that the node squares, centred on their ends, cover them.
    p.drawLine(15, 8, 9, 17);
    p.drawLine(15, 8, 21, 17);
    p.drawLine(21, 17, 17, 25);
    p.drawLine(21, 17, 25, 25);
    p.setPen(preto);
    p.setBrush(vermelho);
    p.drawRect(13, 6, 4, 4);
    p.setBrush(azul);
    p.drawRect(7, 15, 4, 4);
    p.drawRect(19, 15, 4, 4);
    p.setBrush(amarelo);
    p.drawRect(15, 23, 4, 4);
    p.drawRect(23, 23, 4, 4);
    p.end();
    QPixmap icone = QPixmap::fromImage(imagem);
    // Fast transformation blends no colours: at 64 each pixel becomes a 2 x 2 block.
    return lado == 32 ? icone
                      : icone.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
