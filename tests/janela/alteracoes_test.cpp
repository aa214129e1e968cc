// The window never loses the user's edits: the questions before a command would drop them, the
// edited mark in the title, and saving a grammar that has no name yet.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWindow>

#include "apoio/roteiro.h"
#include "apoio_janela.h"
#include "window/formulario.h"
#include "window/janela.h"

namespace {

// Drives a shown window in a temporary folder through the commands that could drop edited text,
// then checks the questions asked, the bytes on disk and the pane. Each test builds an Editado,
// whose dialogs take their answers from queues, so any answer other than the default is queued
// before the command that needs it. The table-driven tests share two helpers: executa runs a
// command by its name and cumpriu tells whether it took effect. Other tests change or delete the
// open file from outside and wait for the window to react.
const QByteArray menino = "s --> sn, sv.\r\nsn --> [o].\r\nsv --> [corre].\r\n";
const QByteArray outra = "a --> [x].\r\n";

// A window in a fresh working folder with menino.pl open, and the pane edited: one rule added
// at its end.
struct Editado : JanelaNaPasta {
    const QString acrescimo = QStringLiteral("sv --> [cai].");

    explicit Editado(bool editar = true)
        : JanelaNaPasta(
              {{QStringLiteral("menino.pl"), menino}, {QStringLiteral("outra.pl"), outra}}) {
        abreArquivo(QStringLiteral("menino.pl"));
        if (editar) {
            // menino ends with a line break, so the typed rule starts on a line of its own and the
            // saved bytes are simply menino plus the rule.
            f->Memo1->moveCursor(QTextCursor::End);
            f->Memo1->setFocus();
            QTest::keyClicks(f->Memo1, acrescimo);
        }
    }
    QByteArray editadoEmBytes() const { return menino + acrescimo.toUtf8(); }
};

// Runs a command that would replace the pane's text or end the program.
void executa(Editado& e, const QString& comando) {
    TFormulario& f = *e.f;
    if (comando == "novo") {
        f.Novo1->trigger();
    } else if (comando == "abrir") {
        e.janela.aberturas.push_back(e.caminho("outra.pl"));
        f.Abrir1->trigger();
    } else if (comando == "fechar no menu Arquivo") {
        e.janela.confirmacoes.push_back(true);
        f.Sair1->trigger();
    } else if (comando == "fechar na barra de menus") {
        e.janela.confirmacoes.push_back(true);
        f.Fechar1->trigger();
    } else if (comando == "botao Sair") {
        e.janela.confirmacoes.push_back(true);
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    } else if (comando == "barra de titulo") {
        // No yes is queued here: closing by the title bar is expected to go through without the
        // close question, which an empty queue would refuse.
        f.close();
    } else {
        // QFAIL records the failure and returns from this helper, not from the test that called
        // it.
        QFAIL(qPrintable("unknown command " + comando));
    }
}

// Whether the command ran to its end: the pane replaced, or the window closed.
bool cumpriu(Editado& e, const QString& comando) {
    // A hidden window counts as closed for the closing commands, since the fixture still owns the
    // form and its state can be read afterwards.
    TFormulario& f = *e.f;
    if (comando == "novo") return f.Memo1->toPlainText().isEmpty() && f.arquivo == "novo";
    if (comando == "abrir") return f.arquivo == e.caminho("outra.pl");
    return !f.isVisible();
}

}  // namespace

// QtTest runs the private slots in turn; a slot ending in _data fills the table for the slot of
// the same name without that ending, which then runs once per row.
class TesteAlteracoes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparaAplicacao(*qApp); }

    void perguntaAntesDePerder_data();
    void perguntaAntesDePerder();
    void semAlteracoesNadaPergunta_data();
    void semAlteracoesNadaPergunta();
    void simNumaGramaticaSemNome();
    void marcaNoTitulo();
    void reduzirComAlteracoes_data();
    void reduzirComAlteracoes();
    void mudadoPorOutroPrograma_data();
    void mudadoPorOutroPrograma();
    void salvarAquiNaoEhMudancaDeFora();
    void apagadoPorOutroPrograma();
};

// Crosses six commands with three answers into 18 rows, named for example "novo, Sim", so a
// failure tells which pair broke.
void TesteAlteracoes::perguntaAntesDePerder_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("resposta");
    const char* comandos[] = {
        "novo",       "abrir",          "fechar no menu Arquivo", "fechar na barra de menus",
        "botao Sair", "barra de titulo"};
    const std::pair<const char*, Resposta> respostas[] = {
        {"Sim", Resposta::sim}, {"Nao", Resposta::nao}, {"Cancelar", Resposta::cancela}};
    for (const char* c : comandos)
        for (auto [nome, r] : respostas)
            QTest::addRow("%s, %s", c, nome) << QString::fromLatin1(c) << int(r);
}

// Sim saves and goes on, Não goes on and leaves the file as it was, Cancelar leaves everything
// as it was, text and file included.
void TesteAlteracoes::perguntaAntesDePerder() {
    QFETCH(QString, comando);
    QFETCH(int, resposta);
    Editado e;
    TFormulario& f = *e.f;
    const QString editado = f.Memo1->toPlainText();
    e.janela.respostas.push_back(Resposta(resposta));
    executa(e, comando);
    // Comparing the whole list also proves that the question came exactly once.
    QCOMPARE(e.janela.questoes,
             std::vector<QString>{QStringLiteral("Salvar as alterações em menino.pl?")});
    // Only Sim may touch the file, which then holds the three rules of menino plus the typed one;
    // the other answers must leave the original bytes.
    QCOMPARE(le(e.caminho("menino.pl")),
             Resposta(resposta) == Resposta::sim ? e.editadoEmBytes() : menino);
    QCOMPARE(cumpriu(e, comando), Resposta(resposta) != Resposta::cancela);
    if (Resposta(resposta) == Resposta::cancela) {
        QCOMPARE(f.Memo1->toPlainText(), editado);
        QCOMPARE(f.arquivo, e.caminho("menino.pl"));
        QVERIFY(f.Memo1->document()->isModified());
        // Nor did the close question come up.
        QVERIFY(e.janela.perguntas.empty());
    }
}

void TesteAlteracoes::semAlteracoesNadaPergunta_data() {
    QTest::addColumn<QString>("comando");
    for (const char* c : {"novo", "abrir", "fechar no menu Arquivo", "barra de titulo"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// A window whose pane holds the file as saved behaves as it always did.
void TesteAlteracoes::semAlteracoesNadaPergunta() {
    QFETCH(QString, comando);
    Editado e(false);
    executa(e, comando);
    QVERIFY(e.janela.questoes.empty());
    QVERIFY(cumpriu(e, comando));
}

// Sim on a grammar never saved asks for its name; cancelling that dialog stops the command.
void TesteAlteracoes::simNumaGramaticaSemNome() {
    Editado e(false);
    TFormulario& f = *e.f;
    f.Novo1Click();
    QTest::keyClicks(f.Memo1, QStringLiteral("a --> [b]."));
    // One Sim for each of the two commands below, Novo1 and then Abrir1.
    e.janela.respostas = {Resposta::sim, Resposta::sim};
    e.janela.salvamentos.push_back(std::nullopt);
    f.Novo1->trigger();
    QCOMPARE(e.janela.questoes.back(), QStringLiteral("Salvar as alterações em novo?"));
    QCOMPARE(e.janela.salvaChamadas, 1);
    QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("a --> [b]."));
    QVERIFY(!QFileInfo::exists(e.caminho("novo")));

    // This time the save dialog gives a name, so the second Sim writes ab.pl first and the command
    // then goes on to open outra.pl.
    e.janela.salvamentos.push_back(e.caminho("ab.pl"));
    e.janela.aberturas.push_back(e.caminho("outra.pl"));
    f.Abrir1->trigger();
    QCOMPARE(le(e.caminho("ab.pl")), QByteArray("a --> [b]."));
    QCOMPARE(f.arquivo, e.caminho("outra.pl"));
}

// Follows the edited mark through an edit, a save, another edit and a discard. The title is read
// from the window handle, where Qt puts it as displayed, with any modified placeholder resolved.
void TesteAlteracoes::marcaNoTitulo() {
    Editado e;
    TFormulario& f = *e.f;
    QCOMPARE(f.windowHandle()->title(), QStringLiteral("Calvisto*"));
    f.N1Click();
    QCOMPARE(f.windowHandle()->title(), QStringLiteral("Calvisto"));
    QTest::keyClicks(f.Memo1, QStringLiteral(" "));
    QCOMPARE(f.windowHandle()->title(), QStringLiteral("Calvisto*"));
    // Without this answer the empty queue would give Cancelar, and the edit and its star would
    // stay.
    e.janela.respostas.push_back(Resposta::nao);
    f.Novo1Click();
    QCOMPARE(f.windowHandle()->title(), QStringLiteral("Calvisto"));
}

void TesteAlteracoes::reduzirComAlteracoes_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("reduzido");
    QTest::addColumn<bool>("comAcrescimo");  // the reduction read the edited text
    QTest::newRow("Sim salva e reduz") << int(Resposta::sim) << true << true;
    QTest::newRow("Nao reduz o arquivo salvo") << int(Resposta::nao) << true << false;
    QTest::newRow("Cancelar nada faz") << int(Resposta::cancela) << false << false;
}

void TesteAlteracoes::reduzirComAlteracoes() {
    QFETCH(int, resposta);
    QFETCH(bool, reduzido);
    QFETCH(bool, comAcrescimo);
    for (bool lfg : {true, false}) {
        Editado e;
        TFormulario& f = *e.f;
        e.janela.respostas.push_back(Resposta(resposta));
        if (lfg)
            f.BitBtn1->click();
        else
            f.BitBtn4->click();
        QCOMPARE(e.janela.questoes,
                 std::vector<QString>{QStringLiteral(
                     "O painel tem alterações não salvas. Salvar antes de reduzir?")});
        const QString saida = lfg ? QStringLiteral("LFG") : QStringLiteral("GPSG");
        QCOMPARE(QFileInfo::exists(e.caminho(saida)), reduzido);
        QCOMPARE(f.reducao, reduzido ? saida : QString());
        // Opes1 is expected to be enabled only by a finished LFG reduction, so after GPSG it must
        // be disabled even though an output exists.
        QCOMPARE(f.Opes1->isEnabled(), reduzido && lfg);
        // The text cai occurs only in the typed rule, so finding it in the output shows that the
        // reduction read the edited pane. After Cancelar there is no output to read.
        if (reduzido) QCOMPARE(le(e.caminho(saida)).contains("cai"), comAcrescimo);
        // Only Sim saves, so only there is the pane unmodified; after Nao the reduction must not
        // have cleared the flag.
        QCOMPARE(f.Memo1->document()->isModified(), !comAcrescimo);
    }
}

void TesteAlteracoes::mudadoPorOutroPrograma_data() {
    QTest::addColumn<bool>("editar");
    QTest::addColumn<bool>("recarregar");
    QTest::newRow("sem alteracoes, recarrega") << false << true;
    QTest::newRow("sem alteracoes, mantem o painel") << false << false;
    QTest::newRow("com alteracoes, recarrega") << true << true;
    QTest::newRow("com alteracoes, mantem o painel") << true << false;
}

// Another program rewrites the open grammar: the window says so and offers to reload; kept,
// the pane's text is never saved over the other version without a question.
void TesteAlteracoes::mudadoPorOutroPrograma() {
    QFETCH(bool, editar);
    QFETCH(bool, recarregar);
    Editado e(editar);
    TFormulario& f = *e.f;
    const QString antes = f.Memo1->toPlainText();
    const QByteArray deFora = "s --> [outro].\r\n";
    e.janela.simNao.push_back(recarregar);
    grava(e.caminho("menino.pl"), deFora);
    // QTRY_COMPARE keeps the event loop running until the window notices the change or the
    // time-out passes.
    QTRY_COMPARE(e.janela.questoes.size(), size_t(1));
    QString pergunta = QStringLiteral("menino.pl foi alterado por outro programa. Recarregar?");
    if (editar) pergunta += QStringLiteral(" As alterações não salvas do painel serão perdidas.");
    QCOMPARE(e.janela.questoes[0], pergunta);
    if (recarregar) {
        QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("s --> [outro].\n"));
        QVERIFY(!f.Memo1->document()->isModified());
        // The pane matches the file again: saving asks nothing.
        f.N1Click();
        QCOMPARE(e.janela.questoes.size(), size_t(1));
        QCOMPARE(le(e.caminho("menino.pl")), deFora);
        return;
    }
    QCOMPARE(f.Memo1->toPlainText(), antes);
    // The same change is not reported twice.
    QTest::qWait(100);
    // A second report during the wait would still be counted here, even though the empty simNao
    // answers No.
    QCOMPARE(e.janela.questoes.size(), size_t(1));
    const QString porCima = QStringLiteral(
        "menino.pl foi alterado por outro programa depois de aberto aqui. Salvar "
        "por cima?");
    // simNao is empty by now, so this save is refused: its question is recorded as the second, and
    // the file keeps the other program's text.
    f.N1Click();
    QCOMPARE(e.janela.questoes.back(), porCima);
    QCOMPARE(le(e.caminho("menino.pl")), deFora);
    e.janela.simNao.push_back(true);
    f.N1Click();
    // Three in all: the reload question and one for each save, the first refused and the second
    // accepted.
    QCOMPARE(e.janela.questoes.size(), size_t(3));
    QCOMPARE(le(e.caminho("menino.pl")), antes.toUtf8().replace("\n", "\r\n"));
}

// The window's own writes must not be taken for another program's. It saves twice with an edit
// between, then waits 300 ms so that late file notices can arrive before the checks.
void TesteAlteracoes::salvarAquiNaoEhMudancaDeFora() {
    Editado e;
    TFormulario& f = *e.f;
    f.N1Click();
    QTest::keyClicks(f.Memo1, QStringLiteral(" "));
    f.N1Click();
    QTest::qWait(300);
    QVERIFY(e.janela.questoes.empty());
    QVERIFY(e.janela.avisos.empty());
    QCOMPARE(le(e.caminho("menino.pl")), e.editadoEmBytes() + " ");
}

void TesteAlteracoes::apagadoPorOutroPrograma() {
    Editado e(false);
    QVERIFY(QFile::remove(e.caminho("menino.pl")));
    QTRY_COMPARE(e.janela.avisos.size(), size_t(1));
    QCOMPARE(e.janela.avisos[0],
             QStringLiteral("menino.pl foi apagado ou renomeado por outro programa. O painel "
                            "mantém o texto; salve-o para gravá-lo de novo."));
    QCOMPARE(e.f->Memo1->toPlainText(), QString::fromUtf8(menino).replace("\r\n", "\n"));
    // Saving writes it again, with no question.
    e.f->N1Click();
    // Nothing was typed in this pane, so this also shows that saving writes the file without an
    // edit.
    QCOMPARE(le(e.caminho("menino.pl")), menino);
    QVERIFY(e.janela.questoes.empty());
}

QTEST_MAIN(TesteAlteracoes)
#include "alteracoes_test.moc"
