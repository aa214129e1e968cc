// The drawing of the views: the SVG read back for its structure (texts, their order on the page,
// no overlaps), the PNG for its size and ink, and a click's rule.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "apoio/arquivos.h"
#include "apoio/gramaticas.h"
#include "apoio/roteiro.h"
#include "parse/analise.h"
#include "platform/erro_arquivo.h"
#include "drawing/desenho.h"
#include "views/textos.h"

namespace {

VistasDaAnalise vistasDe(const std::string& texto, const std::string& frase) {
    DialogosRoteiro dialogos;
    auto frases = carregaGramaticaDeBytes(texto, "g", dialogos);
    const Reducoes reducoes =
        preparaReducoes(leGramaticaDoTexto(preparaTexto(texto)), regrasLexicas(*frases), dialogos);
    const Analisador analisador(*frases);
    const Analise analise(analisador, separaPalavras(frase));
    CursorArvores cursor = analise.arvores();
    Arvore arvore;
    if (!cursor.proxima(arvore)) return {};
    return vistasDe(arvore, reducoes, *frases);
}

// A text of the SVG: what it says and the box it takes, from its baseline position and font.
struct TextoSvg {
    QString texto;
    QRectF caixa;
};

std::vector<TextoSvg> textosDoSvg(const QByteArray& svg) {
    std::vector<TextoSvg> textos;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QStringLiteral("text"))
            continue;
        const auto a = xml.attributes();
        QFont fonte(a.value(QStringLiteral("font-family")).toString());
        fonte.setPixelSize(a.value(QStringLiteral("font-size")).toInt());
        fonte.setItalic(a.value(QStringLiteral("font-style")) == QStringLiteral("italic"));
        const double x = a.value(QStringLiteral("x")).toDouble(),
                     y = a.value(QStringLiteral("y")).toDouble();
        const QString texto = xml.readElementText();
        QFontMetricsF m(fonte);
        textos.push_back(
            {texto, QRectF(x, y - m.ascent(), m.horizontalAdvance(texto), m.height())});
    }
    return textos;
}

const TextoSvg* acha(const std::vector<TextoSvg>& textos, const QString& texto) {
    for (const TextoSvg& t : textos)
        if (t.texto == texto) return &t;
    return nullptr;
}

}  // namespace

class TesteDesenho : public QObject {
    Q_OBJECT

private slots:
    void svgDaArvore();
    void svgDasTresVistas();
    void pngComTamanhoETinta();
    void cliqueDaARegra();
    void gravaPelaExtensao();
};

void TesteDesenho::svgDaArvore() {
    const auto textos =
        textosDoSvg(svgDe(desenhaDCG(vistasDe(gramaticaMenino, "o menino corre").dcg)));
    QCOMPARE(textos.size(), size_t(9));
    const char* const nomes[] = {"s",      "sn(sing)", "det(sing)", "o",    "n(sing)",
                                 "menino", "sv(sing)", "v(sing)",   "corre"};
    for (const char* nome : nomes) QVERIFY2(acha(textos, QString::fromLatin1(nome)), nome);
    auto caixa = [&](const char* nome) { return acha(textos, QString::fromLatin1(nome))->caixa; };
    // Each mother above its daughters; sisters left to right.
    const std::pair<const char*, std::vector<const char*>> locais[] = {
        {"s", {"sn(sing)", "sv(sing)"}},
        {"sn(sing)", {"det(sing)", "n(sing)"}},
        {"det(sing)", {"o"}},
        {"n(sing)", {"menino"}},
        {"sv(sing)", {"v(sing)"}},
        {"v(sing)", {"corre"}},
    };
    for (const auto& [mae, filhas] : locais) {
        for (size_t k = 0; k < filhas.size(); ++k) {
            QVERIFY2(caixa(mae).bottom() <= caixa(filhas[k]).top(), filhas[k]);
            if (k > 0) QVERIFY2(caixa(filhas[k - 1]).right() <= caixa(filhas[k]).left(), filhas[k]);
        }
    }
    for (size_t i = 0; i < textos.size(); ++i)
        for (size_t j = i + 1; j < textos.size(); ++j)
            QVERIFY2(!textos[i].caixa.intersects(textos[j].caixa),
                     qPrintable(textos[i].texto + " / " + textos[j].texto));
}

void TesteDesenho::svgDasTresVistas() {
    const VistasDaAnalise v = vistasDe(gramaticaMenino, "o menino corre");
    const auto textos = textosDoSvg(svgDe(desenhaAnalise(v)));
    const QString esperados[] = {
        QStringLiteral("DCG"),
        QStringLiteral("LFG"),
        QStringLiteral("GPSG"),
        QStringLiteral("(↑ esq1) = ↓"),
        QStringLiteral("(↑ PRED) = 'menino'"),
        QStringLiteral("'o'"),
        QStringLiteral("f-estrutura inconsistente: (↑ esq1 PRED) = 'o' e 'menino'"),
    };
    for (const QString& e : esperados) QVERIFY2(acha(textos, e), qPrintable(e));
    // The parts stand one under the other, and the f-structure beside its c-structure.
    QVERIFY(acha(textos, "DCG")->caixa.bottom() < acha(textos, "LFG")->caixa.top());
    QVERIFY(acha(textos, "LFG")->caixa.bottom() < acha(textos, "GPSG")->caixa.top());
    QVERIFY(acha(textos, "menino")->caixa.bottom() < acha(textos, "LFG")->caixa.top());
    QVERIFY(acha(textos, "(↑ PRED) = 'menino'")->caixa.right() < acha(textos, "'o'")->caixa.left());
    for (size_t i = 0; i < textos.size(); ++i)
        for (size_t j = i + 1; j < textos.size(); ++j)
            QVERIFY2(!textos[i].caixa.intersects(textos[j].caixa),
                     qPrintable(textos[i].texto + " / " + textos[j].texto));
}

void TesteDesenho::pngComTamanhoETinta() {
    const Desenho d = desenhaDCG(vistasDe(gramaticaMenino, "o menino corre").dcg);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("analise-1.png");
    gravaDesenho(d, arquivo);
    QImage imagem(arquivo);
    QCOMPARE(imagem.size(), d.limites.size().toSize());
    int escuros = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (qGray(imagem.pixel(x, y)) < 128) ++escuros;
    // Nine labels and eight edges leave hundreds of dark pixels; a blank page none.
    QVERIFY2(escuros > 300, qPrintable(QString::number(escuros)));
    QVERIFY(escuros < imagem.width() * imagem.height() / 4);
}

void TesteDesenho::cliqueDaARegra() {
    const VistasDaAnalise v = vistasDe(gramaticaMenino, "o menino corre");
    const Desenho d = desenhaDCG(v.dcg);
    // Every node's text answers with the rule that built it; a word with its lexical rule.
    for (const Desenho::Texto& t : d.textos)
        QCOMPARE(d.regraEm(t.caixa.center()), v.dcg.nos[t.no].regra);
    QCOMPARE(d.regraEm(QPointF(1, 1)), 0);
}

void TesteDesenho::gravaPelaExtensao() {
    const Desenho d = desenhaDCG(vistasDe(gramaticaMenino, "o menino corre").dcg);
    QTemporaryDir pasta;
    gravaDesenho(d, pasta.filePath("a.SVG"));
    gravaDesenho(d, pasta.filePath("a.PNG"));
    QFile svg(pasta.filePath("a.SVG"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));
    QCOMPARE(QImage(pasta.filePath("a.PNG")).size(), d.limites.size().toSize());
    // At a screen's ratio of two the picture has twice the pixels each way, and its ink where the
    // picture at one has it, scaled.
    gravaDesenho(d, pasta.filePath("b.png"), 2);
    const QImage duplo(pasta.filePath("b.png"));
    QCOMPARE(duplo.size(), (d.limites.size() * 2).toSize());
    const QImage simples(pasta.filePath("a.PNG"));
    int tintaSimples = 0, tintaDupla = 0;
    for (int y = 0; y < simples.height(); ++y)
        for (int x = 0; x < simples.width(); ++x)
            tintaSimples += simples.pixel(x, y) != qRgb(255, 255, 255);
    for (int y = 0; y < duplo.height(); ++y)
        for (int x = 0; x < duplo.width(); ++x)
            tintaDupla += duplo.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(tintaDupla > 2 * tintaSimples);
    // A folder that does not exist: the error names the file, and nothing is left behind.
    const QString ruim = pasta.filePath("falta/a.svg");
    bool lancou = false;
    try {
        gravaDesenho(d, ruim);
    } catch (const ErroArquivo& e) {
        lancou = true;
        QCOMPARE(QString::fromStdString(e.arquivo()), ruim);
    }
    QVERIFY(lancou);
}

QTEST_MAIN(TesteDesenho)
#include "desenho_test.moc"
