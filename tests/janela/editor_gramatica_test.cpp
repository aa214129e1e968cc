// The grammar pane marks the checks' findings as the user types, numbers its lines and goes to
// a line on Ctrl+G; the window's own fault mark stays beside the findings.
#include <QApplication>
#include <QHelpEvent>
#include <QInputDialog>
#include <QDockWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "apoio/roteiro.h"
#include "apoio_janela.h"
#include "window/achados.h"
#include "window/formulario.h"

namespace {

// The underlines on the pane: where each begins and ends, and its tooltip.
struct Marca {
    int de, ate;
    QString dica;
    bool operator==(const Marca&) const = default;
};

QList<Marca> ondulados(const QPlainTextEdit* p) {
    QList<Marca> marcas;
    for (const QTextEdit::ExtraSelection& s : p->extraSelections())
        if (s.format.underlineStyle() == QTextCharFormat::WaveUnderline)
            marcas.append({s.cursor.selectionStart(), s.cursor.selectionEnd(), s.format.toolTip()});
    return marcas;
}

char* toString(const QList<Marca>& marcas) {
    QString texto;
    for (const Marca& m : marcas)
        texto += QStringLiteral("[%1,%2) %3; ").arg(m.de).arg(m.ate).arg(m.dica);
    return qstrdup(texto.toUtf8().constData());
}

}  // namespace

class TesteEditor : public QObject {
    Q_OBJECT

private slots:
    void digitarMarcaEConsertarDesmarca();
    void marcasNaPosicao_data();
    void marcasNaPosicao();
    void margemDeLinhas();
    void irParaLinha();
    void marcaDaFalhaJunto();
    void listaDeAchados();
    void achadosNaJanela();
};

// Typing, as the user does: the mark comes only once typing stops, at the daughter, with the
// finding's text; removing the fault removes it.
void TesteEditor::digitarMarcaEConsertarDesmarca() {
    DialogosRoteiro dialogos;
    DialogosJanelaRoteiro janela;
    TFormulario f(dialogos, janela);
    f.show();
    f.Memo1->setFocus();
    QTest::keyClicks(f.Memo1, QStringLiteral("s --> a, b."));
    QTest::keyClick(f.Memo1, Qt::Key_Return);
    QTest::keyClicks(f.Memo1, QStringLiteral("a --> [x]."));
    QCOMPARE(ondulados(f.Memo1), QList<Marca>{});
    const QList<Marca> esperado{{9, 10, QStringLiteral("b/0 não tem regra")}};
    QTRY_COMPARE(ondulados(f.Memo1), esperado);
    QCOMPARE(f.Memo1->dicaEm(9), QStringLiteral("b/0 não tem regra"));
    QCOMPARE(f.Memo1->dicaEm(10), QString());

    // The tooltip the user sees anywhere over the one-character daughter, and nowhere past it.
    auto borda = [&](int posicao) {
        QTextCursor c(f.Memo1->document());
        c.setPosition(posicao);
        return f.Memo1->cursorRect(c);
    };
    const QRect antes = borda(9);
    const int largura = borda(10).left() - antes.left();
    QVERIFY(largura > 3);
    const struct {
        int x;
        QString dica;
    } pontos[] = {
        {antes.left() + 1, QStringLiteral("b/0 não tem regra")},
        {antes.left() + largura - 1, QStringLiteral("b/0 não tem regra")},
        {antes.left() + largura + 1, QString()},
    };
    for (const auto& p : pontos) {
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint ponto(p.x, antes.center().y());
        QHelpEvent ajuda(QEvent::ToolTip, ponto, f.Memo1->viewport()->mapToGlobal(ponto));
        QApplication::sendEvent(f.Memo1->viewport(), &ajuda);
        if (p.dica.isEmpty())
            QVERIFY(!QToolTip::isVisible());
        else
            QTRY_COMPARE(QToolTip::text(), p.dica);
    }

    QTest::keyClick(f.Memo1, Qt::Key_Return);
    QTest::keyClicks(f.Memo1, QStringLiteral("b --> [y]."));
    QTRY_COMPARE(ondulados(f.Memo1), QList<Marca>{});
    // Nothing of this went through the window's dialogs, nor touched its store.
    QVERIFY(dialogos.chamadas.empty());
    QCOMPARE(f.gramatica.nregras, 1);
}

void TesteEditor::marcasNaPosicao_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<Marca>>("esperado");
    QTest::newRow("acentos antes da marca")
        << QStringLiteral("s --> avião, b.\navião --> [é].")
        << QList<Marca>{
               {9, 11,
                QStringLiteral("a redução em LFG e GPSG não aceita este ponto da gramática "
                               "(\"ã\" não é aceito: nomes só têm letras sem acento, "
                               "algarismos e \"_\")")},
               {13, 14, QStringLiteral("b/0 não tem regra")}};
    QTest::newRow("fora do plano básico antes da marca")
        << QStringLiteral("/* \U0001F600 */ s --> a, b.\na --> [x].")
        << QList<Marca>{
               {0, 1,
                QStringLiteral("a redução em LFG e GPSG não aceita este ponto da gramática "
                               "(comentário: \"/*\" não é aceito numa regra)")},
               {18, 19, QStringLiteral("b/0 não tem regra")}};
    QTest::newRow("falha de leitura no fim do texto")
        << QStringLiteral("s --> a")
        << QList<Marca>{{6, 7,
                         QStringLiteral("esperava um operador ou o ponto final da cláusula, "
                                        "encontrou o fim do arquivo")}};
    // A clause that redefines a system predicate is refused where it begins, and the reductions'
    // stop at the same clause is not marked again.
    QTest::newRow("falha de leitura uma vez, com o motivo")
        << QStringLiteral("s -> a, b.\ns --> [x].")
        << QList<Marca>{
               {0, 1, QStringLiteral("o predicado do sistema ->/2 não pode ser redefinido")},
               {3, 4,
                QStringLiteral("a redução em LFG e GPSG não aceita este ponto da gramática "
                               "(seta incompleta: esperado \"-->\")")}};
    // A letter Windows-1252 lacks is read as the letter it is.
    QTest::newRow("letra fora do Windows-1252")
        << QStringLiteral("s --> [λ].")
        << QList<Marca>{
               {7, 8,
                QStringLiteral("a redução em LFG e GPSG não aceita este ponto da gramática "
                               "(\"λ\" não é aceito: palavras só têm letras sem acento, "
                               "algarismos e \"_\")")}};
    QTest::newRow("na terceira linha")
        << QStringLiteral("s --> a.\na --> [x].\nb --> a.")
        << QList<Marca>{{20, 21, QStringLiteral("b/0 não é alcançável a partir de s/0")}};
    // A variable named once is marked itself, not the term it stands in.
    QTest::newRow("variável solitária")
        << QStringLiteral("s --> a(Y, X, Y).\na(_, _, _) --> [x].")
        << QList<Marca>{{11, 12, QStringLiteral("variável X ocorre uma só vez na regra")}};
    QTest::newRow("limpa") << QStringLiteral("s --> a.\na --> [x].") << QList<Marca>{};
}

void TesteEditor::marcasNaPosicao() {
    QFETCH(QString, texto);
    QFETCH(QList<Marca>, esperado);
    EditorGramatica editor;
    editor.setPlainText(texto);
    editor.verificaAgora();
    QCOMPARE(ondulados(&editor), esperado);
}

void TesteEditor::margemDeLinhas() {
    EditorGramatica editor;
    editor.resize(233, 209);
    editor.show();
    const int umaLinha = editor.larguraMargem();
    QVERIFY(umaLinha > 0);
    // The text starts past the margin.
    QVERIFY(editor.viewport()->geometry().left() >= umaLinha);
    QString texto;
    for (int i = 0; i < 120; ++i) texto += QStringLiteral("a --> [x].\n");
    editor.setPlainText(texto);
    // Three digits take more room than one.
    QVERIFY(editor.larguraMargem() > umaLinha);
    QVERIFY(editor.viewport()->geometry().left() >= editor.larguraMargem());
}

void TesteEditor::irParaLinha() {
    DialogosRoteiro dialogos;
    DialogosJanelaRoteiro janela;
    TFormulario f(dialogos, janela);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Memo1->setPlainText(QStringLiteral("s --> a.\na --> [x].\nb --> [y].\n"));
    f.Memo1->setFocus();
    QTest::keyClick(f.Memo1, Qt::Key_G, Qt::ControlModifier);
    auto* caixa = f.Memo1->findChild<QInputDialog*>(QStringLiteral("CaixaLinha"));
    QVERIFY(caixa != nullptr);
    QTRY_VERIFY(caixa->isVisible());
    QCOMPARE(caixa->intMaximum(), 4);
    caixa->setIntValue(3);
    caixa->accept();
    QCOMPARE(f.Memo1->textCursor().position(), 20);
    QCOMPARE(f.Memo1->textCursor().blockNumber(), 2);
    // Past the end: the last line.
    f.Memo1->vaiParaLinha(99);
    QCOMPARE(f.Memo1->textCursor().position(), 31);
}

// The window's mark of a reduction's fault and the findings are on the pane together.
void TesteEditor::marcaDaFalhaJunto() {
    EditorGramatica editor;
    editor.setPlainText(QStringLiteral("s --> a, b.\na --> [x]."));
    editor.verificaAgora();
    QTextEdit::ExtraSelection linha;
    linha.format.setBackground(QColor(255, 214, 214));
    linha.cursor = QTextCursor(editor.document());
    editor.selecoesDeFora({linha});
    QCOMPARE(editor.extraSelections().size(), 2);
    QCOMPARE(ondulados(&editor).size(), 1);
    editor.selecoesDeFora({});
    QCOMPARE(editor.extraSelections().size(), 1);
    QCOMPARE(ondulados(&editor).size(), 1);
}

// The findings as a list follow each check of the pane; a click takes the caret to its finding.
void TesteEditor::listaDeAchados() {
    EditorGramatica editor;
    TAchados lista(&editor);
    editor.verificado = [&lista] { lista.atualiza(); };
    editor.setPlainText(QStringLiteral("s --> a, b.\na --> [x].\nt --> a."));
    editor.verificaAgora();
    QCOMPARE(lista.count(), 2);
    QCOMPARE(lista.item(0)->text(), QStringLiteral("1:10: b/0 não tem regra"));
    QCOMPARE(lista.item(1)->text(), QStringLiteral("3:1: t/0 não é alcançável a partir de s/0"));
    lista.vaiPara(1);
    QCOMPARE(editor.textCursor().position(), 23);
    editor.setPlainText(QStringLiteral("s --> [x]."));
    editor.verificaAgora();
    QCOMPARE(lista.count(), 1);
    QCOMPARE(lista.item(0)->text(), QStringLiteral("nenhum achado"));
    lista.vaiPara(0);
    QCOMPARE(editor.textCursor().position(), 0);
}

// "A&chados" shows the pane's findings beside the window, kept up to date with each check.
void TesteEditor::achadosNaJanela() {
    DialogosRoteiro dialogos;
    DialogosJanelaRoteiro janela;
    TFormulario f(dialogos, janela);
    f.show();
    QVERIFY(!f.DockWidget2->isVisible());
    f.MostrarAchados1->trigger();
    QVERIFY(f.DockWidget2->isVisible());
    QVERIFY(f.DockWidget2->isFloating());
    QCOMPARE(f.size().width(), 489);
    f.Memo1->setPlainText(QStringLiteral("s --> a, b.\na --> [x]."));
    f.Memo1->verificaAgora();
    QCOMPARE(f.Achados1->count(), 1);
    QCOMPARE(f.Achados1->item(0)->text(), QStringLiteral("1:10: b/0 não tem regra"));
    QTest::mouseClick(f.Achados1->viewport(), Qt::LeftButton, {},
                      f.Achados1->visualItemRect(f.Achados1->item(0)).center());
    QCOMPARE(f.Memo1->textCursor().position(), 9);
}

QTEST_MAIN(TesteEditor)
#include "editor_gramatica_test.moc"
