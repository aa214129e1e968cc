// "Testar frase": a sentence typed, Enter, the count read and the parses walked; the grammar as
// the pane holds it; a node's rule selected in the pane; the GPSG answers of the last reduction;
// export and zoom.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "apoio/roteiro.h"
#include "apoio_janela.h"
#include "window/formulario.h"
#include "window/frase_janela.h"
#include "window/janela.h"

namespace {

const QByteArray luneta =
    "s --> sn(N), sv(N).\n"
    "sn(N) --> n(N).\n"
    "sn(N) --> det(N), n(N).\n"
    "sn(N) --> sn(N), sp.\n"
    "sv(N) --> v(N), sn(_).\n"
    "sv(N) --> sv(N), sp.\n"
    "sp --> p, sn(_).\n"
    "n(sing) --> [joao].\n"
    "n(N) --> [peixe].\n"
    "n(sing) --> [luneta].\n"
    "det(sing) --> [a].\n"
    "v(sing) --> [viu].\n"
    "p --> [com].\n";

struct Ambiente : JanelaNaPasta {
    Ambiente() : JanelaNaPasta({{QStringLiteral("luneta.pl"), luneta}}) {
        abreArquivo(QStringLiteral("luneta.pl"));
    }

    TFrase& abre() {
        f->TestarFrase1->trigger();
        return *f->Frase1;
    }
};

// Types the sentence into the line and presses Enter, as the user does.
void digita(TFrase& t, const QString& frase) {
    QLineEdit* linha = t.ComboBox1->lineEdit();
    linha->selectAll();
    QTest::keyClicks(linha, frase);
    QTest::keyClick(linha, Qt::Key_Return);
}

int contaTextos(const Desenho& d, const QString& texto) {
    int n = 0;
    for (const Desenho::Texto& t : d.textos) n += t.texto == texto ? 1 : 0;
    return n;
}

}  // namespace

class TesteFrase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparaAplicacao(*qApp); }
    void habilitacao();
    void percorreAsAnalises();
    void semAnaliseEFalhas();
    void leOPainelSemGravar();
    void cliqueSelecionaARegra();
    void respostasDaUltimaGpsg();
    void nomesDasOpcoes();
    void infinitas();
    void gramaticaDoProlog();
    void exportaEAmplia();
    void exportaPeloFiltro();
    void prefixoDoHistorico();
    void esqueceOQueNaoEMaisOPainel();
    void espacoNaUltimaAnalise();
    void motivoPelaLinha();
    void reducaoQueParou();
    void teclasETitulo();
    void ajusteLegivel();
    void exemploReduzEAnalisa();
    void vaiParaAAnalise();
};

void TesteFrase::habilitacao() {
    DialogosRoteiro dialogos;
    DialogosJanelaRoteiro janela;
    TFormulario f(dialogos, janela);
    // It reads the pane: a grammar never saved is tried too, at the start and after "&Novo",
    // while the reductions wait for a file.
    QVERIFY(f.TestarFrase1->isEnabled());
    QVERIFY(!f.BitBtn1->isEnabled());
    Ambiente a;
    QVERIFY(a.f->TestarFrase1->isEnabled());
    a.f->Novo1Click();
    QVERIFY(a.f->TestarFrase1->isEnabled());
    QVERIFY(!a.f->BitBtn1->isEnabled());
    a.f->Memo1->setPlainText(QStringLiteral("s --> [oi]."));
    TFrase& t = a.abre();
    digita(t, QStringLiteral("oi"));
    QCOMPARE(t.Label1->text(), QStringLiteral("1 análise"));
}

void TesteFrase::percorreAsAnalises() {
    Ambiente a;
    TFrase& t = a.abre();
    QVERIFY(t.isVisible());
    QVERIFY(!t.isModal());
    QCOMPARE(t.PageControl1->count(), 3);
    QCOMPARE(t.PageControl1->tabText(0), QStringLiteral("DCG"));
    QCOMPARE(t.PageControl1->tabText(1), QStringLiteral("LFG"));
    QCOMPARE(t.PageControl1->tabText(2), QStringLiteral("GPSG"));
    // The start categories are the heads, the first phrase rule's chosen.
    QCOMPARE(t.ComboBox2->count(), 8);
    QCOMPARE(t.ComboBox2->currentText(), QStringLiteral("s"));
    QCOMPARE(t.ComboBox2->itemText(1), QStringLiteral("sn/1"));

    digita(t, QStringLiteral("joao viu peixe com a luneta"));
    QCOMPARE(t.Label1->text(), QStringLiteral("2 análises"));
    QCOMPARE(t.Label3->text(), QStringLiteral("1 de 2"));
    QVERIFY(!t.Button1->isEnabled());
    QVERIFY(t.Button2->isEnabled());
    // The first parse attaches the PP to the object: sn(_1) over sn(_1) and sp.
    QCOMPARE(contaTextos(t.GraphicsView1->desenho(), QStringLiteral("sn(_1)")), 2);
    QCOMPARE(contaTextos(t.GraphicsView1->desenho(), QStringLiteral("sv(sing)")), 1);
    QVERIFY(contaTextos(t.GraphicsView2->desenho(),
                        QStringLiteral("f-estrutura inconsistente: (↑ esq2 esq8 esq4 esq5 PRED) = "
                                       "'a' e 'luneta'")) == 1);

    // The clash is explained where it is drawn.
    t.PageControl1->setCurrentIndex(1);
    QVERIFY(t.Label4->text().contains(QStringLiteral("↑ = ↓")));
    t.PageControl1->setCurrentIndex(0);
    QVERIFY(t.Label4->isHidden());

    QTest::mouseClick(t.Button2, Qt::LeftButton);
    QCOMPARE(t.Label3->text(), QStringLiteral("2 de 2"));
    QVERIFY(t.Button1->isEnabled());
    QVERIFY(!t.Button2->isEnabled());
    // The second attaches it to the verb phrase.
    QCOMPARE(contaTextos(t.GraphicsView1->desenho(), QStringLiteral("sv(sing)")), 2);
    QTest::mouseClick(t.Button1, Qt::LeftButton);
    QCOMPARE(t.Label3->text(), QStringLiteral("1 de 2"));
    QCOMPARE(contaTextos(t.GraphicsView1->desenho(), QStringLiteral("sv(sing)")), 1);

    digita(t, QStringLiteral("joao viu peixe"));
    QCOMPARE(t.Label1->text(), QStringLiteral("1 análise"));
    QVERIFY(!t.Button2->isEnabled());
    // The sentences tried, the last one first.
    QCOMPARE(t.ComboBox1->count(), 2);
    QCOMPARE(t.ComboBox1->itemText(0), QStringLiteral("joao viu peixe"));
    QCOMPARE(t.ComboBox1->itemText(1), QStringLiteral("joao viu peixe com a luneta"));
    // Opened again, it is the same window with its history.
    QCOMPARE(&a.abre(), &t);
}

void TesteFrase::semAnaliseEFalhas() {
    Ambiente a;
    TFrase& t = a.abre();
    digita(t, QStringLiteral("viu joao"));
    QCOMPARE(t.Label1->text(), QStringLiteral("nenhuma análise"));
    QVERIFY(t.Label2->text().startsWith(QStringLiteral("motivo: ")));
    QCOMPARE(t.Label3->text(), QString());
    QVERIFY(!t.Button3->isEnabled());
    QVERIFY(t.GraphicsView1->desenho().textos.empty());

    // A fault in the pane: the reading's message, with its place and what the reader met
    // there, once, in the window itself.
    const struct {
        QString gramatica, falha;
    } casos[] = {
        {QStringLiteral("s --> a b.\n"),
         QStringLiteral("1:9: erro: esperava um operador ou o ponto final da cláusula, encontrou "
                        "o nome b")},
        {QStringLiteral("s -> a, b.\n"),
         QStringLiteral("1:1: erro: o predicado do sistema ->/2 não pode ser redefinido")},
    };
    for (const auto& c : casos) {
        a.f->Memo1->setPlainText(c.gramatica);
        digita(t, QStringLiteral("x"));
        QCOMPARE(t.Label1->text(), QStringLiteral("gramática com falhas"));
        QCOMPARE(t.Label2->text(), c.falha);
    }
    QVERIFY(a.dialogos.chamadas.empty());
}

void TesteFrase::leOPainelSemGravar() {
    Ambiente a;
    TFrase& t = a.abre();
    a.f->Memo1->appendPlainText(QStringLiteral("n(sing) --> [maria]."));
    digita(t, QStringLiteral("maria viu joao"));
    QCOMPARE(t.Label1->text(), QStringLiteral("1 análise"));
    // The file keeps what it had, and no reduction's file appeared beside it.
    QCOMPARE(le(a.caminho("luneta.pl")), luneta);
    QCOMPARE(QDir(a.pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("luneta.pl")});
}

void TesteFrase::cliqueSelecionaARegra() {
    Ambiente a;
    TFrase& t = a.abre();
    digita(t, QStringLiteral("joao viu peixe com a luneta"));
    const struct {
        QString no;
        QString regra;
    } casos[] = {
        {QStringLiteral("sv(sing)"), QStringLiteral("sv(N) --> v(N), sn(_).")},
        {QStringLiteral("sp"), QStringLiteral("sp --> p, sn(_).")},
        {QStringLiteral("luneta"), QStringLiteral("n(sing) --> [luneta].")},
    };
    VistaDesenho* v = t.GraphicsView1;
    for (const auto& c : casos) {
        const Desenho::Texto* alvo = nullptr;
        for (const Desenho::Texto& x : v->desenho().textos)
            if (x.texto == c.no) alvo = &x;
        QVERIFY2(alvo, qPrintable(c.no));
        v->centerOn(alvo->caixa.center());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->mapFromScene(alvo->caixa.center()));
        QCOMPARE(a.f->Memo1->textCursor().selectedText(), c.regra);
    }
}

void TesteFrase::respostasDaUltimaGpsg() {
    Ambiente a;
    // Heads: sv, n, H1, n, sn, p, sv, v; classes: n noun, v verb, p preposition.
    for (const char* r : {"s", "sv", "n", "H1", "n", "sn", "p", "sv", "v", "s", "n", "v", "", "p"})
        a.dialogos.respostas.push_back(r);
    TFrase& t = a.abre();
    digita(t, QStringLiteral("joao viu peixe com a luneta"));
    // Before any "Reduzir em GPSG" the tab says where the heads come from.
    t.PageControl1->setCurrentIndex(2);
    QVERIFY(t.Label4->text().startsWith(QStringLiteral("Sem núcleos")));
    a.f->BitBtn4Click();
    digita(t, QStringLiteral("joao viu peixe com a luneta"));
    QVERIFY(t.Label4->isHidden());
    const Desenho& gpsg = t.GraphicsView3->desenho();
    // s's sv, sn's n twice, sv's v, sn's sn, sp's p, the lower sn's n: seven heads.
    QCOMPARE(contaTextos(gpsg, QStringLiteral("H")), 7);
    QCOMPARE(contaTextos(gpsg, QStringLiteral("[[+V],[-N],[BAR 0],[SUBCAT 3]]")), 1);
    QCOMPARE(contaTextos(gpsg, QStringLiteral("LP: SUBCAT < ~SUBCAT violada")), 1);
}

void TesteFrase::nomesDasOpcoes() {
    Ambiente a;
    a.f->BitBtn1Click();
    // "&Opções" asks the eight schemas in numbering order: the first becomes SUJ.
    a.dialogos.respostas.push_back("SUJ");
    a.f->Opes1Click();
    TFrase& t = a.abre();
    digita(t, QStringLiteral("joao viu peixe"));
    QCOMPARE(contaTextos(t.GraphicsView2->desenho(), QStringLiteral("(↑ SUJ) = ↓")), 1);
    QCOMPARE(contaTextos(t.GraphicsView2->desenho(), QStringLiteral("(↑ esq1) = ↓")), 0);
    // Once the pane's rules differ from the reduced ones, the names are the numbered ones.
    a.f->Memo1->appendPlainText(QStringLiteral("sp --> p."));
    digita(t, QStringLiteral("joao viu peixe"));
    QCOMPARE(contaTextos(t.GraphicsView2->desenho(), QStringLiteral("(↑ SUJ) = ↓")), 0);
    QCOMPARE(contaTextos(t.GraphicsView2->desenho(), QStringLiteral("(↑ esq1) = ↓")), 1);
}

void TesteFrase::infinitas() {
    Ambiente a;
    TFrase& t = a.abre();
    a.f->Memo1->setPlainText(QStringLiteral("s --> s.\ns --> [a].\n"));
    digita(t, QStringLiteral("a"));
    QCOMPARE(t.Label1->text(), QStringLiteral("infinitas análises"));
    QCOMPARE(t.Label3->text(), QStringLiteral("1 de infinitas"));
    QCOMPARE(contaTextos(t.GraphicsView1->desenho(), QStringLiteral("a")), 1);
}

// A grammar only Prolog reads: the tree argument in the labels, a word beside a daughter drawn
// as a word, the lexicon in facts, and a goal that fails named in the reason.
void TesteFrase::gramaticaDoProlog() {
    Ambiente a;
    TFrase& t = a.abre();
    a.f->Memo1->setPlainText(
        QStringLiteral("s(s(N, V)) --> n(N), [is], v(V).\n"
                       "n(n(W)) --> [W], {lex(W, n)}.\n"
                       "v(v(W)) --> [W], {lex(W, v)}.\n"
                       "lex(john, n). lex(happy, v).\n"));
    digita(t, QStringLiteral("john is happy"));
    QCOMPARE(t.Label1->text(), QStringLiteral("1 análise"));
    const Desenho& d = t.GraphicsView1->desenho();
    QCOMPARE(contaTextos(d, QStringLiteral("s(s(n(john),v(happy)))")), 1);
    QCOMPARE(contaTextos(d, QStringLiteral("is")), 1);
    QCOMPARE(contaTextos(d, QStringLiteral("n(n(john))")), 1);
    digita(t, QStringLiteral("mary is happy"));
    QCOMPARE(t.Label1->text(), QStringLiteral("nenhuma análise"));
    QCOMPARE(t.Label2->text(),
             QStringLiteral("motivo: linha 2: a meta {lex(mary,n)} falhou, na regra "
                            "n(n(W)) --> [W], {lex(W, n)}."));
}

void TesteFrase::exportaEAmplia() {
    Ambiente a;
    TFrase& t = a.abre();
    digita(t, QStringLiteral("joao viu peixe"));
    t.PageControl1->setCurrentIndex(1);
    for (const QString& nome : {QStringLiteral("lfg.svg"), QStringLiteral("lfg.png")}) {
        t.escolheExportacao = [&] {
            return std::optional<TFrase::Exportacao>(
                {a.caminho(nome), QStringLiteral("SVG (*.svg)")});
        };
        QTest::mouseClick(t.Button3, Qt::LeftButton);
        QVERIFY(QFile::exists(a.caminho(nome)));
    }
    QCOMPARE(QImage(a.caminho("lfg.png")).size(),
             t.GraphicsView2->desenho().limites.size().toSize());
    QFile svg(a.caminho("lfg.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("f-estrutura"));
    // A failed export says so and leaves nothing.
    QString erro;
    t.escolheExportacao = [&] {
        return std::optional<TFrase::Exportacao>({a.caminho("falta/x.svg"), QString()});
    };
    t.erroExportacao = [&](const QString& arquivo, const QString&) { erro = arquivo; };
    QTest::mouseClick(t.Button3, Qt::LeftButton);
    QCOMPARE(erro, a.caminho("falta/x.svg"));

    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    const double antes = t.GraphicsView2->transform().m11();
    QTest::keyClick(&t, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(t.GraphicsView2->transform().m11() > antes);
    QTest::keyClick(&t, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&t, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(t.GraphicsView2->transform().m11() < antes);
}

// A name without a suffix takes the chosen filter's, and its format; a suffix typed wins.
void TesteFrase::exportaPeloFiltro() {
    Ambiente a;
    TFrase& t = a.abre();
    digita(t, QStringLiteral("joao viu peixe"));
    const struct {
        QString nome, filtro, gravado;
        QByteArray inicio;
    } casos[] = {
        {QStringLiteral("arvore"), QStringLiteral("PNG (*.png)"), QStringLiteral("arvore.png"),
         "\x89PNG"},
        {QStringLiteral("outra"), QStringLiteral("SVG (*.svg)"), QStringLiteral("outra.svg"),
         "<?xml"},
        {QStringLiteral("dada.SVG"), QStringLiteral("PNG (*.png)"), QStringLiteral("dada.SVG"),
         "<?xml"},
    };
    for (const auto& c : casos) {
        t.escolheExportacao = [&] {
            return std::optional<TFrase::Exportacao>({a.caminho(c.nome), c.filtro});
        };
        QTest::mouseClick(t.Button3, Qt::LeftButton);
        QVERIFY2(le(a.caminho(c.gravado)).startsWith(c.inicio), qPrintable(c.gravado));
    }
    QVERIFY(!QFile::exists(a.caminho("arvore")));
}

// A sentence cut short of one tried before is parsed as typed, not completed from the history.
void TesteFrase::prefixoDoHistorico() {
    Ambiente a;
    TFrase& t = a.abre();
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    t.ComboBox1->lineEdit()->setFocus();
    QTRY_VERIFY(t.ComboBox1->lineEdit()->hasFocus());
    digita(t, QStringLiteral("joao viu peixe com a luneta"));
    QCOMPARE(t.Label1->text(), QStringLiteral("2 análises"));
    digita(t, QStringLiteral("joao viu peixe"));
    QCOMPARE(t.ComboBox1->currentText(), QStringLiteral("joao viu peixe"));
    QCOMPARE(t.Label1->text(), QStringLiteral("1 análise"));
}

// Once the pane holds another text, or the window was hidden, no parse is shown, walked or
// exported, and a click where a node was selects nothing.
void TesteFrase::esqueceOQueNaoEMaisOPainel() {
    const struct {
        const char* nome;
        std::function<void(Ambiente&)> muda;
    } casos[] = {
        {"abrir outra",
         [](Ambiente& a) {
             grava(a.caminho("outra.pl"), "s --> [x].\n");
             a.abreArquivo(QStringLiteral("outra.pl"));
         }},
        {"editar", [](Ambiente& a) { a.f->Memo1->appendPlainText(QStringLiteral("p --> [de].")); }},
        {"esconder e mostrar",
         [](Ambiente& a) {
             a.f->Frase1->hide();
             a.f->Frase1->show();
         }},
    };
    for (const auto& c : casos) {
        Ambiente a;
        TFrase& t = a.abre();
        digita(t, QStringLiteral("joao viu peixe com a luneta"));
        VistaDesenho* v = t.GraphicsView1;
        QPoint ondeSv;
        for (const Desenho::Texto& x : v->desenho().textos)
            if (x.texto == QStringLiteral("sv(sing)")) {
                v->centerOn(x.caixa.center());
                ondeSv = v->mapFromScene(x.caixa.center());
            }
        QVERIFY(t.Button2->isEnabled());
        c.muda(a);
        for (VistaDesenho* g : {t.GraphicsView1, t.GraphicsView2, t.GraphicsView3})
            QVERIFY2(g->desenho().textos.empty(), c.nome);
        QVERIFY2(t.Label1->text().isEmpty() && t.Label3->text().isEmpty(), c.nome);
        QVERIFY2(!t.Button1->isEnabled() && !t.Button2->isEnabled() && !t.Button3->isEnabled(),
                 c.nome);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, ondeSv);
        QVERIFY2(!a.f->Memo1->textCursor().hasSelection(), c.nome);
    }
}

// Space walks the parses from "próxima ›"; at the last one it goes on from "‹ anterior", never
// from "Exportar ...".
void TesteFrase::espacoNaUltimaAnalise() {
    Ambiente a;
    TFrase& t = a.abre();
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    digita(t, QStringLiteral("joao viu peixe com a luneta"));
    int exportacoes = 0;
    t.escolheExportacao = [&] {
        ++exportacoes;
        return std::optional<TFrase::Exportacao>();
    };
    t.Button2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(t.Label3->text(), QStringLiteral("2 de 2"));
    QCOMPARE(QApplication::focusWidget(), t.Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(t.Label3->text(), QStringLiteral("1 de 2"));
    QCOMPARE(QApplication::focusWidget(), t.Button2);
    QCOMPARE(exportacoes, 0);
}

// The pane has no file name: a reason names the rule's line.
void TesteFrase::motivoPelaLinha() {
    Ambiente a;
    TFrase& t = a.abre();
    a.f->Memo1->appendPlainText(QStringLiteral("v(plur) --> [viram]."));
    digita(t, QStringLiteral("joao viram peixe"));
    QCOMPARE(t.Label1->text(), QStringLiteral("nenhuma análise"));
    QVERIFY2(
        t.Label2->text().startsWith(QStringLiteral("motivo: linha 1: em s --> sn(N), sv(N): ")),
        qPrintable(t.Label2->text()));
}

// A grammar the reductions' reading stops on: the LFG and GPSG tabs say where, the DCG tab and a
// grammar read whole say nothing.
void TesteFrase::reducaoQueParou() {
    Ambiente a;
    TFrase& t = a.abre();
    auto* aviso = t.findChild<QLabel*>(QStringLiteral("Label4"));
    QVERIFY(aviso);
    digita(t, QStringLiteral("joao viu peixe"));
    t.PageControl1->setCurrentIndex(1);
    QVERIFY(aviso->isHidden());
    a.f->Memo1->appendPlainText(QStringLiteral("n(sing) --> [binóculo]."));
    digita(t, QStringLiteral("joao viu peixe"));
    QCOMPARE(t.Label1->text(), QStringLiteral("1 análise"));
    for (int aba : {1, 2}) {
        t.PageControl1->setCurrentIndex(aba);
        QVERIFY(!aviso->isHidden());
        QVERIFY2(aviso->text().startsWith(
                     QStringLiteral("A redução em LFG e GPSG não aceita a linha 15 (")),
                 qPrintable(aviso->text()));
    }
    t.PageControl1->setCurrentIndex(0);
    QVERIFY(aviso->isHidden());
}

// The parses walked from the keyboard wherever the focus is, Esc closes; the title names the
// grammar.
void TesteFrase::teclasETitulo() {
    Ambiente a;
    TFrase& t = a.abre();
    QCOMPARE(t.windowTitle(), QStringLiteral("Testar frase - luneta.pl"));
    // It opens whole on the screen, however small (the offscreen one has no room beside the
    // main window).
    QVERIFY(t.screen()->availableGeometry().contains(t.geometry()));
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    digita(t, QStringLiteral("joao viu peixe com a luneta"));
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        QString mostrada;
    } casos[] = {
        {Qt::Key_PageDown, Qt::NoModifier, QStringLiteral("2 de 2")},
        {Qt::Key_PageDown, Qt::NoModifier, QStringLiteral("2 de 2")},
        {Qt::Key_PageUp, Qt::NoModifier, QStringLiteral("1 de 2")},
        {Qt::Key_Right, Qt::AltModifier, QStringLiteral("2 de 2")},
        {Qt::Key_Left, Qt::AltModifier, QStringLiteral("1 de 2")},
    };
    for (const auto& c : casos) {
        QTest::keyClick(QApplication::focusWidget(), c.tecla, c.mod);
        QCOMPARE(t.Label3->text(), c.mostrada);
    }
    // Each drawing reads as its text form.
    QCOMPARE(t.ComboBox1->accessibleName(), QStringLiteral("frase"));
    for (VistaDesenho* v : {t.GraphicsView1, t.GraphicsView2, t.GraphicsView3}) {
        QVERIFY(!v->accessibleName().isEmpty());
        QVERIFY(v->accessibleDescription().startsWith(QStringLiteral("análise 1")));
    }
    QVERIFY(t.GraphicsView2->accessibleDescription().contains(QStringLiteral("↑ = ↓")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!t.isVisible());
}

// A long sentence is fitted no smaller than readable, and scrolls; Ctrl+1 is its natural size,
// Ctrl+0 fits again.
void TesteFrase::ajusteLegivel() {
    Ambiente a;
    TFrase& t = a.abre();
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    QString frase = QStringLiteral("joao viu peixe");
    for (int i = 0; i < 12; ++i) frase += QStringLiteral(" com a luneta");
    digita(t, frase);
    VistaDesenho* v = t.GraphicsView1;
    QCOMPARE(v->transform().m11(), VistaDesenho::escalaMinima);
    QVERIFY(v->horizontalScrollBar()->maximum() > 0);
    QTest::keyClick(&t, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(v->transform().m11(), 1.0);
    QTest::keyClick(&t, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(v->transform().m11(), VistaDesenho::escalaMinima);
}

// The shipped example a newcomer starts from is read whole by the reductions and parses its
// ambiguous sentence both ways.
void TesteFrase::exemploReduzEAnalisa() {
    QFile exemplo(QStringLiteral(CALVISTO_FONTE "/examples/telescopio.pl"));
    QVERIFY(exemplo.open(QIODevice::ReadOnly));
    JanelaNaPasta a({{QStringLiteral("telescopio.pl"), exemplo.readAll()}});
    a.abreArquivo(QStringLiteral("telescopio.pl"));
    a.f->BitBtn1Click();
    QVERIFY(a.janela.erros.empty());
    QVERIFY(le(a.caminho("LFG")).contains("telescopio"));
    a.f->TestarFrase1->trigger();
    TFrase& t = *a.f->Frase1;
    digita(t, QStringLiteral("o menino viu a menina com o telescopio"));
    QCOMPARE(t.Label1->text(), QStringLiteral("2 análises"));
    t.PageControl1->setCurrentIndex(1);
    QVERIFY2(!t.Label4->text().contains(QStringLiteral("não aceita")),
             qPrintable(t.Label4->text()));
}

// A parse is reached by its number (Ctrl+G, the number, Enter); past the last, the last.
void TesteFrase::vaiParaAAnalise() {
    Ambiente a;
    TFrase& t = a.abre();
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    digita(t, QStringLiteral("joao viu peixe com a luneta com a luneta com a luneta"));
    QCOMPARE(t.Label1->text(), QStringLiteral("14 análises"));
    const struct {
        QString numero, mostrada;
    } casos[] = {
        {QStringLiteral("9"), QStringLiteral("9 de 14")},
        {QStringLiteral("2"), QStringLiteral("2 de 14")},
        {QStringLiteral("99"), QStringLiteral("14 de 14")},
    };
    for (const auto& c : casos) {
        QTest::keyClick(&t, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), t.SpinEdit1);
        QTest::keyClicks(QApplication::focusWidget(), c.numero);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(t.Label3->text(), c.mostrada);
    }
    QVERIFY(!t.Button2->isEnabled());
}

QTEST_MAIN(TesteFrase)
#include "frase_test.moc"
