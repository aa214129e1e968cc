// The main window with scripted dialogs: layout, the enabling and state tables, the failures
// and the edge cases of the commands.
#include <csignal>
#include <iconv.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

#include "apoio/roteiro.h"
#include "apoio_janela.h"
#include "window/formulario.h"
#include "window/formulario_realce.h"
#include "window/janela.h"
#include "window/sobre.h"
#include "platform/cp1252.h"

namespace {

const QByteArray menino =
    "s --> sn(N), sv(N).\nsn(N) --> det(N), n(N).\nsv(N) --> v(N).\n"
    "det(sing) --> [o].\nn(sing) --> [menino].\nv(sing) --> [corre].\n";
const QByteArray outra = "a --> b, c.\nb --> [x].\nc --> [y].\n";

// Windows-1252 decoded by glibc's converter, an oracle independent of the program's own table.
QString deCp1252(const QByteArray& bytes) {
    iconv_t conversor = iconv_open("UTF-8", "CP1252");
    if (conversor == reinterpret_cast<iconv_t>(-1)) return QStringLiteral("<sem iconv>");
    QByteArray entrada = bytes;
    QByteArray saida(bytes.size() * 3, '\0');
    char* de = entrada.data();
    char* para = saida.data();
    size_t faltaLer = entrada.size(), faltaEscrever = saida.size();
    const size_t r = iconv(conversor, &de, &faltaLer, &para, &faltaEscrever);
    iconv_close(conversor);
    if (r == static_cast<size_t>(-1)) return QStringLiteral("<fora do Windows-1252>");
    return QString::fromUtf8(saida.constData(), para - saida.constData());
}

// What a pane holds once a file of these bytes is loaded: UTF-8 when valid, else Windows-1252.
QString texto(const QByteArray& bytes) {
    return ehUtf8Valido(bytes.toStdString()) ? QString::fromUtf8(bytes) : deCp1252(bytes);
}

// The pane's text with no-break spaces kept, which toPlainText turns into blanks.
QString bruto(const QPlainTextEdit* p) {
    QString t = p->document()->toRawText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t;
}

// "&Salvar", "Salvar c&omo ...", both reductions, "&Exibir", "&Opções": 1 on, 0 off.
// The marks of whole lines on the grammar pane: the fault's line, apart from the checks'
// underlines the pane shows as one types.
QList<QTextEdit::ExtraSelection> linhasMarcadas(const QPlainTextEdit* p) {
    QList<QTextEdit::ExtraSelection> r;
    for (const QTextEdit::ExtraSelection& s : p->extraSelections())
        if (s.format.property(QTextFormat::FullWidthSelection).toBool()) r.append(s);
    return r;
}

QString itens(const TFormulario& f) {
    QString r;
    for (bool b : {f.N1->isEnabled(), f.Salvar1->isEnabled(), f.BitBtn1->isEnabled(),
                   f.BitBtn4->isEnabled(), f.BitBtn2->isEnabled(), f.Opes1->isEnabled()})
        r += b ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}

void poeHabilitacao(TFormulario& f, bool v) {
    f.N1->setEnabled(v);
    f.Salvar1->setEnabled(v);
    f.BitBtn1->setEnabled(v);
    f.BitBtn4->setEnabled(v);
    f.BitBtn2->setEnabled(v);
    f.Opes1->setEnabled(v);
}

// One window in a fresh working folder holding two grammars and the files of earlier reductions.
struct Ambiente : JanelaNaPasta {
    Ambiente()
        : JanelaNaPasta(
              {{QStringLiteral("menino.pl"), menino}, {QStringLiteral("outra.pl"), outra}}) {}

    // menino.pl open, both reductions run once: "Estruturas", "LFG" and "GPSG" exist.
    void preparaSaidas() {
        abreArquivo(QStringLiteral("menino.pl"));
        f->BitBtn4Click();
        f->BitBtn1Click();
        dialogos.chamadas.clear();
    }
};

// Runs an event of the tables as the user would cause it, with its dialogs answered.
void dispara(Ambiente& a, const QString& evento) {
    TFormulario& f = *a.f;
    if (evento == "novo") {
        f.Novo1Click();
    } else if (evento == "abrir") {
        a.janela.aberturas.push_back(a.caminho("outra.pl"));
        f.Abrir1Click();
    } else if (evento == "abrir Estruturas") {
        a.janela.aberturas.push_back(a.caminho("Estruturas"));
        f.Abrir1Click();
    } else if (evento == "abrir cancelado") {
        a.janela.aberturas.push_back(std::nullopt);
        f.Abrir1Click();
    } else if (evento == "salvar") {
        f.N1Click();
    } else if (evento == "salvar como") {
        a.janela.salvamentos.push_back(a.caminho("copia.pl"));
        f.Salvar1Click();
    } else if (evento == "salvar como cancelado") {
        a.janela.salvamentos.push_back(std::nullopt);
        f.Salvar1Click();
    } else if (evento == "reduzir LFG") {
        f.BitBtn1Click();
    } else if (evento == "reduzir GPSG") {
        f.BitBtn4Click();
    } else if (evento == "exibir") {
        f.BitBtn2Click();
    } else if (evento == "exibir sem reducao") {
        f.reducao.clear();
        f.BitBtn2Click();
    } else if (evento == "editar") {
        f.Memo1->setFocus();
        QTest::keyClicks(f.Memo1, QStringLiteral("x"));
    } else if (evento == "opcoes") {
        f.Opes1Click();
    } else {
        QFAIL(qPrintable("unknown event " + evento));
    }
}

}  // namespace

class TesteFormulario : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparaAplicacao(*qApp); }

    void layout();
    void menuEAtalhos();
    void inicio();
    void habilitacao_data();
    void habilitacao();
    void estado_data();
    void estado();
    void extrainome_data();
    void extrainome();
    void estruturasSoPeloNomeExato_data();
    void estruturasSoPeloNomeExato();
    void abrirArquivoInexistente();
    void salvarFalho_data();
    void salvarFalho();
    void salvarComoFalhoGuardaArquivo();
    void salvarGuardaArquivoAnteriorNumaFalhaDeEscrita();
    void reducaoSemArquivo();
    void reducaoComLeituraFalha();
    void exibirSemSaida();
    void salvarLogoAposInicio();
    void reducaoSobreviveNovoEAbrir();
    void lfgDepoisGpsg();
    void salvarComoCanceladoDepoisDeNovo();
    void salvarDepoisDeAbrirFalho();
    void falhaDaGramaticaGravaSaidaSemEstruturas();
    void reducaoNaoAtualizaPainel();
    void opcoesAntesDeQualquerLeitura();
    void opcoesComFalhaDeEscrita();
    void fecharPerguntaOuNao();
    void desabilitadoIgnoraCliqueEAtalho();
    void pastaDeTrabalhoSegueOsDialogos();
    void codificacoes_data();
    void codificacoes();
    void cursorNaFalha_data();
    void cursorNaFalha();
    void cursorNaFalhaDepoisDeQuebraSuave();
    void realceDCG();
    void arquivoPesado_data();
    void arquivoPesado();
    void reducaoNaoEscreveSobreAGramatica_data();
    void reducaoNaoEscreveSobreAGramatica();
};

void TesteFormulario::layout() {
    Ambiente a;
    TFormulario& f = *a.f;
    // The caption as the title bar shows it: the edited mark is off until the grammar is edited.
    QCOMPARE(f.windowHandle()->title(), QStringLiteral("Calvisto"));
    QCOMPARE(f.centralWidget()->size(), QSize(489, 295));
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QVERIFY(!(f.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);

    // The controls' names and places, pixel for pixel, as the window's design fixes them: the
    // figures TFormulario's constructor (window/formulario.cpp) gives each control.
    struct Controle {
        QWidget* w;
        const char* nome;
        QRect onde;
    };
    const Controle controles[] = {
        {f.Memo1, "Memo1", {8, 32, 233, 209}},       {f.Memo2, "Memo2", {248, 32, 233, 209}},
        {f.BitBtn1, "BitBtn1", {8, 256, 121, 25}},   {f.BitBtn4, "BitBtn4", {136, 256, 121, 25}},
        {f.BitBtn2, "BitBtn2", {264, 256, 121, 25}}, {f.BitBtn3, "BitBtn3", {392, 256, 89, 25}},
    };
    for (const Controle& c : controles) {
        QCOMPARE(c.w->objectName(), QString::fromLatin1(c.nome));
        QCOMPARE(c.w->geometry(), c.onde);
    }
    QCOMPARE(f.Label1->pos(), QPoint(8, 16));
    QCOMPARE(f.Label2->pos(), QPoint(248, 16));
    QCOMPARE(f.Label1->text(), QStringLiteral("DCG"));
    QCOMPARE(f.Label1->size(), f.Label1->sizeHint());
    // The stand-in for "MS Sans Serif" 8 pt: Wine's bitmap look-alike at 13 pixels when
    // installed, on a screen of one device pixel per pixel. A scaled screen (the same test runs
    // under QT_SCALE_FACTOR=2) gets a scalable face, since the bitmap one has no glyphs there.
    if (qApp->devicePixelRatio() != 1) {
        QCOMPARE(QFontInfo(f.Memo1->font()).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(QFontDatabase::isSmoothlyScalable(QFontInfo(f.Memo1->font()).family()));
        QCOMPARE(f.Memo1->font().pixelSize(), 11);
    } else if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"))) {
        QCOMPARE(QFontInfo(f.Memo1->font()).family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(f.Memo1->font().pixelSize(), 13);
    }

    // The right pane's columns line up: a fixed-pitch face, its lines no taller than the left
    // pane's, and not much shorter.
    const QFontInfo fixa(f.Memo2->font());
    QVERIFY(fixa.fixedPitch());
    QVERIFY(!QFontInfo(f.Memo1->font()).fixedPitch());
    const int alturaFixa = f.Memo2->fontMetrics().height();
    const int altura = f.Memo1->fontMetrics().height();
    QVERIFY2(alturaFixa <= altura && alturaFixa >= altura - 3,
             qPrintable(QStringLiteral("%1 against %2").arg(alturaFixa).arg(altura)));

    QCOMPARE(f.BitBtn1->text(), QStringLiteral("Reduzir em &LFG"));
    QCOMPARE(f.BitBtn4->text(), QStringLiteral("Reduzir em &GPSG"));
    QCOMPARE(f.BitBtn2->text(), QStringLiteral("&Exibir"));
    QCOMPARE(f.BitBtn3->text(), QStringLiteral("Sair"));
    QCOMPARE(f.BitBtn1->accessibleName(), QStringLiteral("Reduzir em LFG"));
    QCOMPARE(f.BitBtn3->accessibleName(), QStringLiteral("Sair"));
    QCOMPARE(f.Memo1->accessibleName(), QStringLiteral("DCG"));
    for (QPushButton* b : {f.BitBtn1, f.BitBtn2, f.BitBtn3, f.BitBtn4}) {
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->iconSize(), QSize(16, 16));
        // The greyed twin differs from the picture.
        QVERIFY(b->icon().pixmap(16, 16, QIcon::Disabled).toImage() !=
                b->icon().pixmap(16, 16, QIcon::Normal).toImage());
    }
    QCOMPARE(f.BitBtn1->icon().pixmap(16, 16).toImage(),
             f.BitBtn4->icon().pixmap(16, 16).toImage());

    for (QPlainTextEdit* m : {static_cast<QPlainTextEdit*>(f.Memo1), f.Memo2}) {
        QCOMPARE(m->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(m->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!m->isReadOnly());
    }

    // Tab order: Memo1, BitBtn1, BitBtn2, BitBtn3, BitBtn4, Memo2, and round again.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Memo1->setFocus();
    QList<QWidget*> ordem = {f.BitBtn1, f.BitBtn2, f.BitBtn3, f.BitBtn4, f.Memo2, f.Memo1};
    for (QWidget* proximo : ordem) {
        for (QPushButton* b : {f.BitBtn1, f.BitBtn2, f.BitBtn4}) b->setEnabled(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), proximo);
    }

    // A label sizes itself to its text; with none it is one blank wide, as a classic label
    // without a caption, and never reaches past the window, whatever the font measures.
    const QSize vazio(f.Label2->fontMetrics().horizontalAdvance(QLatin1Char(' ')),
                      f.Label1->height());
    QCOMPARE(f.Label2->size(), vazio);
    a.preparaSaidas();
    f.BitBtn2Click();
    QCOMPARE(f.Label2->text(), QStringLiteral("LFG"));
    QCOMPARE(f.Label2->size(), f.Label2->sizeHint());
    f.Novo1Click();
    QCOMPARE(f.Label2->size(), vazio);
}

void TesteFormulario::menuEAtalhos() {
    Ambiente a;
    TFormulario& f = *a.f;
    QList<QAction*> barra = f.MainMenu1->actions();
    // "&Testar frase", "&Bateria" and "A&chados" come after today's items, each of which keeps
    // its place.
    QCOMPARE(barra.size(), 7);
    QCOMPARE(barra[0]->text(), QStringLiteral("&Arquivo"));
    QCOMPARE(barra[0]->menu(), f.File1);
    QCOMPARE(barra[1], f.Opes1);
    QCOMPARE(barra[2], f.Sobre1);
    QCOMPARE(barra[3], f.Fechar1);
    QCOMPARE(barra[4], f.TestarFrase1);
    QCOMPARE(barra[5], f.MostrarBateria1);
    QCOMPARE(barra[6], f.MostrarAchados1);
    QCOMPARE(f.MostrarAchados1->text(), QStringLiteral("A&chados"));
    QCOMPARE(f.Opes1->text(), QStringLiteral("&Opções"));
    QCOMPARE(f.Sobre1->text(), QStringLiteral("&Sobre"));
    QCOMPARE(f.Fechar1->text(), QStringLiteral("&Fechar"));
    QCOMPARE(f.TestarFrase1->text(), QStringLiteral("&Testar frase"));
    QCOMPARE(f.MostrarBateria1->text(), QStringLiteral("&Bateria"));
    struct Item {
        QAction* a;
        const char* nome;
        const char* legenda;
        QKeySequence atalho;
    };
    const Item itens[] = {
        {f.Novo1, "Novo1", "&Novo", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {f.Abrir1, "Abrir1", "&Abrir ...", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {f.N1, "N1", "&Salvar", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {f.Salvar1, "Salvar1", "Salvar c&omo ...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {f.Sair1, "Sair1", "&Fechar", QKeySequence(Qt::CTRL | Qt::Key_F)},
    };
    QCOMPARE(f.File1->actions().size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(f.File1->actions()[i], itens[i].a);
        QCOMPARE(itens[i].a->objectName(), QString::fromLatin1(itens[i].nome));
        QCOMPARE(itens[i].a->text(), QString::fromUtf8(itens[i].legenda));
        QCOMPARE(itens[i].a->shortcut(), itens[i].atalho);
    }

    // Ctrl+A opens even where the pane would select all; Ctrl+O is "Salvar c&omo ...".
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Memo1->setFocus();
    QTest::keyClick(f.Memo1, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(a.janela.abreChamadas, 1);
    QTest::keyClick(f.Memo2, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(a.janela.salvaChamadas, 1);
    QTest::keyClick(f.Memo1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(a.janela.perguntas.size(), size_t(1));
    // Alt+G presses "Reduzir em &GPSG" once it is enabled.
    a.janela.aberturas.push_back(a.caminho("menino.pl"));
    QTest::keyClick(f.Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_G, Qt::AltModifier);
    // An access key presses its button with the short animation of a click.
    QTRY_COMPARE(f.reducao, QStringLiteral("GPSG"));
}

void TesteFormulario::inicio() {
    Ambiente a;
    TFormulario& f = *a.f;
    QCOMPARE(itens(f), QStringLiteral("110000"));
    QCOMPARE(f.Label1->text(), QStringLiteral("DCG"));
    QCOMPARE(f.Label2->text(), QString());
    QCOMPARE(f.Memo1->toPlainText(), QString());
    QCOMPARE(f.Memo2->toPlainText(), QString());
    QCOMPARE(f.arquivo, QStringLiteral("novo"));
    QCOMPARE(f.nomearq, QString());
    QCOMPARE(f.reducao, QString());
    // The store starts reset: "." sentinels and counters at 1.
    QCOMPARE(f.gramatica.nregras, 1);
    QCOMPARE(f.gramatica.regras[1][1], std::string("."));
    // Every other item and "Sair" are always on.
    for (QAction* i : {f.Novo1, f.Abrir1, f.Sair1, f.Sobre1, f.Fechar1}) QVERIFY(i->isEnabled());
    QVERIFY(f.BitBtn3->isEnabled());
}

void TesteFormulario::habilitacao_data() {
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QString>("esperado");  // 1 on, 0 off, . unchanged
    QTest::newRow("Novo") << "novo"
                          << "110000";
    QTest::newRow("Abrir, uma gramatica") << "abrir"
                                          << "111110";
    QTest::newRow("Abrir, o arquivo Estruturas") << "abrir Estruturas"
                                                 << "000000";
    QTest::newRow("Abrir, dialogo cancelado") << "abrir cancelado"
                                              << "......";
    QTest::newRow("Salvar") << "salvar"
                            << "..111.";
    QTest::newRow("Salvar como, confirmado") << "salvar como"
                                             << "..111.";
    QTest::newRow("Salvar como, cancelado") << "salvar como cancelado"
                                            << "..111.";
    QTest::newRow("Reduzir em LFG") << "reduzir LFG"
                                    << "....11";
    QTest::newRow("Reduzir em GPSG") << "reduzir GPSG"
                                     << "....1.";
    QTest::newRow("Exibir") << "exibir"
                            << "00....";
    QTest::newRow("o usuario edita o painel esquerdo") << "editar"
                                                       << "11....";
    QTest::newRow("Opcoes completa") << "opcoes"
                                     << ".....0";
}

// Each row runs twice, from everything on and from everything off, so an unchanged item is
// seen to keep either state.
void TesteFormulario::habilitacao() {
    QFETCH(QString, evento);
    QFETCH(QString, esperado);
    for (bool antes : {true, false}) {
        Ambiente a;
        a.preparaSaidas();
        poeHabilitacao(*a.f, antes);
        dispara(a, evento);
        // Whatever the panes do later (the highlighter's pass included) changes nothing.
        QTest::qWait(20);
        QString previsto = esperado;
        previsto.replace(QLatin1Char('.'), antes ? QLatin1Char('1') : QLatin1Char('0'));
        QCOMPARE(itens(*a.f), previsto);
        QVERIFY(a.janela.erros.empty());
    }
}

void TesteFormulario::estado_data() {
    QTest::addColumn<QString>("evento");
    // Label1, Label2, Memo1, Memo2, arquivo, nomearq, reducao; "·" unchanged. $X stands for
    // the text of file X, @X for its full path.
    QTest::addColumn<QStringList>("esperado");
    const QString u = QStringLiteral("·");
    QTest::newRow("Novo") << "novo" << QStringList{"DCG", "", "", "", "novo", u, u};
    QTest::newRow("Abrir, confirmado")
        << "abrir" << QStringList{"DCG", "", "$outra.pl", "", "@outra.pl", "outra.pl", u};
    QTest::newRow("Abrir, Estruturas")
        << "abrir Estruturas"
        << QStringList{"ESTRUTURAS", "", "$Estruturas", "", "@Estruturas", "Estruturas", u};
    QTest::newRow("Abrir, cancelado") << "abrir cancelado" << QStringList{u, u, u, u, u, u, u};
    QTest::newRow("Salvar como, confirmado")
        << "salvar como" << QStringList{u, u, u, u, "@copia.pl", u, u};
    QTest::newRow("Reduzir em LFG") << "reduzir LFG" << QStringList{u, u, u, u, u, u, "LFG"};
    QTest::newRow("Reduzir em GPSG") << "reduzir GPSG" << QStringList{u, u, u, u, u, u, "GPSG"};
    QTest::newRow("Exibir depois de LFG") << "exibir" << QStringList{u, "LFG", u, "$LFG", u, u, u};
    QTest::newRow("Exibir sem reducao desde o inicio")
        << "exibir sem reducao" << QStringList{u, "GPSG", u, "$GPSG", u, u, ""};
}

void TesteFormulario::estado() {
    QFETCH(QString, evento);
    QFETCH(QStringList, esperado);
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    f.Label1->setText(QStringLiteral("rotulo1"));
    f.Label2->setText(QStringLiteral("rotulo2"));
    f.Memo1->setPlainText(QStringLiteral("texto1"));
    f.Memo2->setPlainText(QStringLiteral("texto2"));
    f.nomearq = QStringLiteral("nome0");
    const QStringList antes = {"rotulo1", "rotulo2", "texto1", "texto2",
                               f.arquivo, "nome0",   f.reducao};
    dispara(a, evento);
    const QStringList agora = {f.Label1->text(),
                               f.Label2->text(),
                               f.Memo1->toPlainText(),
                               f.Memo2->toPlainText(),
                               f.arquivo,
                               f.nomearq,
                               f.reducao};
    for (int c = 0; c < 7; ++c) {
        QString previsto = esperado[c];
        if (previsto == QStringLiteral("·"))
            previsto = antes[c];
        else if (previsto.startsWith('$'))
            previsto = texto(le(a.caminho(previsto.mid(1))));
        else if (previsto.startsWith('@'))
            previsto = a.caminho(previsto.mid(1));
        QCOMPARE(agora[c], previsto);
    }
    QVERIFY(a.janela.erros.empty());
}

void TesteFormulario::extrainome_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("caminho com barras invertidas") << "C:\\gramaticas\\Estruturas"
                                                   << "Estruturas";
    QTest::newRow("novo") << "novo"
                          << "novo";
    QTest::newRow("termina em barra invertida") << "C:\\gramaticas\\"
                                                << "";
    QTest::newRow("caminho com barras") << "/home/ana/gramaticas/Estruturas"
                                        << "Estruturas";
    QTest::newRow("termina em barra") << "/home/ana/"
                                      << "";
    QTest::newRow("dois-pontos nao separa") << "C:novo"
                                            << "C:novo";
    QTest::newRow("barras misturadas") << "/a\\b/c.pl"
                                       << "c.pl";
}

void TesteFormulario::extrainome() {
    QFETCH(QString, arquivo);
    QFETCH(QString, nome);
    Ambiente a;
    a.f->arquivo = arquivo;
    a.f->extrainome();
    QCOMPARE(a.f->nomearq, nome);
}

void TesteFormulario::estruturasSoPeloNomeExato_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("estruturas");
    QTest::newRow("Estruturas") << "Estruturas" << true;
    QTest::newRow("estruturas") << "estruturas" << false;
    QTest::newRow("ESTRUTURAS") << "ESTRUTURAS" << false;
    QTest::newRow("Estruturas.txt") << "Estruturas.txt" << false;
}

void TesteFormulario::estruturasSoPeloNomeExato() {
    QFETCH(QString, nome);
    QFETCH(bool, estruturas);
    Ambiente a;
    grava(a.caminho(nome), menino);
    a.janela.aberturas.push_back(a.caminho(nome));
    a.f->Abrir1Click();
    QCOMPARE(a.f->Label1->text(),
             estruturas ? QStringLiteral("ESTRUTURAS") : QStringLiteral("DCG"));
    QCOMPARE(itens(*a.f), estruturas ? QStringLiteral("000000") : QStringLiteral("111110"));
}

// "&Abrir ..." of a file that does not exist: the error box, and the grammar keeps its file
// and the working folder its place.
void TesteFormulario::abrirArquivoInexistente() {
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    f.BitBtn2Click();
    f.Opes1->setEnabled(true);
    const QString habilitado = itens(f);
    const QString perdido = a.caminho("sumiu.pl");
    a.janela.aberturas.push_back(perdido);
    f.Abrir1Click();
    QCOMPARE(a.janela.erros.size(), size_t(1));
    QCOMPARE(a.janela.erros[0].arquivo, perdido);
    QCOMPARE(a.janela.erros[0].motivo, QStringLiteral("No such file or directory"));
    QCOMPARE(f.Label2->text(), QString());
    QCOMPARE(f.Memo2->toPlainText(), QString());
    QCOMPARE(f.arquivo, a.caminho("menino.pl"));
    QCOMPARE(QDir::currentPath(), QDir(a.pasta.path()).canonicalPath());
    QCOMPARE(f.Memo1->toPlainText(), texto(menino));
    QCOMPARE(f.nomearq, QStringLiteral("menino.pl"));
    QCOMPARE(f.Label1->text(), QStringLiteral("DCG"));
    QCOMPARE(itens(f), habilitado);
}

void TesteFormulario::salvarFalho_data() {
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("motivo");  // the system's own words, in the tests' C locale
    QTest::newRow("pasta que nao existe") << "nao/existe.pl"
                                          << "No such file or directory";
    QTest::newRow("disco cheio") << "cheio.pl"
                                 << "No space left on device";
    QTest::newRow("uma pasta") << "pasta.pl"
                               << "Is a directory";
}

void TesteFormulario::salvarFalho() {
    QFETCH(QString, destino);
    QFETCH(QString, motivo);
    Ambiente a;
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), a.caminho("cheio.pl")));
    QVERIFY(QDir(a.pasta.path()).mkdir(QStringLiteral("pasta.pl")));
    TFormulario& f = *a.f;
    f.Memo1->setPlainText(QString::fromUtf8(menino));
    f.arquivo = a.caminho(destino);
    f.N1Click();
    QCOMPARE(a.janela.erros.size(), size_t(1));
    QCOMPARE(a.janela.erros[0].arquivo, a.caminho(destino));
    QCOMPARE(a.janela.erros[0].motivo, motivo);
    QCOMPARE(itens(f), QStringLiteral("110000"));
    // The link stays a link to the device; nothing was renamed over either.
    QFileInfo link(a.caminho("cheio.pl"));
    QVERIFY(link.isSymLink());
    QCOMPARE(link.symLinkTarget(), QStringLiteral("/dev/full"));
    QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
    QCOMPARE(QDir(a.pasta.path()).entryList(QDir::Files | QDir::System).size(), 3);
}

// A failed "Salvar c&omo ..." keeps the grammar's name and the working folder: the next
// "&Salvar" writes the grammar's own file.
void TesteFormulario::salvarComoFalhoGuardaArquivo() {
    for (const char* destino : {"nao/existe.pl", "sub/pasta.pl"}) {
        Ambiente a;
        QVERIFY(QDir(a.pasta.path()).mkpath(QStringLiteral("sub/pasta.pl")));
        TFormulario& f = *a.f;
        a.abreArquivo(QStringLiteral("menino.pl"));
        f.Memo1->appendPlainText(QStringLiteral("n --> [gato]."));
        a.janela.salvamentos.push_back(a.caminho(destino));
        f.Salvar1Click();
        QCOMPARE(a.janela.erros.size(), size_t(1));
        QCOMPARE(f.arquivo, a.caminho("menino.pl"));
        QCOMPARE(QDir::currentPath(), QDir(a.pasta.path()).canonicalPath());
        f.N1Click();
        QVERIFY(le(a.caminho("menino.pl")).endsWith("n --> [gato]."));
    }
}

// A write that fails half-way (the file size limit stands in for a full disk) leaves the
// grammar file as it was, and no temporary file behind.
void TesteFormulario::salvarGuardaArquivoAnteriorNumaFalhaDeEscrita() {
    Ambiente a;
    TFormulario& f = *a.f;
    const QString alvo = a.caminho("menino.pl");
    a.janela.aberturas.push_back(alvo);
    f.Abrir1Click();
    f.Memo1->setPlainText(QString(200000, QLatin1Char('a')));

    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limite);
    f.N1Click();
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);

    QCOMPARE(a.janela.erros.size(), size_t(1));
    QCOMPARE(le(alvo), menino);
    QCOMPARE(QDir(a.pasta.path()).entryList(QDir::Files).size(), 2);
}

// A reduction whose grammar cannot be opened: reducao and the enabling are done, nothing else.
void TesteFormulario::reducaoSemArquivo() {
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    const QByteArray lfg = le(a.caminho("LFG"));
    const QByteArray estruturas = le(a.caminho("Estruturas"));
    const int32_t regras = f.gramatica.nregras;
    QVERIFY(regras > 1);
    f.arquivo = a.caminho("sumiu.pl");
    poeHabilitacao(f, false);
    f.reducao.clear();
    f.BitBtn1Click();
    QCOMPARE(a.janela.erros.size(), size_t(1));
    QCOMPARE(a.janela.erros[0].arquivo, a.caminho("sumiu.pl"));
    QCOMPARE(f.reducao, QStringLiteral("LFG"));
    QCOMPARE(itens(f), QStringLiteral("000011"));
    QCOMPARE(f.gramatica.nregras, regras);
    QCOMPARE(le(a.caminho("LFG")), lfg);
    QCOMPARE(le(a.caminho("Estruturas")), estruturas);
    QVERIFY(a.dialogos.chamadas.empty());

    poeHabilitacao(f, false);
    f.BitBtn4Click();
    QCOMPARE(a.janela.erros.size(), size_t(2));
    QCOMPARE(f.reducao, QStringLiteral("GPSG"));
    QCOMPARE(itens(f), QStringLiteral("000010"));
}

// The grammar path names a folder: it opens, and the first read fails; nothing is written.
void TesteFormulario::reducaoComLeituraFalha() {
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    const QByteArray lfg = le(a.caminho("LFG"));
    QVERIFY(QDir(a.pasta.path()).mkdir(QStringLiteral("pasta.pl")));
    f.arquivo = a.caminho("pasta.pl");
    f.BitBtn1Click();
    QCOMPARE(a.janela.erros.size(), size_t(1));
    QCOMPARE(a.janela.erros[0].arquivo, a.caminho("pasta.pl"));
    QCOMPARE(a.janela.erros[0].motivo, QStringLiteral("Is a directory"));
    QCOMPARE(le(a.caminho("LFG")), lfg);
    QCOMPARE(f.reducao, QStringLiteral("LFG"));
}

// "&Exibir" before any reduction loads "GPSG"; without one, the error box, and saving stays
// off until the pane is edited.
void TesteFormulario::exibirSemSaida() {
    Ambiente a;
    TFormulario& f = *a.f;
    a.janela.aberturas.push_back(a.caminho("menino.pl"));
    f.Abrir1Click();
    f.Memo2->setPlainText(QStringLiteral("antes"));
    f.Label2->setText(QStringLiteral("rotulo"));
    f.BitBtn2Click();
    QCOMPARE(a.janela.erros.size(), size_t(1));
    QCOMPARE(a.janela.erros[0].arquivo, QStringLiteral("GPSG"));
    QCOMPARE(f.Memo2->toPlainText(), QStringLiteral("antes"));
    QCOMPARE(f.Label2->text(), QStringLiteral("rotulo"));
    QCOMPARE(itens(f), QStringLiteral("001110"));
    QTest::keyClicks(f.Memo1, QStringLiteral(" "));
    QCOMPARE(itens(f), QStringLiteral("111110"));

    grava(a.caminho("GPSG"), "REGRAS ID:\n");
    f.BitBtn2Click();
    QCOMPARE(f.Label2->text(), QStringLiteral("GPSG"));
    QCOMPARE(f.Memo2->toPlainText(), QStringLiteral("REGRAS ID:\n"));
}

// Right after start "&Salvar" is available and asks for a name, as "Salvar c&omo ..." does:
// "novo" is a placeholder, never a file written over whatever has that name.
void TesteFormulario::salvarLogoAposInicio() {
    Ambiente a;
    TFormulario& f = *a.f;
    grava(a.caminho("novo"), outra);
    QVERIFY(f.N1->isEnabled());
    f.N1Click();
    QCOMPARE(a.janela.salvaChamadas, 1);
    QCOMPARE(le(a.caminho("novo")), outra);
    QCOMPARE(itens(f), QStringLiteral("111110"));
    a.janela.salvamentos.push_back(a.caminho("vazia.pl"));
    f.N1Click();
    QCOMPARE(le(a.caminho("vazia.pl")), QByteArray());
    QCOMPARE(f.arquivo, a.caminho("vazia.pl"));
    f.BitBtn1Click();
    QVERIFY(a.janela.erros.empty());
    QVERIFY(QFileInfo::exists(a.caminho("LFG")));
    // Once named, "&Salvar" writes without asking.
    f.N1Click();
    QCOMPARE(a.janela.salvaChamadas, 2);
}

void TesteFormulario::reducaoSobreviveNovoEAbrir() {
    Ambiente a;
    TFormulario& f = *a.f;
    a.janela.aberturas.push_back(a.caminho("menino.pl"));
    f.Abrir1Click();
    f.BitBtn1Click();
    const QByteArray lfg = le(a.caminho("LFG"));
    f.Novo1Click();
    QCOMPARE(f.reducao, QStringLiteral("LFG"));
    a.janela.aberturas.push_back(a.caminho("outra.pl"));
    f.Abrir1Click();
    f.BitBtn2Click();
    QCOMPARE(f.Label2->text(), QStringLiteral("LFG"));
    QCOMPARE(f.Memo2->toPlainText(), texto(lfg));
    QVERIFY(f.Memo2->toPlainText().contains(QStringLiteral("\nLÉXICO:\n")));
}

void TesteFormulario::lfgDepoisGpsg() {
    Ambiente a;
    TFormulario& f = *a.f;
    a.janela.aberturas.push_back(a.caminho("menino.pl"));
    f.Abrir1Click();
    f.BitBtn1Click();
    f.BitBtn4Click();
    QVERIFY(f.Opes1->isEnabled());
    f.BitBtn2Click();
    QCOMPARE(f.Label2->text(), QStringLiteral("GPSG"));
    QCOMPARE(f.Memo2->toPlainText(), texto(le(a.caminho("GPSG"))));
}

// A grammar never saved has no file to reduce: each reduction asks its name first, and
// cancelled reads and writes nothing, whatever file is named "novo" in the folder.
void TesteFormulario::salvarComoCanceladoDepoisDeNovo() {
    Ambiente a;
    TFormulario& f = *a.f;
    f.Novo1Click();
    f.Salvar1Click();
    QCOMPARE(itens(f), QStringLiteral("111110"));
    grava(a.caminho("novo"), outra);
    const int32_t vazia = f.gramatica.nregras;
    for (const auto reduz : {&TFormulario::BitBtn1Click, &TFormulario::BitBtn4Click}) {
        const int pedidos = a.janela.salvaChamadas;
        (f.*reduz)();
        QCOMPARE(a.janela.salvaChamadas, pedidos + 1);
        QVERIFY(a.janela.erros.empty());
        QCOMPARE(f.gramatica.nregras, vazia);
        QCOMPARE(QDir(a.pasta.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("menino.pl"), QStringLiteral("novo"),
                              QStringLiteral("outra.pl")}));
    }
    // Named, the grammar written is the one reduced.
    f.Memo1->setPlainText(QStringLiteral("s --> a.\na --> [y].\n"));
    a.janela.salvamentos.push_back(a.caminho("nomeada.pl"));
    f.BitBtn1Click();
    QCOMPARE(f.arquivo, a.caminho("nomeada.pl"));
    QCOMPARE(f.gramatica.regras[1][1], std::string("s"));
    QVERIFY(a.janela.erros.empty());
}

void TesteFormulario::salvarDepoisDeAbrirFalho() {
    Ambiente a;
    TFormulario& f = *a.f;
    a.janela.aberturas.push_back(a.caminho("menino.pl"));
    f.Abrir1Click();
    a.janela.aberturas.push_back(a.caminho("nova.pl"));
    f.Abrir1Click();
    QCOMPARE(f.arquivo, a.caminho("menino.pl"));
    f.Memo1->appendPlainText(QStringLiteral("n --> [gato]."));
    f.N1Click();
    QVERIFY(!QFileInfo::exists(a.caminho("nova.pl")));
    QVERIFY(le(a.caminho("menino.pl")).endsWith("n --> [gato]."));
}

void TesteFormulario::falhaDaGramaticaGravaSaidaSemEstruturas() {
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    const QByteArray estruturas = le(a.caminho("Estruturas"));
    QFile::remove(a.caminho("LFG"));
    grava(a.caminho("ruim.pl"), "a --> b, c.\nd --> e f.\n");
    a.janela.aberturas.push_back(a.caminho("ruim.pl"));
    f.Abrir1Click();
    f.BitBtn1Click();
    QCOMPARE(a.dialogos.textosFalhas(), std::vector<std::string>{"Gram\xE1tica mal especificada."});
    QVERIFY(QFileInfo::exists(a.caminho("LFG")));
    QCOMPARE(le(a.caminho("Estruturas")), estruturas);
}

void TesteFormulario::reducaoNaoAtualizaPainel() {
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    f.BitBtn2Click();
    const QString mostrado = f.Memo2->toPlainText();
    f.BitBtn4Click();
    QCOMPARE(f.Memo2->toPlainText(), mostrado);
    QCOMPARE(f.Label2->text(), QStringLiteral("LFG"));
}

// The store is reset at start, so "&Opções" before any reading works on an empty grammar.
void TesteFormulario::opcoesAntesDeQualquerLeitura() {
    Ambiente a;
    TFormulario& f = *a.f;
    f.arquivo = a.caminho("sumiu.pl");
    f.BitBtn1Click();
    QCOMPARE(a.janela.erros.size(), size_t(1));
    QVERIFY(f.Opes1->isEnabled());
    f.Opes1Click();
    QVERIFY(a.dialogos.chamadas.empty());
    QVERIFY(!f.Opes1->isEnabled());
    QCOMPARE(le(a.caminho("LFG")), QByteArray("REGRAS:\n\n\nL\xC9XICO:\n"));
    QVERIFY(QFileInfo::exists(a.caminho("Estruturas")));
}

// A write error of "&Opções" shows the error box and leaves the item enabled, the names it
// stored kept.
void TesteFormulario::opcoesComFalhaDeEscrita() {
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    QVERIFY(QFile::remove(a.caminho("Estruturas")));
    QVERIFY(QDir(a.pasta.path()).mkdir(QStringLiteral("Estruturas")));
    a.dialogos.respostas = {"sujeito", "predicado"};
    f.Opes1Click();
    QCOMPARE(a.janela.erros.size(), size_t(1));
    QCOMPARE(a.janela.erros[0].arquivo, QStringLiteral("Estruturas"));
    QVERIFY(f.Opes1->isEnabled());
    QCOMPARE(f.gramatica.esquemas[1][2], std::string("sujeito"));
}

void TesteFormulario::fecharPerguntaOuNao() {
    Ambiente a;
    TFormulario& f = *a.f;
    // Cancel leaves everything as it was, from each of the three ways.
    f.Sair1->trigger();
    f.Fechar1->trigger();
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    QCOMPARE(a.janela.perguntas.size(), size_t(3));
    for (const QString& p : a.janela.perguntas)
        QCOMPARE(p, QStringLiteral("O programa será finalizado."));
    QVERIFY(f.isVisible());
    a.janela.confirmacoes.push_back(true);
    f.Fechar1->trigger();
    QVERIFY(!f.isVisible());

    // The title bar's close asks nothing.
    Ambiente b;
    b.f->close();
    QVERIFY(!b.f->isVisible());
    QVERIFY(b.janela.perguntas.empty());
}

void TesteFormulario::desabilitadoIgnoraCliqueEAtalho() {
    Ambiente a;
    TFormulario& f = *a.f;
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QTest::keyClick(&f, Qt::Key_L, Qt::AltModifier);
    QTest::qWait(300);
    QCOMPARE(f.reducao, QString());
    f.Opes1->trigger();
    QVERIFY(!QFileInfo::exists(a.caminho("LFG")));
    f.N1->setEnabled(false);
    a.janela.salvamentos.push_back(a.caminho("g.pl"));
    QTest::keyClick(f.Memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(a.janela.salvaChamadas, 0);
    f.N1->setEnabled(true);
    QTest::keyClick(f.Memo1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo::exists(a.caminho("g.pl")));
}

void TesteFormulario::pastaDeTrabalhoSegueOsDialogos() {
    Ambiente a;
    TFormulario& f = *a.f;
    QDir(a.pasta.path()).mkdir(QStringLiteral("g"));
    QDir(a.pasta.path()).mkdir(QStringLiteral("s"));
    grava(a.caminho("g/um.pl"), outra);
    a.janela.aberturas.push_back(a.caminho("g/um.pl"));
    f.Abrir1Click();
    QCOMPARE(QDir::currentPath(), a.caminho("g"));
    f.BitBtn1Click();
    QVERIFY(QFileInfo::exists(a.caminho("g/LFG")));
    QVERIFY(QFileInfo::exists(a.caminho("g/Estruturas")));
    a.janela.salvamentos.push_back(a.caminho("s/dois.pl"));
    f.Salvar1Click();
    QCOMPARE(QDir::currentPath(), a.caminho("s"));
    // A cancelled dialog moves nothing.
    f.Salvar1Click();
    a.janela.aberturas.push_back(std::nullopt);
    f.Abrir1Click();
    QCOMPARE(QDir::currentPath(), a.caminho("s"));
}

void TesteFormulario::codificacoes_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("acrescimo");
    QTest::addColumn<QByteArray>("salvo");
    QTest::newRow("UTF-8 fica UTF-8")
        << QByteArray("n --> [ca\xC3\xA7\xC3\xA3o].\n") << QStringLiteral("n --> [cação].\n")
        << QString() << QByteArray("n --> [ca\xC3\xA7\xC3\xA3o].\r\n");
    QTest::newRow("Windows-1252 fica Windows-1252")
        << QByteArray("n --> [ca\xE7\xE3o].\r\nv --> [\x80].")
        << QStringLiteral("n --> [cação].\nv --> [€].") << QString()
        << QByteArray("n --> [ca\xE7\xE3o].\r\nv --> [\x80].");
    QTest::newRow("CR sozinho termina linha")
        << QByteArray("a --> b.\rb --> [c].") << QStringLiteral("a --> b.\nb --> [c].") << QString()
        << QByteArray("a --> b.\r\nb --> [c].");
    QTest::newRow("espaco sem quebra se mantem") << QByteArray(
                                                        "n --> [a\xA0"
                                                        "b].")
                                                 << QStringLiteral("n --> [a\u00A0b].") << QString()
                                                 << QByteArray(
                                                        "n --> [a\xA0"
                                                        "b].");
    QTest::newRow("caractere fora do Windows-1252 passa a UTF-8")
        << QByteArray("n --> [\xE7].") << QStringLiteral("n --> [ç].") << QStringLiteral("ŋ")
        << QByteArray("n --> [\xC3\xA7].\xC5\x8B");
}

void TesteFormulario::codificacoes() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, mostrado);
    QFETCH(QString, acrescimo);
    QFETCH(QByteArray, salvo);
    Ambiente a;
    TFormulario& f = *a.f;
    grava(a.caminho("g.pl"), arquivo);
    a.janela.aberturas.push_back(a.caminho("g.pl"));
    f.Abrir1Click();
    QCOMPARE(bruto(f.Memo1), mostrado);
    const QString aviso = QStringLiteral(
        "g.pl tem caracteres que o Windows-1252 não representa e será salvo em UTF-8.");
    if (!acrescimo.isEmpty()) {
        f.Memo1->moveCursor(QTextCursor::End);
        f.Memo1->insertPlainText(acrescimo);
        // Said before saving; Cancelar writes nothing.
        f.N1Click();
        QCOMPARE(le(a.caminho("g.pl")), arquivo);
        QCOMPARE(a.janela.perguntas, std::vector<QString>{aviso});
        a.janela.confirmacoes.push_back(true);
    }
    f.N1Click();
    QCOMPARE(le(a.caminho("g.pl")), salvo);
    // Once in UTF-8 it is not said again.
    f.N1Click();
    QCOMPARE(a.janela.perguntas.size(), acrescimo.isEmpty() ? size_t(0) : size_t(2));

    // A new grammar is saved as UTF-8.
    f.Novo1Click();
    f.Memo1->setPlainText(QStringLiteral("é"));
    a.janela.salvamentos.push_back(a.caminho("nova.pl"));
    f.N1Click();
    QCOMPARE(le(a.caminho("nova.pl")), QByteArray("\xC3\xA9"));
}

void TesteFormulario::cursorNaFalha_data() {
    QTest::addColumn<QByteArray>("gramatica");
    QTest::addColumn<bool>("editado");
    QTest::addColumn<QChar>("naFalha");
    // A word stops at an accented letter; a rule wants "," or "." after a daughter.
    QTest::newRow("UTF-8") << QByteArray("det --> [o].\nn --> [a\xC3\xA7\xC3\xA3o].\n") << false
                           << QChar(0xE7);
    QTest::newRow("Windows-1252 com CR LF")
        << QByteArray("det --> [o].\r\nn --> [a\xE7\xE3o].\r\n") << false << QChar(0xE7);
    QTest::newRow("sem ponto, terceira linha")
        << QByteArray("det --> [o].\r\n\r\ns --> a b.\r\n") << false << QChar('b');
    QTest::newRow("painel editado")
        << QByteArray("det --> [o].\nn --> [a] x.\n") << true << QChar();
}

void TesteFormulario::cursorNaFalha() {
    QFETCH(QByteArray, gramatica);
    QFETCH(bool, editado);
    QFETCH(QChar, naFalha);
    Ambiente a;
    TFormulario& f = *a.f;
    grava(a.caminho("g.pl"), gramatica);
    a.janela.aberturas.push_back(a.caminho("g.pl"));
    f.Abrir1Click();
    if (editado) {
        f.Memo1->moveCursor(QTextCursor::Start);
        QTest::keyClicks(f.Memo1, QStringLiteral(" "));
        // The reduction reads the saved file.
        a.janela.respostas.push_back(Resposta::nao);
    }
    const int antes = f.Memo1->textCursor().position();
    f.BitBtn1Click();
    QVERIFY(!a.dialogos.textosFalhas().empty());
    if (editado) {
        QCOMPARE(f.Memo1->textCursor().position(), antes);
        QVERIFY(linhasMarcadas(f.Memo1).isEmpty());
        return;
    }
    // Where the byte offset falls in the text as the pane holds it.
    long long deslocamento = a.dialogos.chamadas.back().onde.deslocamento;
    QByteArray antesDaFalha = gramatica.left(deslocamento);
    QString decodificado = texto(antesDaFalha);
    decodificado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(f.Memo1->textCursor().position(), int(decodificado.size()));
    QCOMPARE(f.Memo1->document()->characterAt(f.Memo1->textCursor().position()), naFalha);

    // The fault's line is marked, whole, and stays so through the highlighter's passes until
    // the text is edited.
    QTest::qWait(20);
    QCOMPARE(linhasMarcadas(f.Memo1).size(), 1);
    const QTextEdit::ExtraSelection marca = linhasMarcadas(f.Memo1).first();
    QVERIFY(marca.format.hasProperty(QTextFormat::BackgroundBrush));
    const QString linhas = f.Memo1->toPlainText();
    const qsizetype inicio = linhas.lastIndexOf('\n', decodificado.size() - 1) + 1;
    const qsizetype fim = linhas.indexOf('\n', decodificado.size());
    QCOMPARE(marca.cursor.selectionStart(), int(inicio));
    QCOMPARE(marca.cursor.selectionEnd(), int(fim < 0 ? linhas.size() : fim));
    QTest::keyClicks(f.Memo1, QStringLiteral(" "));
    QVERIFY(linhasMarcadas(f.Memo1).isEmpty());
}

// Shift+Enter starts a line inside the pane's paragraph; the saved file ends a line there too,
// and the caret finds the fault by the file's lines.
void TesteFormulario::cursorNaFalhaDepoisDeQuebraSuave() {
    Ambiente a;
    TFormulario& f = *a.f;
    f.Memo1->setFocus();
    QTest::keyClicks(f.Memo1, QStringLiteral("det --> [o]."));
    QTest::keyClick(f.Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(f.Memo1, QStringLiteral("s --> a b."));
    a.janela.salvamentos.push_back(a.caminho("g.pl"));
    f.N1Click();
    QCOMPARE(le(a.caminho("g.pl")), QByteArray("det --> [o].\r\ns --> a b."));
    f.Memo1->moveCursor(QTextCursor::Start);
    f.BitBtn1Click();
    QCOMPARE(a.dialogos.textosFalhas(), std::vector<std::string>{"Gram\xE1tica mal especificada."});
    QCOMPARE(f.Memo1->document()->characterAt(f.Memo1->textCursor().position()), QChar('b'));
}

void TesteFormulario::realceDCG() {
    Ambiente a;
    TFormulario& f = *a.f;
    f.Memo1->setPlainText(QStringLiteral("sn(N) --> det(N),\n  n(N).\nn(sing) --> [menino]."));
    QTest::qWait(0);
    auto cor = [&](int bloco, int coluna) {
        QTextBlock b = f.Memo1->document()->findBlockByNumber(bloco);
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (coluna >= r.start && coluna < r.start + r.length)
                return r.format.foreground().color();
        return QColor();
    };
    const QColor cabeca = QColor(0, 0, 128), seta = QColor(128, 0, 0),
                 variavel = QColor(128, 0, 128), palavra = QColor(0, 128, 0),
                 ponto = QColor(255, 0, 0);
    QCOMPARE(cor(0, 0), cabeca);     // sn
    QCOMPARE(cor(0, 3), variavel);   // N
    QCOMPARE(cor(0, 6), seta);       // -->
    QCOMPARE(cor(0, 10), QColor());  // det: a daughter
    QCOMPARE(cor(1, 2), QColor());   // n on the continued line is still a daughter
    QCOMPARE(cor(1, 6), ponto);
    QCOMPARE(cor(2, 0), cabeca);    // the next rule's head
    QCOMPARE(cor(2, 13), palavra);  // [menino]

    // Comments, which no rule reads, and the rule after them.
    f.Memo1->setPlainText(
        QStringLiteral("% nota. s --> a\ns --> /* um\n. b */ a. % fim\na --> [x]."));
    QTest::qWait(0);
    const QColor comentario(128, 128, 128);
    QCOMPARE(cor(0, 0), comentario);
    QCOMPARE(cor(0, 8), comentario);  // s, inside the comment
    QCOMPARE(cor(1, 0), cabeca);
    QCOMPARE(cor(1, 6), comentario);  // /*
    QCOMPARE(cor(2, 0), comentario);  // the "." inside it
    QCOMPARE(cor(2, 8), ponto);
    QCOMPARE(cor(2, 10), comentario);  // % fim
    QCOMPARE(cor(3, 0), cabeca);
}

void TesteFormulario::arquivoPesado_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("aviso");  // empty when none
    QTest::addColumn<bool>("quebraEmQualquerPonto");
    const QByteArray regra = "n --> [menino]. ";
    auto repete = [](const QByteArray& unidade, qsizetype tamanho) {
        QByteArray r;
        while (r.size() < tamanho) r += unidade;
        r.truncate(tamanho);
        return r;
    };
    const QString linhaLonga = QStringLiteral(
        "g.pl tem uma linha de mais de 32768 caracteres: o painel mostra o arquivo sem realce da "
        "sintaxe e quebra as linhas em qualquer ponto, para continuar respondendo.");
    QTest::newRow("linha no limite") << repete(regra, 32768) + "\n" << QString() << false;
    QTest::newRow("linha um caractere alem do limite")
        << "a --> [b].\n" + repete(regra, 32769) << linhaLonga << true;
    QTest::newRow("linha sem ponto de quebra") << repete("x", 40000) << linhaLonga << true;
    QTest::newRow("texto grande de linhas curtas")
        << repete("n --> [menino].\n", 4 * 1024 * 1024 + 1)
        << QStringLiteral(
               "g.pl é grande demais para o realce da sintaxe: o painel mostra o "
               "arquivo sem ele, para continuar respondendo.")
        << false;
}

// A file the pane could not lay out and colour at typing speed opens plain, saying so, and is
// still edited and saved byte for byte; the next grammar gets the colours back.
void TesteFormulario::arquivoPesado() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, aviso);
    QFETCH(bool, quebraEmQualquerPonto);
    Ambiente a;
    TFormulario& f = *a.f;
    grava(a.caminho("g.pl"), conteudo);
    a.janela.aberturas.push_back(a.caminho("g.pl"));
    f.Abrir1Click();
    QCOMPARE(a.janela.avisos, aviso.isEmpty() ? std::vector<QString>{} : std::vector{aviso});
    QCOMPARE(f.realce->document() == nullptr, !aviso.isEmpty());
    QCOMPARE(f.Memo1->wordWrapMode(),
             quebraEmQualquerPonto ? QTextOption::WrapAnywhere : QTextOption::WordWrap);
    f.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.Memo1, QStringLiteral("."));
    f.N1Click();
    QByteArray esperado = conteudo + ".";
    esperado.replace("\n", "\r\n");
    QCOMPARE(le(a.caminho("g.pl")), esperado);

    f.Novo1Click();
    QVERIFY(f.realce->document() == f.Memo1->document());
    QCOMPARE(f.Memo1->wordWrapMode(), QTextOption::WordWrap);
}

void TesteFormulario::reducaoNaoEscreveSobreAGramatica_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("evento");
    QTest::newRow("gramatica salva como LFG, Reduzir em LFG") << "LFG"
                                                              << "reduzir LFG";
    QTest::newRow("gramatica salva como GPSG, Reduzir em GPSG") << "GPSG"
                                                                << "reduzir GPSG";
    QTest::newRow("gramatica salva como LFG depois da reducao, Opcoes") << "LFG"
                                                                        << "opcoes";
}

// The outputs land in the working directory, which is the grammar's folder: a grammar saved
// under an output's name would be overwritten by its own reduction. The command says so once and
// writes nothing; the grammar keeps its bytes.
void TesteFormulario::reducaoNaoEscreveSobreAGramatica() {
    QFETCH(QString, nome);
    QFETCH(QString, evento);
    Ambiente a;
    a.preparaSaidas();
    TFormulario& f = *a.f;
    a.janela.salvamentos.push_back(a.caminho(nome));
    f.Salvar1Click();
    const QByteArray gramatica = le(a.caminho(nome));
    QCOMPARE(gramatica, QByteArray(menino).replace("\n", "\r\n"));  // saved with CR LF
    const QByteArray estruturas = le(a.caminho("Estruturas"));
    a.dialogos.respostas = {"suj"};
    dispara(a, evento);
    QCOMPARE(a.dialogos.chamadas.size(), size_t(1));
    QCOMPARE(a.dialogos.chamadas[0].tipo, DialogosRoteiro::Chamada::mensagem);
    // "A redução escreveria "NOME" sobre a própria gramática. Nada foi escrito."
    QCOMPARE(QString::fromStdString(paraUtf8(a.dialogos.chamadas[0].texto)),
             QStringLiteral("A redução escreveria \"%1\" sobre a própria gramática. "
                            "Nada foi escrito.")
                 .arg(nome));
    QCOMPARE(le(a.caminho(nome)), gramatica);
    QCOMPARE(le(a.caminho("Estruturas")), estruturas);
}

QTEST_MAIN(TesteFormulario)
#include "formulario_test.moc"
