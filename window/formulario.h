#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTextEdit>

#include "window/dialogos_qt.h"
#include "window/editor_gramatica.h"
#include "window/formulario_arquivos.h"
#include "grammar/gramatica.h"
#include "platform/dialogos.h"

class QFileSystemWatcher;
class QTimer;
class RealceDCG;

// What tells one state of a file from another: a save by another program changes at least one.
struct MarcaArquivo {
    bool existe = false;
    long long tamanho = 0;
    long long modificado = 0;  // nanoseconds
    unsigned long long inode = 0;
    bool operator==(const MarcaArquivo&) const = default;
};
class TAboutBox;
class TFrase;
class TAchados;
class TBateria;
class QDockWidget;

// The main window: the grammar in the left pane, the last reduction's result in the right one,
// and every command in the menu and the four buttons. It owns the one grammar store of the
// process. The dialogs come from whoever builds it, so that tests can answer them.
class TFormulario : public QMainWindow {
public:
    TFormulario(Dialogos& dialogos, DialogosJanela& janela, QWidget* pai = nullptr);
    ~TFormulario() override;

    void FormCreate();
    void Novo1Click();
    void Abrir1Click();
    void N1Click();
    void Salvar1Click();
    void Sair1Click();
    void Fechar1Click();
    void BitBtn3Click();
    void Sobre1Click();
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn2Click();
    void Memo1Change();
    void Opes1Click();
    void TestarFrase1Click();
    void MostrarBateria1Click();
    // "A&chados": shows the list of the grammar pane's findings.
    void MostrarAchados1Click();

    // nomearq = what follows the last "\" or "/" of arquivo.
    void extrainome();
    // The steps of a confirmed "&Abrir ..." for a path chosen elsewhere (the command line).
    void abreArquivo(const QString& caminho);
    // Where the reader stopped, when the left pane still shows the file it read.
    void mostraFalha(Posicao onde);

    QString arquivo;  // the current grammar file: a full path, or "novo"
    QString nomearq;  // the bare name of arquivo, set by "&Abrir ..."
    QString reducao;  // the last reduction started: "LFG", "GPSG" or empty

    Gramatica gramatica;  // the one store, reset at start and by every reduction

    TAboutBox* AboutBox = nullptr;  // shown by "&Sobre"; set by whoever creates it
    TFrase* Frase1 = nullptr;       // the "Testar frase" window, made when first opened
    TBateria* Bateria1;             // the suite's panel, in DockWidget1
    QDockWidget* DockWidget1;       // "Bateria": floating beside the window, or docked at its right
    TAchados* Achados1;             // the grammar pane's findings as a list, in DockWidget2
    QDockWidget* DockWidget2;       // "Achados": floating below the window
    // The answers given in the last "Reduzir em GPSG", which "Testar frase" gives again.
    std::vector<std::string> respostasGPSG;

    QLabel* Label1;            // over the left pane: "DCG" or "ESTRUTURAS"
    QLabel* Label2;            // over the right pane: "LFG", "GPSG" or empty
    EditorGramatica* Memo1;    // left pane: the grammar, with line numbers and the live checks
    QPlainTextEdit* Memo2;     // right pane: the output shown by "&Exibir"
    QPushButton* BitBtn1;      // "Reduzir em &LFG"
    QPushButton* BitBtn4;      // "Reduzir em &GPSG"
    QPushButton* BitBtn2;      // "&Exibir"
    QPushButton* BitBtn3;      // "Sair"
    QMenuBar* MainMenu1;       // the menu bar
    QMenu* File1;              // "&Arquivo"
    QAction* Novo1;            // "&Novo", Ctrl+N
    QAction* Abrir1;           // "&Abrir ...", Ctrl+A
    QAction* N1;               // "&Salvar", Ctrl+S
    QAction* Salvar1;          // "Salvar c&omo ...", Ctrl+O
    QAction* Sair1;            // "&Fechar" in "&Arquivo", Ctrl+F
    QAction* Opes1;            // "&Opções" on the menu bar
    QAction* Sobre1;           // "&Sobre" on the menu bar
    QAction* Fechar1;          // "&Fechar" on the menu bar
    QAction* TestarFrase1;     // "&Testar frase" on the menu bar, after the others
    QAction* MostrarBateria1;  // "&Bateria" on the menu bar, after "&Testar frase"
    QAction* MostrarAchados1;  // "A&chados" on the menu bar, after "&Bateria"
    RealceDCG* realce;         // colours Memo1

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    // Runs one command; a file error shows the error box and ends the command at that step.
    void executa(const std::function<void()>& comando);
    void carregaMemo1(const QString& caminho);
    // A file the pane cannot lay out and colour fast enough is shown plain.
    enum class Pesado { nao, linhaLonga, textoGrande };
    static constexpr int limiteLinha = 32768;            // characters in one line
    static constexpr int limiteTexto = 4 * 1024 * 1024;  // characters in the whole file
    static Pesado pesoDe(const QString& texto);
    void modoDoPainel(Pesado pesado);
    static MarcaArquivo marcaDe(const QString& caminho);
    void vigia(const QString& caminho);
    // Another program changed or removed the file the pane shows: say so, and offer to reload.
    void arquivoMudou();
    // True when Memo1's text was written to caminho.
    bool salvaMemo1(const QString& caminho);
    // "&Salvar" and "Salvar c&omo ...": true when the grammar was written.
    bool salvaAtual();
    bool salvaComo();
    // Before a reduction: true when the grammar has a file of its own, asking its name first
    // when it was never saved.
    bool temArquivo();
    // "Testar frase"'s title names the grammar.
    void tituloDaFrase();
    void posicionaFrase();
    // Before Memo1's text is replaced or the window closes: with unsaved edits, asks whether to
    // save them. False when the command must not go on (Cancelar, or no save happened).
    bool resolveAlteracoes();
    // Before a reduction, which reads the file and not the pane: the same, in its own words.
    bool resolveAntesDeReduzir();
    // Both of those: with unsaved edits, asks pergunta (Sim saves, Não goes on unsaved).
    bool perguntaSeSalva(const QString& pergunta);
    // The question about unsaved work, Sim / Não / Cancelar: Sim runs salva, whose result says
    // whether the work was saved; true when it may go on.
    bool respondeSalvar(const QString& pergunta, const std::function<bool()>& salva);
    void habilitaReducoes(bool sim);
    // Memo1 now holds what its file holds.
    void semAlteracoes();
    // Memo1's extra selections are the sum of every mark the pane shows; each mark keeps its
    // own and this puts them all on the pane.
    void aplicaSelecoes();
    // "Testar frase" shown, made the first time.
    TFrase& mostraTestarFrase();
    // "Bateria" shown and run on the pane's text as it stands.
    void mostraBateria();
    // The suite's unsaved edits, before they would be lost: "Salvar as alterações na bateria
    // NOME?" (Sim / Não / Cancelar). False when the user cancelled, or the save did not happen.
    bool resolveBateria();
    // The window's size with DockWidget1 docked at its right or not.
    void ajustaAoPainel();
    void poeRotulo(QLabel* rotulo, const QString& texto);

    std::unique_ptr<Dialogos> dialogosDaJanela;  // forwards to the given ones, then finds faults
    DialogosJanela& janela;
    Codificacao codificacao = Codificacao::utf8;  // how Memo1's grammar is saved
    QString mostrado;  // the file whose text Memo1 shows as loaded or saved, or empty
    bool fechamentoConfirmado = false;
    QFileSystemWatcher* vigilante;              // watches the file the pane shows
    QTimer* esperaDisco;                        // lets a burst of changes settle
    QString vigiado;                            // that file
    std::optional<MarcaArquivo> marcaMostrada;  // its state when the pane last matched it
    std::optional<MarcaArquivo> marcaRecusada;  // a later state already reported
    // The line of the last grammar fault, marked from "Gramática mal especificada." until the
    // next edit.
    std::optional<QTextEdit::ExtraSelection>
        linhaDaFalha;  // "&Fechar" has already settled the unsaved edits
};
