// The workbench in the window: "&Bateria" runs the suite on the grammar pane's text as it is
// typed, a double-clicked item reaches "Testar frase", "Adicionar à bateria" writes the sentence
// back as an item, and the rules no passing item uses are faded in the pane under the checks'
// underlines.
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

#include "apoio_janela.h"
#include "window/bateria.h"
#include "window/formulario.h"
#include "window/frase_janela.h"
#include "window/janela.h"

namespace {

// "o menino viu o menino com o binoculo" has two parses; "sv --> v, sn, sn" is used by none of
// the suite's items, and its daughter sn(_) named twice is no finding.
const QByteArray gramatica =
    "s --> sn, sv.\n"
    "sn --> det, n.\n"
    "sn --> sn, sp.\n"
    "sv --> v, sn.\n"
    "sv --> sv, sp.\n"
    "sv --> v, sn, sn.\n"
    "sp --> p, sn.\n"
    "det --> [o].\n"
    "n --> [menino].\n"
    "n --> [binoculo].\n"
    "v --> [viu].\n"
    "p --> [com].\n";

const QByteArray suite =
    "o menino viu o menino\n"
    "o menino viu o menino com o binoculo (2)\n"
    "* menino o viu\n";

struct Bancada : JanelaNaPasta {
    Bancada()
        : JanelaNaPasta(
              {{QStringLiteral("g.pl"), gramatica}, {QStringLiteral("s.bateria"), suite}}) {
        abreArquivo(QStringLiteral("g.pl"));
        f->MostrarBateria1->trigger();
        b().abreBateria(caminho(QStringLiteral("s.bateria")));
        espera();
    }
    TBateria& b() { return *f->Bateria1; }
    void espera() {
        QVERIFY(QTest::qWaitFor([&] { return !b().trabalhando(); }, 10000));
    }
    // The faded marks on the pane, as the text each covers.
    QStringList esmaecidas() const {
        QStringList textos;
        for (const QTextEdit::ExtraSelection& s : f->Memo1->porBaixo())
            textos << s.cursor.selectedText();
        return textos;
    }
};

}  // namespace

class TesteBancada : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparaAplicacao(*qApp); }
    void painelSegueOPainelDaGramatica();
    void duploCliqueChegaATestarFrase();
    void adicionarABateria_data();
    void adicionarABateria();
    void regraEsmaecidaSobOsSublinhados();
    void ancoradoAJanelaCresce();
    void fecharPerguntaPelaBateria();
};

void TesteBancada::painelSegueOPainelDaGramatica() {
    Bancada a;
    QVERIFY(a.f->DockWidget1->isVisible());
    QCOMPARE(a.b().Label1->text(), QStringLiteral("3 passaram, 0 falharam"));
    // An unsaved edit: "viu" gone from the lexicon breaks the two sentences that have it.
    QTextCursor c = a.f->Memo1->document()->find(QStringLiteral("v --> [viu]."));
    QVERIFY(!c.isNull());
    c.insertText(QStringLiteral("v --> [vê]."));
    QCOMPARE(a.b().Label3->text(), QStringLiteral("trabalhando ..."));
    a.espera();
    QVERIFY(a.f->Memo1->document()->isModified());
    QCOMPARE(a.b().Label1->text(), QStringLiteral("1 passaram, 2 falharam; desde a rodada "
                                                  "anterior, 2 passaram a falhar, 0 passaram a "
                                                  "passar"));
    QCOMPARE(a.b().ListView1->topLevelItem(0)->background(1).color(), TBateria::corNovaFalha());
}

void TesteBancada::duploCliqueChegaATestarFrase() {
    Bancada a;
    QTreeWidgetItem* item = a.b().ListView1->topLevelItem(1);
    const QRect area = a.b().ListView1->visualItemRect(item);
    QTest::mouseClick(a.b().ListView1->viewport(), Qt::LeftButton, {}, area.center());
    QTest::mouseDClick(a.b().ListView1->viewport(), Qt::LeftButton, {}, area.center());
    QVERIFY(a.f->Frase1 != nullptr);
    QVERIFY(a.f->Frase1->isVisible());
    QCOMPARE(a.f->Frase1->ComboBox1->currentText(),
             QStringLiteral("o menino viu o menino com o binoculo"));
    QCOMPARE(a.f->Frase1->Label1->text(), QStringLiteral("2 análises"));
}

void TesteBancada::adicionarABateria_data() {
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QString>("linha");
    QTest::newRow("duas análises") << QStringLiteral("o menino viu o menino com o binoculo")
                                   << QStringLiteral("o menino viu o menino com o binoculo (2)");
    QTest::newRow("uma") << QStringLiteral("o  menino viu o menino")
                         << QStringLiteral("o menino viu o menino (1)");
    QTest::newRow("nenhuma") << QStringLiteral("viu o menino") << QStringLiteral("* viu o menino");
}

void TesteBancada::adicionarABateria() {
    QFETCH(QString, frase);
    QFETCH(QString, linha);
    Bancada a;
    a.f->TestarFrase1->trigger();
    TFrase& t = *a.f->Frase1;
    QVERIFY(!t.Button4->isEnabled());
    QLineEdit* edicao = t.ComboBox1->lineEdit();
    edicao->selectAll();
    QTest::keyClicks(edicao, frase);
    QTest::keyClick(edicao, Qt::Key_Return);
    QVERIFY(t.Button4->isEnabled());
    QTest::mouseClick(t.Button4, Qt::LeftButton);
    QCOMPARE(a.b().Memo1->toPlainText(), QString::fromUtf8(suite) + linha + QStringLiteral("\n"));
    a.espera();
    QCOMPARE(a.b().ListView1->topLevelItemCount(), 4);
    QCOMPARE(a.b().ListView1->topLevelItem(3)->text(2), QStringLiteral("passou"));
}

void TesteBancada::regraEsmaecidaSobOsSublinhados() {
    Bancada a;
    QCOMPARE(a.esmaecidas(), QStringList{QStringLiteral("sv --> v, sn, sn.")});
    const int inicio = static_cast<int>(QString::fromUtf8(gramatica).indexOf("sv --> v, sn, sn."));
    QCOMPARE(a.f->Memo1->dicaEm(inicio + 3), dicaSemUso());
    QCOMPARE(a.f->Memo1->dicaEm(inicio - 1), QString());
    // A daughter with no rule, typed into that rule: its underline comes after the faded rule,
    // so it is drawn over it, and its text comes first in the tooltip.
    QTextCursor c(a.f->Memo1->document());
    c.setPosition(inicio + static_cast<int>(QStringLiteral("sv --> v, sn, sn").size()));
    c.insertText(QStringLiteral(", x"));
    a.espera();
    a.f->Memo1->verificaAgora();
    QCOMPARE(a.esmaecidas(), QStringList{QStringLiteral("sv --> v, sn, sn, x.")});
    const int x = inicio + static_cast<int>(QStringLiteral("sv --> v, sn, sn, ").size());
    QCOMPARE(a.f->Memo1->dicaEm(x), QStringLiteral("x/0 não tem regra\n") + dicaSemUso());
    const QList<QTextEdit::ExtraSelection> todas = a.f->Memo1->extraSelections();
    int esmaecida = -1, sublinhado = -1;
    for (int k = 0; k < todas.size(); ++k) {
        if (todas[k].format.toolTip() == dicaSemUso()) esmaecida = k;
        if (todas[k].format.underlineStyle() == QTextCharFormat::WaveUnderline) sublinhado = k;
    }
    QVERIFY(esmaecida >= 0);
    QVERIFY(sublinhado > esmaecida);
    // Hidden, the panel fades nothing.
    a.f->DockWidget1->hide();
    QVERIFY(a.esmaecidas().isEmpty());
}

void TesteBancada::ancoradoAJanelaCresce() {
    Bancada a;
    const int largura = a.f->width();
    a.f->DockWidget1->setFloating(false);
    QTRY_VERIFY(a.f->width() > largura);
    a.f->DockWidget1->setFloating(true);
    QTRY_COMPARE(a.f->width(), largura);
}

// The suite's edits are never lost without a question: closing the window asks, Cancelar keeps
// it open, Sim saves them; opening another suite asks too.
void TesteBancada::fecharPerguntaPelaBateria() {
    Bancada a;
    a.f->show();
    a.b().acrescentaLinha(QStringLiteral("o menino viu"));
    QVERIFY(a.b().alterada());
    const int abertas = a.janela.abreChamadas;
    a.janela.respostas = {Resposta::cancela};
    a.b().Button1Click();
    QCOMPARE(a.janela.abreChamadas, abertas);
    QCOMPARE(a.janela.questoes.back(),
             QStringLiteral("Salvar as alterações na bateria s.bateria?"));
    a.janela.respostas = {Resposta::cancela};
    QVERIFY(!a.f->close());
    QVERIFY(a.f->isVisible());
    QCOMPARE(a.janela.questoes.back(),
             QStringLiteral("Salvar as alterações na bateria s.bateria?"));
    a.janela.respostas = {Resposta::sim};
    QVERIFY(a.f->close());
    QVERIFY(!a.b().alterada());
    QFile salvo(a.caminho(QStringLiteral("s.bateria")));
    QVERIFY(salvo.open(QIODevice::ReadOnly));
    QVERIFY(salvo.readAll().contains("\no menino viu"));
}

QTEST_MAIN(TesteBancada)
#include "bancada_test.moc"
