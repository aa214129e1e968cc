// The Qt side of the dialogs, answered as a user would while the code waits in them.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "apoio_janela.h"
#include "window/dialogos_qt.h"
#include "window/formulario.h"
#include "window/janela.h"

namespace {

// The mnemonic marks are stripped and the labels sorted, so a comparison depends neither on the
// "&" in a caption nor on the order in which the platform lays the buttons out: a box with Sim and
// Não always reads as "Não", "Sim".
QStringList botoes(QMessageBox* caixa) {
    QStringList r;
    for (QAbstractButton* b : caixa->buttons()) r << b->text().remove(QLatin1Char('&'));
    r.sort();
    return r;
}

// Types nome into a file dialog and presses its accept button.
Roteiro::Passo escolheArquivo(const QString& nome, QStringList* filtros = nullptr,
                              QString* oferecido = nullptr) {
    // The step runs later, while the dialog is up, so it holds its own copy of nome; filtros and
    // oferecido are copied as pointers, and what they point to must outlive the step. A widget
    // that is not a file dialog gives false and is left untouched.
    return [=](QWidget* w) {
        auto* dialogo = qobject_cast<QFileDialog*>(w);
        if (dialogo == nullptr) return false;
        // "fileNameEdit" and "fileTypeCombo" are object names inside Qt's own file dialog. A
        // native dialog has no such children, and the step would then return false.
        auto* campo = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (campo == nullptr) return false;
        if (filtros != nullptr) {
            // The entries come first and the selected filter last, so a dialog with four filters
            // appends five strings and the selection is at index 4. Without a combo the loop is
            // skipped and the selection alone is added.
            auto* lista = dialogo->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; lista != nullptr && i < lista->count(); ++i)
                *filtros << lista->itemText(i);
            *filtros << dialogo->selectedNameFilter();
        }
        // Read before setText below replaces it, or the caller would get back its own nome instead
        // of the name the dialog proposed.
        if (oferecido != nullptr) *oferecido = campo->text();
        // A null nome, as from QString(), stands for a user who cancels.
        if (nome.isNull()) {
            dialogo->reject();
        } else {
            campo->setText(nome);
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialogo, "accept");
        }
        return true;
    };
}

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared. Each test builds its own
// dialogs and parent, so none relies on what an earlier one left.
class TesteDialogosQt : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the first test, when the application object already
    // exists.
    void initTestCase() { preparaAplicacao(*qApp); }

    void pergunta();
    void pedeTexto();
    void mensagem();
    void confirmaEErro();
    void perguntasDaJanela();
    void abreComExtensaoPadrao();
    void salvaSemFiltro();
    void janelaComDialogosReais();
};

// Yes must come only from the default button; Escape, the close box and Não all have to give
// false. Each script is set up before the call, because pergunta does not return until its box is
// answered.
void TesteDialogosQt::pergunta() {
    QWidget pai;
    DialogosQt dialogos(&pai);
    QStringList vistos;
    QString texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // Looks without answering. Joined by && to a step that presses a key, it keeps that key from
    // being sent to a widget that is not a message box.
    auto olha = [&](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        if (caixa == nullptr) return false;
        vistos = botoes(caixa);
        texto = caixa->text();
        icone = caixa->icon();
        return true;
    };
    {
        // Enter takes the default, Yes.
        Roteiro r({[&](QWidget* w) { return olha(w) && teclaNoModal(Qt::Key_Return)(w); }});
        // The literal is split because a hex escape takes every hex digit after it: unsplit,
        // "\xFAcleo" would read the "c" as part of the escape.
        QVERIFY(
            dialogos.pergunta("Gram\xE1tica: sn \xE9 n\xFA"
                              "cleo?"));
        QVERIFY(r.cumprido());
    }
    QCOMPARE(texto, QStringLiteral("Gramática: sn é núcleo?"));
    QCOMPARE(icone, QMessageBox::Information);
    QCOMPARE(vistos, (QStringList{"Não", "Sim"}));
    {
        Roteiro r({teclaNoModal(Qt::Key_Escape)});
        QVERIFY(!dialogos.pergunta("x"));
        QVERIFY(r.cumprido());
    }
    {
        // close() returns whether the widget really closed. A QMessageBox with no escape button
        // ignores the request, so this also shows that the box has one.
        Roteiro r({[](QWidget* w) { return w->close(); }});
        QVERIFY(!dialogos.pergunta("x"));
        QVERIFY(r.cumprido());
    }
    {
        Roteiro r({clicaCaixa(QStringLiteral("Não"))});
        QVERIFY(!dialogos.pergunta("x"));
        QVERIFY(r.cumprido());
    }
}

void TesteDialogosQt::pedeTexto() {
    QWidget pai;
    DialogosQt dialogos(&pai);
    QString titulo, pedido, padrao;
    int largura = 0;
    // The inner lambda copies digitado and tecla, since they are gone once responde returns and
    // the step runs after that. The captured locals of the test stay references, so what is read
    // from the dialog reaches the checks below.
    auto responde = [&](const QString& digitado, int tecla) {
        return [&, digitado, tecla](QWidget* w) {
            auto* caixa = qobject_cast<QInputDialog*>(w);
            if (caixa == nullptr) return false;
            titulo = caixa->windowTitle();
            pedido = caixa->labelText();
            padrao = caixa->textValue();
            largura = caixa->width();
            auto* campo = caixa->findChild<QLineEdit*>();
            // The field opens with the default in it; selecting everything makes the typed text
            // replace "esq1" instead of joining it.
            campo->selectAll();
            QTest::keyClicks(campo, digitado);
            QTest::keyClick(campo, static_cast<Qt::Key>(tecla));
            return true;
        };
    };
    {
        Roteiro r({responde(QStringLiteral("sujeito"), Qt::Key_Return)});
        std::string dito = dialogos.pedeTexto("Associa\xE7\xE3o de Esquemas \xE0 GPSG Gerada",
                                              " s --> \"sn\"  sv ", "esq1");
        QVERIFY(r.cumprido());
        QCOMPARE(dito, std::string("sujeito"));
    }
    QCOMPARE(titulo, QStringLiteral("Associação de Esquemas à GPSG Gerada"));
    QCOMPARE(pedido, QStringLiteral(" s --> \"sn\"  sv "));
    QCOMPARE(padrao, QStringLiteral("esq1"));
    // The whole caption fits in the title bar, beside the window manager's buttons.
    const QFontMetrics fonteTitulo(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // largura was taken while the dialog was on screen. Four title-font heights are added to the
    // caption's width as room for the buttons.
    QVERIFY(largura > fonteTitulo.horizontalAdvance(titulo) + 4 * fonteTitulo.height());
    {
        // Cancel gives the default back, in its own bytes.
        Roteiro r({responde(QStringLiteral("outro"), Qt::Key_Escape)});
        // The typed "outro" must be dropped. The comparison is between std::string values, so the
        // accented letter has to come back as the single byte \xFA.
        QCOMPARE(dialogos.pedeTexto("t", "p",
                                    "n\xFA"
                                    "cleo"),
                 std::string("n\xFA"
                             "cleo"));
        QVERIFY(r.cumprido());
    }
    {
        // What the user types comes back in Windows-1252 bytes.
        Roteiro r({[](QWidget* w) {
            auto* caixa = qobject_cast<QInputDialog*>(w);
            if (caixa == nullptr) return false;
            caixa->setTextValue(QStringLiteral("ação"));
            caixa->accept();
            return true;
        }});
        // Four characters give four bytes, with ç as \xE7 and ã as \xE3; in UTF-8 the same word
        // would take six.
        QCOMPARE(dialogos.pedeTexto("t", "p", ""), std::string("a\xE7\xE3o"));
        QVERIFY(r.cumprido());
    }
}

void TesteDialogosQt::mensagem() {
    QWidget pai;
    DialogosQt dialogos(&pai);
    QString visto;
    {
        Roteiro r({clicaCaixa(QStringLiteral("OK"), &visto)});
        dialogos.mensagem("Gram\xE1tica mal especificada");
        QVERIFY(r.cumprido());
    }
    QCOMPARE(visto, QStringLiteral("Gramática mal especificada"));
    {
        Roteiro r({teclaNoModal(Qt::Key_Return, &visto)});
        // With a default Posicao and an empty last argument the box shows the message alone, so
        // its whole text can be compared.
        dialogos.falha("Gram\xE1tica mal especificada.", Posicao{}, "");
        QVERIFY(r.cumprido());
    }
    // The final full stop tells this text from the one the first box left in visto, so a stale
    // value would not pass.
    QCOMPARE(visto, QStringLiteral("Gramática mal especificada."));
}

void TesteDialogosQt::confirmaEErro() {
    QWidget pai;
    DialogosJanelaQt janela(&pai);
    QStringList vistos;
    QString texto;
    {
        Roteiro r({[&](QWidget* w) {
            auto* caixa = qobject_cast<QMessageBox*>(w);
            if (caixa == nullptr) return false;
            vistos = botoes(caixa);
            // The key step is built and run at once on the same box, after its buttons were read;
            // once the key is pressed the box is closing. Enter must mean OK here.
            return teclaNoModal(Qt::Key_Return, &texto)(w);
        }});
        QVERIFY(janela.confirma(QStringLiteral("O programa será finalizado.")));
        QVERIFY(r.cumprido());
    }
    QCOMPARE(texto, QStringLiteral("O programa será finalizado."));
    QCOMPARE(vistos, (QStringList{"Cancelar", "OK"}));
    {
        Roteiro r({teclaNoModal(Qt::Key_Escape)});
        QVERIFY(!janela.confirma(QStringLiteral("x")));
        QVERIFY(r.cumprido());
    }
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // Starts at Qt's automatic format, under which a name with "<b>" would be taken for rich text
    // and lose its tags on screen.
    Qt::TextFormat formato = Qt::AutoText;
    {
        Roteiro r({[&](QWidget* w) {
            auto* caixa = qobject_cast<QMessageBox*>(w);
            if (caixa == nullptr) return false;
            icone = caixa->icon();
            formato = caixa->textFormat();
            return clicaCaixa(QStringLiteral("OK"), &texto)(w);
        }});
        // A file name that looks like markup is still shown as it is.
        janela.erro(QStringLiteral("/tmp/<b>g</b>.pl"),
                    QStringLiteral("No such file or directory"));
        QVERIFY(r.cumprido());
    }
    QCOMPARE(icone, QMessageBox::Critical);
    QCOMPARE(formato, Qt::PlainText);
    QVERIFY(texto.contains(QStringLiteral("/tmp/<b>g</b>.pl")));
    QVERIFY(texto.contains(QStringLiteral("No such file or directory")));
}

// The questions about the user's work: Portuguese standard buttons, and Escape or the close box
// never answers a question that would drop edits.
void TesteDialogosQt::perguntasDaJanela() {
    QWidget pai;
    DialogosJanelaQt janela(&pai);
    QStringList vistos;
    QString texto;
    auto olha = [&](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        if (caixa == nullptr) return false;
        vistos = botoes(caixa);
        return true;
    };
    {
        Roteiro r({[&](QWidget* w) { return olha(w) && teclaNoModal(Qt::Key_Return, &texto)(w); }});
        // Enter answers Sim, the default, and the tags in the file name must come through as plain
        // characters.
        QCOMPARE(janela.simNaoCancela(QStringLiteral("Salvar as alterações em <b>g</b>.pl?")),
                 Resposta::sim);
        QVERIFY(r.cumprido());
    }
    QCOMPARE(vistos, (QStringList{"Cancelar", "Não", "Sim"}));
    QCOMPARE(texto, QStringLiteral("Salvar as alterações em <b>g</b>.pl?"));
    struct Caso {
        const char* nome;
        Roteiro::Passo passo;
        Resposta esperada;
    };
    // Não is the one answer here that gives Resposta::nao; the other three ways out must all give
    // cancela.
    const Caso casos[] = {
        {"Nao", clicaCaixa(QStringLiteral("Não")), Resposta::nao},
        {"Cancelar", clicaCaixa(QStringLiteral("Cancelar")), Resposta::cancela},
        {"Escape", teclaNoModal(Qt::Key_Escape), Resposta::cancela},
        {"fechar a caixa", [](QWidget* w) { return w->close(); }, Resposta::cancela},
    };
    // Every case gets a fresh script and a fresh box, and c.nome tells in the failure message
    // which one was left unanswered.
    for (const Caso& c : casos) {
        Roteiro r({c.passo});
        QCOMPARE(janela.simNaoCancela(QStringLiteral("x")), c.esperada);
        QVERIFY2(r.cumprido(), c.nome);
    }
    {
        // With no Cancelar on the box, Escape counts as No.
        Roteiro r({[&](QWidget* w) { return olha(w) && teclaNoModal(Qt::Key_Escape)(w); }});
        QVERIFY(!janela.simOuNao(QStringLiteral("x")));
        QVERIFY(r.cumprido());
    }
    QCOMPARE(vistos, (QStringList{"Não", "Sim"}));
    {
        Roteiro r({clicaCaixa(QStringLiteral("Sim"))});
        QVERIFY(janela.simOuNao(QStringLiteral("x")));
        QVERIFY(r.cumprido());
    }
    {
        Roteiro r({[&](QWidget* w) { return olha(w) && clicaCaixa(QStringLiteral("OK"))(w); }});
        janela.aviso(QStringLiteral("x"));
        QVERIFY(r.cumprido());
    }
    QCOMPARE(vistos, (QStringList{"OK"}));
}

// The openings share one janela and build on each other, since the name chosen in one is offered
// in the next; their order matters.
void TesteDialogosQt::abreComExtensaoPadrao() {
    QTemporaryDir pasta;
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(pasta.filePath("Estruturas")).open(QIODevice::WriteOnly);
    QWidget pai;
    DialogosJanelaQt janela(&pai);
    QStringList filtros;
    QString oferecido;
    {
        // A missing file is accepted, and gets ".ari" since it has no extension.
        Roteiro r({escolheArquivo(pasta.filePath("menino"), &filtros)});
        QCOMPARE(janela.abre(), std::optional<QString>(pasta.filePath("menino.ari")));
        QVERIFY(r.cumprido());
    }
    // Four entries and then the selected one, which is the first. The two spaces after "*.ari" are
    // part of the filter and are compared too.
    QCOMPARE(filtros, (QStringList{"*.ari  ", "*.pl", "*.txt", "Todos os arquivos", "*.ari  "}));
    {
        // A bare name of an existing file is kept; the dialog offers the name chosen last.
        Roteiro r({escolheArquivo(pasta.filePath("Estruturas"), nullptr, &oferecido)});
        QCOMPARE(janela.abre(), std::optional<QString>(pasta.filePath("Estruturas")));
        QVERIFY(r.cumprido());
    }
    // The name offered carries the added extension and leaves out the folder.
    QCOMPARE(oferecido, QStringLiteral("menino.ari"));
    {
        Roteiro r({escolheArquivo(pasta.filePath("g.pl"))});
        // This file does not exist either, but it already has an extension, so ".ari" is not
        // added.
        QCOMPARE(janela.abre(), std::optional<QString>(pasta.filePath("g.pl")));
        QVERIFY(r.cumprido());
    }
    {
        Roteiro r({escolheArquivo(QString())});
        QCOMPARE(janela.abre(), std::nullopt);
        QVERIFY(r.cumprido());
    }
    {
        // A file chosen under "Todos os arquivos"; the next opening starts at the first entry.
        Roteiro r({[&](QWidget* w) {
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            if (dialogo == nullptr) return false;
            dialogo->selectNameFilter(dialogo->nameFilters().at(3));
            return escolheArquivo(pasta.filePath("Estruturas"))(w);
        }});
        QCOMPARE(janela.abre(), std::optional<QString>(pasta.filePath("Estruturas")));
        QVERIFY(r.cumprido());
    }
    // escolheArquivo appends to the list; without clearing, index 4 below would still hold the
    // selection from the first opening.
    filtros.clear();
    {
        Roteiro r({escolheArquivo(QString(), &filtros, &oferecido)});
        QCOMPARE(janela.abre(), std::nullopt);
        QVERIFY(r.cumprido());
    }
    QCOMPARE(filtros.value(4), QStringLiteral("*.ari  "));
    QCOMPARE(oferecido, QStringLiteral("Estruturas"));
}

void TesteDialogosQt::salvaSemFiltro() {
    QTemporaryDir pasta;
    QFile existente(pasta.filePath("velho"));
    QVERIFY(existente.open(QIODevice::WriteOnly));
    existente.close();
    QWidget pai;
    DialogosJanelaQt janela(&pai);
    QStringList filtros;
    // An existing file is chosen without a question, and no extension is added.
    Roteiro r({escolheArquivo(pasta.filePath("velho"), &filtros)});
    QCOMPARE(janela.salva(), std::optional<QString>(pasta.filePath("velho")));
    QVERIFY(r.cumprido());
    // The list holds the combo's entries plus the selected filter, so two strings at most means
    // one entry at most.
    QVERIFY(filtros.size() <= 2);
    QVERIFY(!filtros.join(QString()).contains(QStringLiteral("ari")));
}

// The window as the program builds it: open through the real file dialog, a reduction whose
// fault and questions come up in real boxes, and the close question.
void TesteDialogosQt::janelaComDialogosReais() {
    QTemporaryDir pasta;
    // Opening a grammar moves the process to its folder, so the old directory is kept to be put
    // back at the end.
    QString anterior = QDir::currentPath();
    {
        QFile g(pasta.filePath("g.pl"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        // The last clause has no full stop, which brings up the fault expected below. The file is
        // closed at the end of this block, so its text is on disk before the window reads it.
        g.write("s --> sn, sv.\nsn --> [o].\nsv --> [corre]\n");
    }
    // The window takes both dialog objects in its constructor, so they come first and get it as
    // parent afterwards. Being declared last, the window is also destroyed first, while the
    // dialogs still exist.
    DialogosQt dialogos;
    DialogosJanelaQt janela;
    TFormulario f(dialogos, janela);
    dialogos.pai = &f;
    janela.pai = &f;
    f.show();
    {
        Roteiro r({escolheArquivo(pasta.filePath("g.pl"))});
        f.Abrir1->trigger();
        QVERIFY(r.cumprido());
    }
    QCOMPARE(f.arquivo, pasta.filePath("g.pl"));
    QCOMPARE(QDir::currentPath(), pasta.path());
    QString falha;
    {
        // The fault (no final full stop), then the reduction's questions, all answered No.
        std::vector<Roteiro::Passo> passos = {clicaCaixa(QStringLiteral("OK"), &falha)};
        int perguntas = 0;
        // Twenty is an upper bound, as the test does not fix how many questions the reduction
        // asks. Leftover steps are therefore fine: cumprido() is not checked, and one answered
        // question is enough.
        for (int i = 0; i < 20; ++i)
            passos.push_back([&](QWidget* w) {
                bool respondeu = clicaCaixa(QStringLiteral("Não"))(w);
                perguntas += respondeu;
                return respondeu;
            });
        Roteiro r(passos, 1500);
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        QVERIFY(perguntas > 0);
    }
    QCOMPARE(falha, QStringLiteral("Gramática mal especificada."));
    // The reduction goes on after the fault and writes its result in the grammar's folder, now the
    // current directory.
    QVERIFY(QFile::exists(pasta.filePath("GPSG")));
    // The reader stopped at the end of the file; the pane shows it unedited.
    QCOMPARE(f.Memo1->textCursor().position(), f.Memo1->document()->characterCount() - 1);
    {
        // Cancelar must leave the window open; the OK given to Fechar1 further down closes it.
        Roteiro r({clicaCaixa(QStringLiteral("Cancelar"))});
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
        QVERIFY(r.cumprido());
    }
    QVERIFY(f.isVisible());
    {
        Roteiro r({clicaCaixa(QStringLiteral("OK"))});
        f.Fechar1->trigger();
        QVERIFY(r.cumprido());
    }
    QVERIFY(!f.isVisible());
    // Done before pasta is destroyed, since that deletes the folder the process is standing in.
    QDir::setCurrent(anterior);
}

QTEST_MAIN(TesteDialogosQt)
#include "dialogos_qt_test.moc"
