/*
 * Lays out syntax trees as a flat list of texts in boxes and lines, then paints that list or
 * writes it as SVG or PNG. The desenha functions turn a view's nodes into Blocos, in node order;
 * dispoe measures and places them, and the LFG drawing then adds its matrix and verdict to the
 * right. Node position is the shared key: blocks, rules and the no of a text are matched by it,
 * and the layout relies on a mother standing before her daughters. Measuring and painting take
 * their fonts from one function, so the boxes suit the text drawn in them.
 */
#include "drawing/desenho.h"

#include <algorithm>
#include <functional>

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QSvgGenerator>

#include "drawing/tela.h"
#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"
#include "views/textos.h"

namespace {

constexpr double margem = 16;
constexpr double entreIrmas = 24;   // horizontal gap between sister subtrees
constexpr double entreNiveis = 36;  // vertical gap between a mother's box and its daughters'
constexpr double entreLinhas = 2;

// Called by both medida and pinta, so a change here moves layout and painting together. Sizes are
// in pixels, not points, which keeps them independent of the device's DPI.
QFont fonteDe(Desenho::Estilo estilo) {
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setPixelSize(14);
    switch (estilo) {
        case Desenho::Estilo::palavra:
            fonte.setItalic(true);
            break;
        case Desenho::Estilo::anotacao:
        case Desenho::Estilo::traco:
        case Desenho::Estilo::violacao:
            fonte.setPixelSize(11);
            break;
        case Desenho::Estilo::matriz:
            fonte.setFamily(QStringLiteral("Liberation Mono"));
            break;
        case Desenho::Estilo::rotulo:
        case Desenho::Estilo::veredito:
            break;
    }
    return fonte;
}

QColor corDe(Desenho::Estilo estilo) {
    switch (estilo) {
        case Desenho::Estilo::anotacao:
            return QColor(0x1f, 0x4e, 0xa8);
        case Desenho::Estilo::traco:
            return QColor(0x3a, 0x6b, 0x2a);
        case Desenho::Estilo::violacao:
            return QColor(0xb0, 0x1e, 0x1e);
        // Labels, words, the matrix and the verdict end here, and so would a new style, without a
        // compiler warning.
        default:
            return Qt::black;
    }
}

// The height is the font's, not the text's, so two lines of one style are equally high whatever
// their letters.
QSizeF medida(const QString& texto, Desenho::Estilo estilo) {
    QFontMetricsF m(fonteDe(estilo));
    return {m.horizontalAdvance(texto), m.height()};
}

// One node's box: lines above its label, the label, lines below, centred on one another.
struct Linha {
    QString texto;
    Desenho::Estilo estilo;
};
struct Bloco {
    std::vector<Linha> linhas;
    int32_t rotulo = 0;  // which line is the label: edges leave from its bottom
    double largura = 0, altura = 0;
};

// Adds to largura and altura, which start at 0, so it must run just once per block. The height
// includes an entreLinhas after the last line too.
void mede(Bloco& b) {
    for (const Linha& l : b.linhas) {
        const QSizeF s = medida(l.texto, l.estilo);
        b.largura = std::max(b.largura, s.width());
        b.altura += s.height() + entreLinhas;
    }
}

// The tidy layout: each subtree as wide as its widest level needs, daughters side by side under
// their mother, the mother centred over them and kept inside its own span, so that boxes of one
// level never meet. Walks the preorder backwards and forwards: no recursion.
Desenho dispoe(const std::vector<NoVista>& nos, std::vector<Bloco> blocos) {
    Desenho d;
    // Filled before the early return and kept parallel to nos, because regraEm indexes it with a
    // text's no.
    d.regras.resize(nos.size());
    for (size_t i = 0; i < nos.size(); ++i) d.regras[i] = nos[i].regra;
    // No nodes gives a blank 32 by 32 drawing, two margins each way, so limites still has a size.
    if (nos.empty()) {
        d.limites = QRectF(0, 0, 2 * margem, 2 * margem);
        return d;
    }
    for (Bloco& b : blocos) mede(b);
    const size_t n = nos.size();
    std::vector<int32_t> nivel(n, 0);
    int32_t niveis = 1;
    // Reads the mother's level while filling the daughter's, which works only because mothers come
    // first in nos. A node with a negative mae starts at level 0.
    for (size_t i = 1; i < n; ++i) {
        nivel[i] = nos[i].mae >= 0 ? nivel[nos[i].mae] + 1 : 0;
        niveis = std::max(niveis, nivel[i] + 1);
    }
    std::vector<double> alturaNivel(niveis, 0);
    for (size_t i = 0; i < n; ++i)
        alturaNivel[nivel[i]] = std::max(alturaNivel[nivel[i]], blocos[i].altura);
    // Levels share one top each, set by the tallest box above: with heights of 20, the tops are
    // 16, then 16 + 20 + 36 = 72, then 128.
    std::vector<double> topoNivel(niveis, margem);
    for (int32_t k = 1; k < niveis; ++k)
        topoNivel[k] = topoNivel[k - 1] + alturaNivel[k - 1] + entreNiveis;

    std::vector<double> vao(n, 0);  // the subtree's width
    // Backwards, so that the daughters' widths are final before their mother adds them up.
    // Daughters of 30 and 50 need 30 + 24 + 50 = 104; a mother's box of 60 fits in that, one of
    // 120 widens the span to 120.
    for (size_t i = n; i-- > 0;) {
        double filhos = 0;
        for (size_t k = 0; k < nos[i].filhos.size(); ++k)
            filhos += vao[nos[i].filhos[k]] + (k > 0 ? entreIrmas : 0);
        vao[i] = std::max(blocos[i].largura, filhos);
    }
    std::vector<double> esquerda(n, margem), centro(n, 0);
    // Forwards this time: a node's left edge must be set by its mother before it hands out those
    // of its daughters. The root keeps the margin.
    for (size_t i = 0; i < n; ++i) {
        double filhos = 0;
        for (size_t k = 0; k < nos[i].filhos.size(); ++k)
            filhos += vao[nos[i].filhos[k]] + (k > 0 ? entreIrmas : 0);
        // The difference is above zero only when the mother's box is wider than her daughters
        // together; a box of 100 over daughters of 60 starts them 20 further in.
        double x = esquerda[i] + (vao[i] - filhos) / 2;
        for (int32_t f : nos[i].filhos) {
            esquerda[f] = x;
            x += vao[f] + entreIrmas;
        }
    }
    // Backwards again, since a mother's centre comes from the centres of her first and last
    // daughters.
    for (size_t i = n; i-- > 0;) {
        const std::vector<int32_t>& f = nos[i].filhos;
        double c =
            f.empty() ? esquerda[i] + vao[i] / 2 : (centro[f.front()] + centro[f.back()]) / 2;
        const double meia = blocos[i].largura / 2;
        // Uneven daughters can push a wide box out of its span. From left edge 0, leaf daughters
        // spanning 100 and 20 have centres 50 and 134, whose middle is 92; a mother's box of 120
        // would then end at 152, past the span of 144, so it is pulled back to 84.
        centro[i] = std::clamp(c, esquerda[i] + meia, esquerda[i] + vao[i] - meia);
    }

    std::vector<double> baseRotulo(n, 0), topo(n, 0);
    double direita = 0, fundo = 0;
    for (size_t i = 0; i < n; ++i) {
        double y = topoNivel[nivel[i]];
        topo[i] = y;
        for (size_t k = 0; k < blocos[i].linhas.size(); ++k) {
            const Linha& l = blocos[i].linhas[k];
            const QSizeF s = medida(l.texto, l.estilo);
            // Lines are centred one by one on the node's centre, each by its own width, not by
            // that of the block.
            QRectF caixa(centro[i] - s.width() / 2, y, s.width(), s.height());
            d.textos.push_back({caixa, l.texto, l.estilo, static_cast<int32_t>(i)});
            if (static_cast<int32_t>(k) == blocos[i].rotulo) baseRotulo[i] = caixa.bottom();
            y += s.height() + entreLinhas;
            direita = std::max(direita, caixa.right());
            fundo = std::max(fundo, caixa.bottom());
        }
    }
    // An edge leaves the bottom of the label, below its features, and reaches the daughter's
    // first line, above its annotation.
    for (size_t i = 0; i < n; ++i) {
        // Starts from the label's bottom and steps over the lines below it: a label ending at 40
        // with one line of 13 under it gives 55, and the edge starts at 57. Without such lines it
        // starts at 42.
        double base = baseRotulo[i];
        for (size_t k = blocos[i].rotulo + 1; k < blocos[i].linhas.size(); ++k)
            base += medida(blocos[i].linhas[k].texto, blocos[i].linhas[k].estilo).height() +
                    entreLinhas;
        for (int32_t f : nos[i].filhos)
            d.arestas.emplace_back(QPointF(centro[i], base + 2), QPointF(centro[f], topo[f] - 2));
    }
    // The left and top margins are already in the coordinates, so only the right and bottom ones
    // are added.
    d.limites = QRectF(0, 0, direita + margem, fundo + margem);
    return d;
}

Bloco blocoSimples(const NoVista& no, const std::string& rotulo) {
    // rotulo stays 0, as the label is the only line.
    Bloco b;
    b.linhas.push_back(
        {paraTela(rotulo), no.ehPalavra ? Desenho::Estilo::palavra : Desenho::Estilo::rotulo});
    return b;
}

// The matrix of structure raiz at (x, y): attribute names in a column, values beside them, a
// bracket on each side. Returns its size. An explicit stack: a structure is as deep as its
// sentence may be long.
QSizeF matriz(Desenho& d, const FEstrutura& f, int32_t raiz, double x, double y,
              std::vector<char>& visto) {
    const Desenho::Estilo estilo = Desenho::Estilo::matriz;
    constexpr double dente = 5, folga = 6;
    // One open matrix, standing in for a recursive call; its fields are what must survive while a
    // nested value is drawn.
    struct Quadro {
        int32_t n;
        double x, y;
        double nomes;       // the widest attribute name
        double linhaY;      // where the next attribute goes
        double largura;     // the widest line so far
        double alturaNome;  // the height of the last attribute's name
        size_t k;           // the next attribute
    };
    std::vector<Quadro> pilha;
    QSizeF feito;  // the size of the matrix or value just finished
    // Draws an atom or an empty matrix at once; a matrix with attributes goes on the stack.
    const auto abre = [&](int32_t n, double xn, double yn) {
        // Returns false when the value is complete and its size is in feito, true when a frame was
        // pushed and the size comes later.
        const FEstrutura::No& no = f.nos[n];
        if (no.atomico || no.atributos.empty() || visto[n]) {
            const QString texto = no.atomico ? paraTela(no.valor) : QStringLiteral("[ ]");
            feito = medida(texto, estilo);
            d.textos.push_back({QRectF(QPointF(xn, yn), feito), texto, estilo, -1});
            return false;
        }
        // Marked on opening, not on closing, so a structure that contains itself meets its own
        // mark and is drawn as "[ ]" there, and the loop ends. A structure shared by two
        // attributes is likewise written out only once. visto needs one entry per structure in
        // f.nos.
        visto[n] = 1;
        // All the names are measured before the first is drawn, because the values' column starts
        // after the widest.
        double nomes = 0;
        for (const auto& [nome, valor] : no.atributos)
            nomes = std::max(nomes, medida(paraTela(nome), estilo).width());
        pilha.push_back({n, xn, yn, nomes, yn + 2, 0, 0, 0});
        return true;
    };
    if (!abre(raiz, x, y)) return feito;
    for (;;) {
        Quadro& q = pilha.back();
        const FEstrutura::No& no = f.nos[q.n];
        if (q.k < no.atributos.size()) {
            const QString texto = paraTela(no.atributos[q.k].first);
            const QSizeF s = medida(texto, estilo);
            d.textos.push_back({QRectF(QPointF(q.x + folga, q.linhaY), s), texto, estilo, -1});
            q.alturaNome = s.height();
            const int32_t valor = no.atributos[q.k].second;
            // Advanced before abre, which may grow pilha and leave q dangling; q must not be used
            // after that call.
            ++q.k;
            // For a matrix at x = 100 whose widest name is 40, names start at 106 and values at
            // 156. If a frame was pushed, it is finished before this row is closed.
            if (abre(valor, q.x + folga + q.nomes + 10, q.linhaY)) continue;
        } else {
            // linhaY already stands below the last row. One row 16 high takes it from 2 to 20
            // below the top, and the matrix is 22 high.
            const double altura = q.linhaY - q.y + 2;
            const double fim = q.x + folga + q.largura + folga;
            d.colchetes.emplace_back(QPointF(q.x, q.y), QPointF(q.x, q.y + altura));
            d.colchetes.emplace_back(QPointF(q.x, q.y), QPointF(q.x + dente, q.y));
            d.colchetes.emplace_back(QPointF(q.x, q.y + altura),
                                     QPointF(q.x + dente, q.y + altura));
            d.colchetes.emplace_back(QPointF(fim, q.y), QPointF(fim, q.y + altura));
            d.colchetes.emplace_back(QPointF(fim, q.y), QPointF(fim - dente, q.y));
            d.colchetes.emplace_back(QPointF(fim, q.y + altura),
                                     QPointF(fim - dente, q.y + altura));
            feito = QSizeF(fim - q.x, altura);
            pilha.pop_back();
            if (pilha.empty()) return feito;
        }
        // The value just finished takes its place beside its name.
        Quadro& mae = pilha.back();
        // Reached for a simple value and for a nested matrix just closed, whose frame is gone, so
        // back() is the owner of the value. The row is as high as the taller of name and value: 16
        // against 60 moves linhaY by 62.
        mae.largura = std::max(mae.largura, mae.nomes + 10 + feito.width());
        mae.linhaY += std::max(mae.alturaNome, feito.height()) + entreLinhas;
    }
}

}  // namespace

int32_t Desenho::regraEm(QPointF ponto) const {
    // ponto is in the drawing's own units, before any scale. Matrix, verdict and titles carry -1
    // and are passed over, and the gaps between lines hit nothing.
    for (const Texto& t : textos)
        if (t.no >= 0 && t.caixa.contains(ponto)) return regras[t.no];
    return 0;
}

Desenho desenhaDCG(const VistaDCG& vista) {
    std::vector<Bloco> blocos;
    for (const NoVista& no : vista.nos) blocos.push_back(blocoSimples(no, rotuloDCG(no)));
    return dispoe(vista.nos, std::move(blocos));
}

Desenho desenhaLFG(const VistaLFG& vista) {
    std::vector<Bloco> blocos;
    for (size_t i = 0; i < vista.nos.size(); ++i) {
        const NoVista& no = vista.nos[i];
        Bloco b;
        const std::string anotacao = textoAnotacao(vista.lfg[i]);
        if (!anotacao.empty())
            b.linhas.push_back({QString::fromUtf8(anotacao), Desenho::Estilo::anotacao});
        // Taken just before the label is pushed, so it is 1 under an annotation and 0 without one.
        b.rotulo = static_cast<int32_t>(b.linhas.size());
        b.linhas.push_back({paraTela(no.ehPalavra ? no.palavra : no.categoria),
                            no.ehPalavra ? Desenho::Estilo::palavra : Desenho::Estilo::rotulo});
        for (const Equacao& e : vista.lfg[i].equacoes)
            b.linhas.push_back({QString::fromUtf8(textoEquacao(e)), Desenho::Estilo::traco});
        blocos.push_back(std::move(b));
    }
    Desenho d = dispoe(vista.nos, std::move(blocos));
    // The f-structure beside the c-structure, the verdict under it.
    const double x = d.limites.right() + 2 * margem, y = margem;
    // Stays zero without an f-structure, and the verdict then moves up to 12 below the top margin.
    QSizeF s(0, 0);
    if (!vista.f.nos.empty()) {
        std::vector<char> visto(vista.f.nos.size(), 0);
        s = matriz(d, vista.f, 0, x, y, visto);
    }
    const QString veredito = QString::fromUtf8(textoVeredito(vista.conflito));
    const QSizeF v = medida(veredito, Desenho::Estilo::veredito);
    d.textos.push_back(
        {QRectF(QPointF(x, y + s.height() + 12), v), veredito,
         vista.conflito.inconsistente ? Desenho::Estilo::violacao : Desenho::Estilo::veredito, -1});
    // The union keeps whichever is taller, tree or matrix with verdict; the width now reaches past
    // the right-hand column.
    d.limites = d.limites.united(QRectF(0, 0, x + std::max(s.width(), v.width()) + margem,
                                        y + s.height() + 12 + v.height() + margem));
    return d;
}

Desenho desenhaGPSG(const VistaGPSG& vista) {
    std::vector<Bloco> blocos;
    for (size_t i = 0; i < vista.nos.size(); ++i) {
        const NoVista& no = vista.nos[i];
        const NoGPSG& g = vista.gpsg[i];
        Bloco b;
        if (g.nucleo) b.linhas.push_back({QStringLiteral("H"), Desenho::Estilo::anotacao});
        b.rotulo = static_cast<int32_t>(b.linhas.size());
        b.linhas.push_back({paraTela(no.ehPalavra ? no.palavra : no.categoria),
                            no.ehPalavra ? Desenho::Estilo::palavra : Desenho::Estilo::rotulo});
        if (!g.tracos.empty()) b.linhas.push_back({paraTela(g.tracos), Desenho::Estilo::traco});
        // One line per violation, all after the label, so dispoe starts the edges to the daughters
        // beneath them.
        for (const ParCategorias& par : g.violacoes)
            b.linhas.push_back({QStringLiteral("LP: ") + QString::fromUtf8(textoViolacao(par)),
                                Desenho::Estilo::violacao});
        blocos.push_back(std::move(b));
    }
    return dispoe(vista.nos, std::move(blocos));
}

Desenho desenhaAnalise(const VistasDaAnalise& vistas) {
    const std::pair<const char*, Desenho> partes[] = {
        {"DCG", desenhaDCG(vistas.dcg)},
        {"LFG", desenhaLFG(vistas.lfg)},
        {"GPSG", desenhaGPSG(vistas.gpsg)},
    };
    Desenho d;
    double y = 0, largura = 0;
    int32_t base = 0;  // the nodes of each part come after those of the parts above it
    for (const auto& [titulo, parte] : partes) {
        const QString texto = QString::fromLatin1(titulo);
        const QSizeF s = medida(texto, Desenho::Estilo::veredito);
        d.textos.push_back(
            {QRectF(QPointF(margem, y + margem), s), texto, Desenho::Estilo::veredito, -1});
        // With a title 17 high, the first part is shifted by 33; if that part is 100 high, the
        // next one begins at 133.
        y += margem + s.height();
        const QPointF desloca(0, y);
        for (Desenho::Texto t : parte.textos) {
            t.caixa.translate(desloca);
            // If the first part has 5 nodes, node 2 of the second becomes 7, matching its place in
            // the joined regras. A -1 must stay -1, or regraEm would take a title or matrix text
            // for a node.
            if (t.no >= 0) t.no += base;
            d.textos.push_back(std::move(t));
        }
        for (const QLineF& l : parte.arestas) d.arestas.push_back(l.translated(desloca));
        for (const QLineF& l : parte.colchetes) d.colchetes.push_back(l.translated(desloca));
        d.regras.insert(d.regras.end(), parte.regras.begin(), parte.regras.end());
        base += static_cast<int32_t>(parte.regras.size());
        y += parte.limites.height();
        largura = std::max(largura, parte.limites.width());
    }
    d.limites = QRectF(0, 0, largura, y);
    return d;
}

void pinta(QPainter& pintor, const Desenho& desenho) {
    // Paired with restore, so the caller's pen, font and hints come back unchanged. No background
    // is painted here; svgDe and imagemDe fill theirs first.
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    pintor.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    for (const QLineF& l : desenho.arestas) pintor.drawLine(l);
    pintor.setPen(QPen(Qt::black, 1.2));
    for (const QLineF& l : desenho.colchetes) pintor.drawLine(l);
    for (const Desenho::Texto& t : desenho.textos) {
        pintor.setFont(fonteDe(t.estilo));
        pintor.setPen(corDe(t.estilo));
        // Without TextDontClip, glyphs that lean out of their measured box, as italics can, would
        // be cut.
        pintor.drawText(t.caixa, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t.texto);
    }
    pintor.restore();
}

QByteArray svgDe(const Desenho& desenho) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QSize tamanho = desenho.limites.size().toSize();
    svg.setSize(tamanho);
    // The view box equals the size, so one drawing unit is one SVG pixel.
    svg.setViewBox(QRect(QPoint(0, 0), tamanho));
    svg.setTitle(QStringLiteral("Calvisto"));
    QPainter pintor(&svg);
    pintor.fillRect(QRectF(QPointF(0, 0), desenho.limites.size()), Qt::white);
    pinta(pintor, desenho);
    // The generator writes the document out when painting ends, so this must come before bytes is
    // returned.
    pintor.end();
    return bytes;
}

namespace {

// Used for both the size check and the image itself, so the two agree. At least 1 by 1, since an
// empty QImage is null and cannot be painted on.
QSize tamanhoEm(const Desenho& desenho, double escala) {
    return (desenho.limites.size() * escala).toSize().expandedTo(QSize(1, 1));
}

}  // namespace

QImage imagemDe(const Desenho& desenho, double escala) {
    QImage imagem(tamanhoEm(desenho, escala), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    // Scaling the painter, not the finished image, draws the text at full resolution with the
    // layout unchanged.
    pintor.scale(escala, escala);
    pinta(pintor, desenho);
    pintor.end();
    return imagem;
}

void gravaDesenho(const Desenho& desenho, const QString& arquivo, double escala) {
    // The whole picture is built in memory before the target is opened, so a failed drawing leaves
    // an existing file alone.
    QByteArray dados;
    const std::string nome = deUtf8(arquivo.toStdString());
    if (arquivo.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        // A picture grows with the square of its tree's depth; past these sides and area Qt
        // cannot make the image, or it would take gigabytes.
        constexpr int64_t maiorLado = 32767, maiorArea = int64_t(1) << 28;
        const QSize tamanho = tamanhoEm(desenho, escala);
        // Widened before multiplying, as the product can pass 32 bits. Both limits are needed:
        // 20000 by 20000 passes on its sides but has 400000000 pixels, over the 268435456 allowed.
        const int64_t area = int64_t(tamanho.width()) * tamanho.height();
        if (tamanho.width() > maiorLado || tamanho.height() > maiorLado || area > maiorArea)
            throw ErroArquivo(nome, "figura de " + std::to_string(tamanho.width()) +
                                        cp1252(" × ").str() + std::to_string(tamanho.height()) +
                                        cp1252(" pixels, maior que o máximo (").str() +
                                        std::to_string(maiorLado) + " de lado, " +
                                        std::to_string(maiorArea) + " pixels); nada foi escrito");
        QBuffer buffer(&dados);
        buffer.open(QIODevice::WriteOnly);
        if (!imagemDe(desenho, escala).save(&buffer, "PNG"))
            throw ErroArquivo(nome, cp1252("o Qt não pôde fazer a imagem PNG; nada foi escrito"));
    } else {
        // escala plays no part here, and any name not ending in .png comes this way.
        dados = svgDe(desenho);
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit; a throw before
    // that discards the temporary one.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        throw ErroArquivo(nome, deUtf8(saida.errorString().toStdString()));
    // Catches a short write as well as the -1 of an error.
    if (saida.write(dados) != dados.size())
        throw ErroArquivo(nome, deUtf8(saida.errorString().toStdString()));
    if (!saida.commit()) throw ErroArquivo(nome, deUtf8(saida.errorString().toStdString()));
}
