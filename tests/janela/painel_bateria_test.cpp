// "Bateria" on its own: a suite opened and run against a grammar's text, the marks of what an
// edit changed, a run dropped when the text changes under it, the suite saved as it was read,
// the over-generation list feeding the suite, and a double-clicked item handed on.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "apoio_janela.h"
#include "window/bateria.h"
#include "window/janela.h"

namespace {

const QString concordancia = QStringLiteral(
    "f --> sn(N), sv(N).\n"
    "sn(N) --> det(N), n(N).\n"
    "sv(N) --> v(N).\n"
    "det(sing) --> [o].\n"
    "det(pl) --> [os].\n"
    "n(sing) --> [menino].\n"
    "n(pl) --> [meninos].\n"
    "v(sing) --> [corre].\n"
    "v(pl) --> [correm].\n");

const QByteArray suite =
    "% a concordância\n"
    "o menino corre\n"
    "* o menino correm\n"
    "os meninos correm (1)\n"
    "os menino corre\n";

// A panel reading its grammar from a variable, as the window's reads the grammar pane.
struct Painel {
    QTemporaryDir pasta;
    QString gramatica = concordancia;
    TBateria b;
    int rodadas = 0;

    Painel() {
        b.textoGramatica = [this] { return gramatica; };
        b.rodou = [this](const RodadaBateria&) { ++rodadas; };
        b.resize(500, 700);
        b.show();
    }
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    void abre(const QByteArray& bytes) {
        grava(caminho(QStringLiteral("bateria")), bytes);
        b.abreBateria(caminho(QStringLiteral("bateria")));
    }
    QString resultado(int linha) const { return b.ListView1->topLevelItem(linha)->text(2); }
    QColor fundo(int linha) const {
        return b.ListView1->topLevelItem(linha)->background(1).color();
    }
};

// Until the run asked for last is shown.
bool espera(Painel& p) {
    return QTest::qWaitFor([&] { return !p.b.trabalhando(); }, 10000);
}

}  // namespace

class TestePainelBateria : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparaAplicacao(*qApp); }
    void abreERoda();
    void edicaoMarcaOQueMudou();
    void rodadaVelhaDescartada();
    void gramaticaComFalhas();
    void salvaComoLeu_data();
    void salvaComoLeu();
    void sobreGeracaoVaiParaABateria();
    void duploCliqueEntregaAFrase();
    void regrasSemUsoEsmaecidas();
};

void TestePainelBateria::abreERoda() {
    Painel p;
    p.abre(suite);
    QVERIFY(espera(p));
    QCOMPARE(p.b.ListView1->topLevelItemCount(), 4);
    QCOMPARE(p.b.ListView1->topLevelItem(0)->text(0), QStringLiteral("2"));
    QCOMPARE(p.b.ListView1->topLevelItem(1)->text(1), QStringLiteral("* o menino correm"));
    QCOMPARE(p.resultado(0), QStringLiteral("passou"));
    QCOMPARE(p.resultado(1), QStringLiteral("passou"));
    QCOMPARE(p.resultado(2), QStringLiteral("passou"));
    QCOMPARE(p.resultado(3), QStringLiteral("esperava-se ao menos uma análise, houve 0"));
    QCOMPARE(p.b.Label1->text(), QStringLiteral("3 passaram, 1 falharam"));
    QCOMPARE(p.b.Label2->text(),
             QStringLiteral("cobertura: 3 de 3 regras sintagmáticas, 6 de 6 regras lexicais"));
    QVERIFY(p.b.Label3->text().isEmpty());
    // The reasons of a failure, on demand: when its item is chosen.
    QVERIFY(p.b.Label4->text().isEmpty());
    p.b.ListView1->setCurrentItem(p.b.ListView1->topLevelItem(3));
    QVERIFY(p.b.Label4->text().startsWith(QStringLiteral("motivo: ")));
    p.b.ListView1->setCurrentItem(p.b.ListView1->topLevelItem(0));
    QVERIFY(p.b.Label4->text().isEmpty());
    QCOMPARE(p.rodadas, 1);
}

void TestePainelBateria::edicaoMarcaOQueMudou() {
    Painel p;
    p.abre(suite);
    QVERIFY(espera(p));
    // "os" agrees with anything now: "os menino corre" mends, "* o menino correm" stays, and the
    // plural verb gone breaks "os meninos correm (1)".
    p.gramatica = concordancia;
    p.gramatica.replace(QStringLiteral("det(pl) --> [os]."), QStringLiteral("det(_) --> [os]."));
    p.gramatica.replace(QStringLiteral("v(pl) --> [correm]."), QString());
    p.b.gramaticaMudou();
    QCOMPARE(p.b.Label3->text(), QStringLiteral("trabalhando ..."));
    QVERIFY(espera(p));
    QCOMPARE(p.resultado(2), QStringLiteral("esperava-se 1 análise, houve 0"));
    QCOMPARE(p.resultado(3), QStringLiteral("passou"));
    QCOMPARE(p.fundo(2), TBateria::corNovaFalha());
    QCOMPARE(p.fundo(3), TBateria::corNovoPasse());
    QCOMPARE(p.b.ListView1->topLevelItem(0)->background(1).style(), Qt::NoBrush);
    QCOMPARE(p.b.ListView1->topLevelItem(1)->background(1).style(), Qt::NoBrush);
    QCOMPARE(p.b.Label1->text(), QStringLiteral("3 passaram, 1 falharam; desde a rodada anterior, "
                                                "1 passou a falhar, 1 passou a passar"));
    // A change to the suite alone runs again; nothing changed, so nothing stays marked.
    p.b.acrescentaLinha(QStringLiteral("os menino corre"));
    QVERIFY(espera(p));
    QCOMPARE(p.b.ListView1->topLevelItemCount(), 5);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(p.b.ListView1->topLevelItem(k)->background(1).style(), Qt::NoBrush);
    QCOMPARE(p.b.Label1->text(), QStringLiteral("4 passaram, 1 falharam; desde a rodada anterior, "
                                                "0 passaram a falhar, 0 passaram a passar"));
}

void TestePainelBateria::rodadaVelhaDescartada() {
    Painel p;
    // A suite long enough that its run is still going when the grammar changes.
    QByteArray longa;
    for (int k = 0; k < 2000; ++k) longa += "o menino corre\n";
    p.abre(longa);
    QCOMPARE(p.b.Label3->text(), QStringLiteral("trabalhando ..."));
    // Under the running suite, the grammar loses "corre": the run going is for a text that is
    // no longer there, and only the next one may be shown.
    p.gramatica.replace(QStringLiteral("v(sing) --> [corre]."), QString());
    p.b.gramaticaMudou();
    QVERIFY(espera(p));
    QCOMPARE(p.rodadas, 1);
    QCOMPARE(p.b.Label1->text().left(22), QStringLiteral("0 passaram, 2000 falha"));
    QCOMPARE(p.b.ultima()->resultado.itens.size(), size_t(2000));
}

void TestePainelBateria::gramaticaComFalhas() {
    Painel p;
    p.abre(suite);
    QVERIFY(espera(p));
    p.gramatica = QStringLiteral("f --> sn\nsn --> [o].\n");
    p.b.gramaticaMudou();
    QVERIFY(espera(p));
    QVERIFY(p.b.Label3->text().startsWith(QStringLiteral("A gramática tem falhas: ")));
    // What was shown stays, as the last answer there was.
    QCOMPARE(p.b.Label1->text(), QStringLiteral("3 passaram, 1 falharam"));
    QCOMPARE(p.rodadas, 1);
}

void TestePainelBateria::salvaComoLeu_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("editado");  // after a line is added
    QTest::newRow("LF e fim de linha")
        << QByteArray("o menino corre\n") << QByteArray("o menino corre\n* corre\n");
    QTest::newRow("CR LF, marca de ordem e sem fim de linha")
        << QByteArray("\xEF\xBB\xBFo menino corre\r\n% c")
        << QByteArray("\xEF\xBB\xBFo menino corre\r\n% c\r\n* corre\r\n");
    QTest::newRow("Windows-1252") << QByteArray("% concord\xE2ncia\no menino corre\n")
                                  << QByteArray("% concord\xE2ncia\no menino corre\n* corre\n");
    QTest::newRow("CR sozinho") << QByteArray("o menino corre\r% c\r")
                                << QByteArray("o menino corre\n% c\n* corre\n");
}

void TestePainelBateria::salvaComoLeu() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, editado);
    Painel p;
    p.abre(bytes);
    QVERIFY(espera(p));
    const QString copia = p.caminho(QStringLiteral("copia"));
    p.b.salvaBateria(copia);
    QCOMPARE(le(copia), bytes);
    p.b.acrescentaLinha(QStringLiteral("* corre"));
    // "Salvar" writes where the suite came from, now the copy.
    QCOMPARE(p.b.arquivo, copia);
    p.b.Button2->click();
    QCOMPARE(le(copia), editado);
}

void TestePainelBateria::sobreGeracaoVaiParaABateria() {
    Painel p;
    p.abre(suite);
    QVERIFY(espera(p));
    // generate's list up to five words, each sentence with its count.
    QCOMPARE(p.b.ListBox1->count(), 2);
    QCOMPARE(p.b.ListBox1->item(0)->text(), QStringLiteral("o menino corre\t(1)"));
    QCOMPARE(p.b.ListBox1->item(1)->text(), QStringLiteral("os meninos correm\t(1)"));
    p.b.ListBox1->setCurrentRow(1);
    p.b.Button3->click();
    QVERIFY(p.b.Memo1->toPlainText().endsWith(
        QStringLiteral("os menino corre\n* os meninos correm\n")));
    QVERIFY(espera(p));
    QCOMPARE(p.b.ListView1->topLevelItemCount(), 5);
    QCOMPARE(p.resultado(4), QStringLiteral("esperava-se nenhuma análise, houve 1"));
}

void TestePainelBateria::duploCliqueEntregaAFrase() {
    Painel p;
    QString frase;
    p.b.abreFrase = [&](const QString& f) { frase = f; };
    p.abre(suite);
    QVERIFY(espera(p));
    QTreeWidgetItem* item = p.b.ListView1->topLevelItem(1);
    const QRect area = p.b.ListView1->visualItemRect(item);
    // The view takes a double click as the second press of a click on the same item.
    QTest::mouseClick(p.b.ListView1->viewport(), Qt::LeftButton, {}, area.center());
    QTest::mouseDClick(p.b.ListView1->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(frase, QStringLiteral("o menino correm"));
}

void TestePainelBateria::regrasSemUsoEsmaecidas() {
    Painel p;
    // Rules written across lines, after a comment with a full stop and accents, and after a
    // character beyond the Basic Multilingual Plane on its line.
    p.gramatica = QStringLiteral(
        "f --> sn(N), sv(N).\n"
        "% não usada. nem esta\n"
        "sn(N) -->\n  det(N), n(N).\n"
        "sv(N) --> v(N).\n"
        "sv(N) --> v(N), sn(_). % objeto.\n"
        "det(sing) --> [o].\n"
        "n(sing) --> [menino].\n"
        "v(sing) --> [corre]. /* 𝄞 */ v(sing) --> [sai].\n");
    p.abre("o menino corre\n");
    QVERIFY(espera(p));
    QVERIFY(p.b.ultima() != nullptr);
    QPlainTextEdit painel;
    painel.setPlainText(p.gramatica);
    QStringList esmaecidas;
    for (const QTextEdit::ExtraSelection& s : selecoesSemUso(&painel, *p.b.ultima())) {
        esmaecidas << s.cursor.selectedText();
        QCOMPARE(s.format.toolTip(), dicaSemUso());
        QVERIFY(s.format.hasProperty(QTextFormat::ForegroundBrush));
    }
    QCOMPARE(esmaecidas, QStringList({QStringLiteral("sv(N) --> v(N), sn(_)."),
                                      QStringLiteral("v(sing) --> [sai].")}));
}

QTEST_MAIN(TestePainelBateria)
#include "painel_bateria_test.moc"
