#include "window/formulario.h"

#include <sys/stat.h>

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFileInfo>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include "window/achados.h"
#include "window/bateria.h"
#include "window/formulario_realce.h"
#include "window/frase_janela.h"
#include "window/janela_figuras.h"
#include "window/sobre.h"
#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"
#include "reduction/reducao.h"

namespace {

// The dialogs of the logic as given, and after a fault the caret moved to it.
class DialogosDoFormulario : public Dialogos {
public:
    DialogosDoFormulario(Dialogos& fora, TFormulario& formulario)
        : fora(fora), formulario(formulario) {}
    void mensagem(const std::string& texto) override { fora.mensagem(texto); }
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override {
        fora.falha(texto, onde, descricao);
        formulario.mostraFalha(onde);
    }
    bool pergunta(const std::string& texto) override { return fora.pergunta(texto); }
    std::string pedeTexto(const std::string& titulo, const std::string& pedido,
                          const std::string& padrao) override {
        return fora.pedeTexto(titulo, pedido, padrao);
    }

private:
    Dialogos& fora;
    TFormulario& formulario;
};

const QString novo = QStringLiteral("novo");

// What follows the last "\\" or "/" of a path.
QString nomeSimples(const QString& caminho) {
    QString nome;
    for (QChar c : caminho) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
            nome.clear();
        else
            nome += c;
    }
    return nome;
}

// A fixed-pitch face whose lines are no taller than the window's own face's: the same pixel
// size would draw it larger than the small classic face beside it.
QFont fonteFixa(const QFont& janela) {
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixa.setStyleHint(QFont::TypeWriter);
    fixa.setFixedPitch(true);
    const int altura = QFontMetrics(janela).height();
    int tamanho = std::max(QFontInfo(janela).pixelSize(), 8);
    fixa.setPixelSize(tamanho);
    while (tamanho > 8 && QFontMetrics(fixa).height() > altura) fixa.setPixelSize(--tamanho);
    return fixa;
}

QString semAcelerador(QString legenda) {
    return legenda.remove(QLatin1Char('&'));
}

template <class Painel = QPlainTextEdit>
Painel* painel(QWidget* pai, const char* nome, QRect onde) {
    auto* p = new Painel(pai);
    p->setObjectName(QString::fromLatin1(nome));
    p->setGeometry(onde);
    p->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    p->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control, as in a classic memo that does not want tabs.
    p->setTabChangesFocus(true);
    return p;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda, QRect onde,
                   const QIcon& figura) {
    auto* b = new QPushButton(figura, legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAccessibleName(semAcelerador(legenda));
    b->setGeometry(onde);
    b->setIconSize(QSize(16, 16));
    b->setAutoDefault(false);
    return b;
}

// The character of texto that begins after bytes bytes of its encoding.
int caractereNoByte(const QString& texto, long long bytes, Codificacao codificacao) {
    int i = 0;
    const int n = static_cast<int>(texto.size());
    long long contados = 0;
    while (i < n && contados < bytes) {
        char32_t c = texto[i].unicode();
        int largura = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && texto[i + 1].isLowSurrogate()) {
            largura = 2;
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
        }
        if (codificacao == Codificacao::cp1252)
            contados += 1;
        else
            contados += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        i += largura;
    }
    return i;
}

}  // namespace

TFormulario::TFormulario(Dialogos& dialogos, DialogosJanela& janela, QWidget* pai)
    : QMainWindow(pai, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogosDaJanela(std::make_unique<DialogosDoFormulario>(dialogos, *this)),
      janela(janela) {
    setObjectName(QStringLiteral("Formulario"));
    // The "[*]" shows as "*" while the grammar has unsaved edits, and not at all otherwise.
    setWindowTitle(QStringLiteral("Calvisto[*]"));
    setWindowIcon(QIcon(iconePrograma()));

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    area->setFixedSize(489, 295);
    area->setBackgroundRole(QPalette::Button);
    area->setAutoFillBackground(true);
    setCentralWidget(area);

    Label1 = new QLabel(area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 16);
    Label2 = new QLabel(area);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(248, 16);
    Memo1 = painel<EditorGramatica>(area, "Memo1", QRect(8, 32, 233, 209));
    Memo2 = painel(area, "Memo2", QRect(248, 32, 233, 209));
    poeRotulo(Label1, QStringLiteral("DCG"));
    poeRotulo(Label2, QString());
    realce = new RealceDCG(Memo1->document());
    // The outputs align the LFG annotation lines and the ID rules by columns.
    Memo2->setFont(fonteFixa(font()));

    QIcon figura = figuraReducao();
    BitBtn1 =
        botao(area, "BitBtn1", QStringLiteral("Reduzir em &LFG"), QRect(8, 256, 121, 25), figura);
    BitBtn4 = botao(area, "BitBtn4", QStringLiteral("Reduzir em &GPSG"), QRect(136, 256, 121, 25),
                    figura);
    BitBtn2 =
        botao(area, "BitBtn2", QStringLiteral("&Exibir"), QRect(264, 256, 121, 25), figuraPagina());
    BitBtn3 =
        botao(area, "BitBtn3", QStringLiteral("Sair"), QRect(392, 256, 89, 25), figuraPorta());
    setTabOrder(Memo1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, Memo2);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    File1 = MainMenu1->addMenu(QStringLiteral("&Arquivo"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->setAccessibleName(QStringLiteral("Arquivo"));
    auto item = [this](QWidget* onde, const char* nome, const QString& legenda,
                       const QKeySequence& atalho) {
        auto* a = new QAction(legenda, this);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(atalho);
        // The shortcuts work wherever the focus is in the window, as menu shortcuts do.
        a->setShortcutContext(Qt::WindowShortcut);
        onde->addAction(a);
        return a;
    };
    Novo1 = item(File1, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::CTRL | Qt::Key_N));
    Abrir1 =
        item(File1, "Abrir1", QStringLiteral("&Abrir ..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    N1 = item(File1, "N1", QStringLiteral("&Salvar"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Salvar1 = item(File1, "Salvar1", QStringLiteral("Salvar c&omo ..."),
                   QKeySequence(Qt::CTRL | Qt::Key_O));
    Sair1 = item(File1, "Sair1", QStringLiteral("&Fechar"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Opes1 = item(MainMenu1, "Opes1", QStringLiteral("&Opções"), QKeySequence());
    Sobre1 = item(MainMenu1, "Sobre1", QStringLiteral("&Sobre"), QKeySequence());
    Fechar1 = item(MainMenu1, "Fechar1", QStringLiteral("&Fechar"), QKeySequence());
    TestarFrase1 = item(MainMenu1, "TestarFrase1", QStringLiteral("&Testar frase"), QKeySequence());
    MostrarBateria1 =
        item(MainMenu1, "MostrarBateria1", QStringLiteral("&Bateria"), QKeySequence());
    MostrarAchados1 =
        item(MainMenu1, "MostrarAchados1", QStringLiteral("A&chados"), QKeySequence());
    // A menu's shortcuts must work while its menu is closed: the window carries them too.
    addActions(File1->actions());

    connect(Novo1, &QAction::triggered, this, [this] { Novo1Click(); });
    connect(Abrir1, &QAction::triggered, this, [this] { Abrir1Click(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(Salvar1, &QAction::triggered, this, [this] { Salvar1Click(); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    connect(Opes1, &QAction::triggered, this, [this] { Opes1Click(); });
    connect(Sobre1, &QAction::triggered, this, [this] { Sobre1Click(); });
    connect(Fechar1, &QAction::triggered, this, [this] { Fechar1Click(); });
    connect(TestarFrase1, &QAction::triggered, this, [this] { TestarFrase1Click(); });
    connect(MostrarBateria1, &QAction::triggered, this, [this] { MostrarBateria1Click(); });
    connect(MostrarAchados1, &QAction::triggered, this, [this] { MostrarAchados1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(); });
    connect(Memo1->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    // Only a change of the text ends the fault's mark; the highlighter's passes change formats
    // alone.
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int, int removidos, int inseridos) {
                if ((removidos != 0 || inseridos != 0) && linhaDaFalha) {
                    linhaDaFalha.reset();
                    aplicaSelecoes();
                }
            });

    vigilante = new QFileSystemWatcher(this);
    // A save by another program comes as several changes (emptied, then written): the file is
    // looked at once they have settled.
    esperaDisco = new QTimer(this);
    esperaDisco->setSingleShot(true);
    esperaDisco->setInterval(150);
    connect(esperaDisco, &QTimer::timeout, this, [this] { arquivoMudou(); });
    connect(vigilante, &QFileSystemWatcher::fileChanged, esperaDisco, qOverload<>(&QTimer::start));

    Memo1->installEventFilter(this);
    Memo2->installEventFilter(this);

    // The suite beside the grammar: hidden until "&Bateria", then floating at the window's
    // right; docked there, the window grows to hold it.
    DockWidget1 = new QDockWidget(QStringLiteral("Bateria"), this);
    DockWidget1->setObjectName(QStringLiteral("DockWidget1"));
    DockWidget1->setAllowedAreas(Qt::RightDockWidgetArea);
    Bateria1 = new TBateria(DockWidget1);
    DockWidget1->setWidget(Bateria1);
    addDockWidget(Qt::RightDockWidgetArea, DockWidget1);
    DockWidget1->setFloating(true);
    DockWidget1->resize(560, 680);
    DockWidget1->hide();
    // The checks' findings as a list, made anew at each check of the pane: in a long grammar the
    // underlines are easy to miss. It only floats, so the window keeps its size.
    DockWidget2 = new QDockWidget(QStringLiteral("Achados"), this);
    DockWidget2->setObjectName(QStringLiteral("DockWidget2"));
    DockWidget2->setAllowedAreas(Qt::NoDockWidgetArea);
    Achados1 = new TAchados(Memo1, DockWidget2);
    DockWidget2->setWidget(Achados1);
    addDockWidget(Qt::BottomDockWidgetArea, DockWidget2);
    DockWidget2->setFloating(true);
    DockWidget2->resize(489, 160);
    DockWidget2->hide();
    Memo1->verificado = [this] { Achados1->atualiza(); };
    Bateria1->textoGramatica = [this] { return textoDoPainel(Memo1); };
    Bateria1->escolheAbertura = [this]() -> std::optional<QString> {
        const QString c = QFileDialog::getOpenFileName(
            this, QStringLiteral("Abrir bateria"), QString(),
            QStringLiteral("Baterias (*.bateria);;Todos os arquivos (*)"));
        return c.isEmpty() ? std::nullopt : std::optional<QString>(c);
    };
    Bateria1->escolheSalvamento = [this]() -> std::optional<QString> {
        const QString c = QFileDialog::getSaveFileName(
            this, QStringLiteral("Salvar bateria"), QString(),
            QStringLiteral("Baterias (*.bateria);;Todos os arquivos (*)"));
        return c.isEmpty() ? std::nullopt : std::optional<QString>(c);
    };
    Bateria1->erroArquivo = [this](const QString& arquivo, const QString& motivo) {
        this->janela.erro(arquivo, motivo);
    };
    Bateria1->resolveAlteracoes = [this] { return resolveBateria(); };
    Bateria1->abreFrase = [this](const QString& frase) { mostraTestarFrase().mostraFrase(frase); };
    // Coverage on the pane: the rules no passing item uses, faded under the checks' underlines.
    Bateria1->rodou = [this](const RodadaBateria& r) {
        Memo1->selecoesPorBaixo(selecoesSemUso(Memo1, r));
    };
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int, int removidos, int inseridos) {
                if ((removidos != 0 || inseridos != 0) && DockWidget1->isVisible())
                    Bateria1->gramaticaMudou();
            });
    connect(DockWidget1, &QDockWidget::topLevelChanged, this, [this] { ajustaAoPainel(); });
    connect(DockWidget1, &QDockWidget::visibilityChanged, this, [this](bool visivel) {
        ajustaAoPainel();
        // Hidden, the panel says nothing about the pane.
        if (!visivel && !DockWidget1->isVisible()) Memo1->selecoesPorBaixo({});
    });

    // The window is as large as its client area and the menu bar above it, and no larger.
    setFixedSize(489, 295 + MainMenu1->sizeHint().height());

    FormCreate();
}

TFormulario::~TFormulario() = default;

// Program start, beyond the controls' initial state. The store is reset here, so that
// "&Opções" reached before any reading works on an empty grammar.
void TFormulario::FormCreate() {
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    BitBtn4->setEnabled(false);
    // "Testar frase" reads the pane, so a grammar never saved is tried as well as a file.
    TestarFrase1->setEnabled(true);
    arquivo = novo;
    Opes1->setEnabled(false);
    inicializa(gramatica);
}

void TFormulario::Novo1Click() {
    if (!resolveAlteracoes()) return;
    poeRotulo(Label1, QStringLiteral("DCG"));
    poeRotulo(Label2, QString());
    Memo2->clear();
    N1->setEnabled(true);
    Salvar1->setEnabled(true);
    Memo1->clear();
    modoDoPainel(Pesado::nao);
    semAlteracoes();
    mostrado.clear();
    marcaMostrada.reset();
    codificacao = Codificacao::utf8;
    habilitaReducoes(false);
    TestarFrase1->setEnabled(true);
    arquivo = novo;
    tituloDaFrase();
    Opes1->setEnabled(false);
}

void TFormulario::Abrir1Click() {
    if (!resolveAlteracoes()) return;
    std::optional<QString> escolhido = janela.abre();
    if (escolhido) abreArquivo(*escolhido);
}

void TFormulario::abreArquivo(const QString& caminho) {
    executa([&] {
        poeRotulo(Label2, QString());
        Memo2->clear();
        // A file that cannot be read leaves the grammar's name and the working folder as they
        // were: the pane still holds that grammar.
        carregaMemo1(caminho);
        arquivo = caminho;
        tituloDaFrase();
        // As the classic file dialogs do: the outputs then land beside the grammar.
        QDir::setCurrent(QFileInfo(caminho).absolutePath());
        extrainome();
        bool estruturas = nomearq == QStringLiteral("Estruturas");
        poeRotulo(Label1, estruturas ? QStringLiteral("ESTRUTURAS") : QStringLiteral("DCG"));
        N1->setEnabled(!estruturas);
        Salvar1->setEnabled(!estruturas);
        habilitaReducoes(!estruturas);
        TestarFrase1->setEnabled(!estruturas);
        Opes1->setEnabled(false);
    });
}

void TFormulario::carregaMemo1(const QString& caminho) {
    TextoArquivo lido = carregaTexto(caminho);
    const Pesado pesado = pesoDe(lido.texto);
    // Detached before the text goes in, so a heavy file is never coloured for nothing.
    if (pesado != Pesado::nao) realce->setDocument(nullptr);
    modoDoPainel(pesado);
    Memo1->setPlainText(lido.texto);
    semAlteracoes();
    codificacao = lido.codificacao;
    mostrado = caminho;
    vigia(caminho);
    const QString nome = nomeSimples(caminho);
    if (pesado == Pesado::linhaLonga)
        janela.aviso(QStringLiteral("%1 tem uma linha de mais de %2 caracteres: o painel mostra o "
                                    "arquivo sem realce da sintaxe e quebra as linhas em qualquer "
                                    "ponto, para continuar respondendo.")
                         .arg(nome)
                         .arg(limiteLinha));
    else if (pesado == Pesado::textoGrande)
        janela.aviso(
            QStringLiteral("%1 é grande demais para o realce da sintaxe: o painel mostra o "
                           "arquivo sem ele, para continuar respondendo.")
                .arg(nome));
}

// A pane's line is laid out whole at every change in it, and its colours with it; a line of
// megabytes, or one with no place to break at a word, would then take seconds per keystroke.
TFormulario::Pesado TFormulario::pesoDe(const QString& texto) {
    qsizetype inicio = 0;
    while (inicio <= texto.size()) {
        qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fim < 0) fim = texto.size();
        if (fim - inicio > limiteLinha) return Pesado::linhaLonga;
        inicio = fim + 1;
    }
    return texto.size() > limiteTexto ? Pesado::textoGrande : Pesado::nao;
}

void TFormulario::modoDoPainel(Pesado pesado) {
    Memo1->setWordWrapMode(pesado == Pesado::linhaLonga ? QTextOption::WrapAnywhere
                                                        : QTextOption::WordWrap);
    if (pesado == Pesado::nao && realce->document() == nullptr)
        realce->setDocument(Memo1->document());
}

bool TFormulario::salvaMemo1(const QString& caminho) {
    const QString nome = nomeSimples(caminho);
    const QString texto = textoDoPainel(Memo1);
    // Another program's version of the file is never replaced without a word.
    if (caminho == mostrado && marcaMostrada && marcaDe(caminho).existe &&
        marcaDe(caminho) != *marcaMostrada &&
        !janela.simOuNao(QStringLiteral("%1 foi alterado por outro programa depois de aberto "
                                        "aqui. Salvar por cima?")
                             .arg(nome)))
        return false;
    if (codificacao == Codificacao::cp1252 && !cabeNoWindows1252(texto)) {
        if (!janela.confirma(QStringLiteral("%1 tem caracteres que o Windows-1252 não representa "
                                            "e será salvo em UTF-8.")
                                 .arg(nome)))
            return false;
        codificacao = Codificacao::utf8;
    }
    salvaTexto(caminho, texto, codificacao);
    semAlteracoes();
    mostrado = caminho;
    vigia(caminho);
    return true;
}

MarcaArquivo TFormulario::marcaDe(const QString& caminho) {
    struct stat info {};
    if (::stat(nomeNativo(caminho).c_str(), &info) != 0) return {};
    return {true, static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
            static_cast<unsigned long long>(info.st_ino)};
}

// From here on, a change of caminho by another program is noticed; its state now is the one
// the pane matches.
void TFormulario::vigia(const QString& caminho) {
    if (!vigiado.isEmpty()) vigilante->removePath(vigiado);
    vigiado = caminho;
    vigilante->addPath(caminho);
    marcaMostrada = marcaDe(caminho);
    marcaRecusada.reset();
}

void TFormulario::arquivoMudou() {
    if (mostrado.isEmpty() || mostrado != vigiado || !marcaMostrada) return;
    // Not in the middle of a command, nor over another box: the question waits its turn.
    if (QApplication::activeModalWidget() != nullptr) {
        esperaDisco->start();
        return;
    }
    // A program that saves by renaming a new file over the old one ends the watch on it.
    if (!vigilante->files().contains(vigiado)) vigilante->addPath(vigiado);
    const MarcaArquivo agora = marcaDe(mostrado);
    if (agora == *marcaMostrada || (marcaRecusada && agora == *marcaRecusada)) return;
    marcaRecusada = agora;
    const QString nome = nomeSimples(mostrado);
    if (!agora.existe) {
        janela.aviso(QStringLiteral("%1 foi apagado ou renomeado por outro programa. O painel "
                                    "mantém o texto; salve-o para gravá-lo de novo.")
                         .arg(nome));
        return;
    }
    QString pergunta = QStringLiteral("%1 foi alterado por outro programa. Recarregar?").arg(nome);
    if (Memo1->document()->isModified())
        pergunta += QStringLiteral(" As alterações não salvas do painel serão perdidas.");
    if (!janela.simOuNao(pergunta)) return;
    const QString caminho = mostrado;
    executa([&] {
        carregaMemo1(caminho);
        linhaDaFalha.reset();
        aplicaSelecoes();
    });
}

// Both separators end a folder name: the file dialogs here return "/" paths.
void TFormulario::extrainome() {
    nomearq = nomeSimples(arquivo);
}

void TFormulario::N1Click() {
    salvaAtual();
}

void TFormulario::Salvar1Click() {
    salvaComo();
}

// A grammar never saved is named "novo" only as a placeholder: writing a file of that name
// would replace whatever has it in the working folder, so it gets a name first.
bool TFormulario::salvaAtual() {
    if (arquivo == novo) return salvaComo();
    bool salvo = false;
    executa([&] {
        if (!salvaMemo1(arquivo)) return;
        salvo = true;
        habilitaReducoes(true);
    });
    return salvo;
}

bool TFormulario::salvaComo() {
    bool salvo = false;
    executa([&] {
        // The grammar takes the new name, and the working folder its folder, only once it was
        // written there.
        if (std::optional<QString> escolhido = janela.salva()) {
            const auto depois = qScopeGuard([&] { habilitaReducoes(true); });
            if (!salvaMemo1(*escolhido)) return;
            arquivo = *escolhido;
            tituloDaFrase();
            QDir::setCurrent(QFileInfo(arquivo).absolutePath());
            salvo = true;
            return;
        }
        habilitaReducoes(true);
    });
    return salvo;
}

bool TFormulario::perguntaSeSalva(const QString& pergunta) {
    return !Memo1->document()->isModified() ||
           respondeSalvar(pergunta, [this] { return salvaAtual(); });
}

bool TFormulario::respondeSalvar(const QString& pergunta, const std::function<bool()>& salva) {
    switch (janela.simNaoCancela(pergunta)) {
        case Resposta::sim:
            return salva();
        case Resposta::nao:
            return true;
        case Resposta::cancela:
            break;
    }
    return false;
}

bool TFormulario::resolveAlteracoes() {
    return perguntaSeSalva(QStringLiteral("Salvar as alterações em %1?").arg(nomeSimples(arquivo)));
}

bool TFormulario::resolveAntesDeReduzir() {
    return perguntaSeSalva(
        QStringLiteral("O painel tem alterações não salvas. Salvar antes de reduzir?"));
}

bool TFormulario::resolveBateria() {
    if (!Bateria1->alterada()) return true;
    const QString nome = Bateria1->arquivo.isEmpty() ? QStringLiteral("nova")
                                                     : QFileInfo(Bateria1->arquivo).fileName();
    return respondeSalvar(QStringLiteral("Salvar as alterações na bateria %1?").arg(nome), [this] {
        Bateria1->Button2Click();
        return !Bateria1->alterada();
    });
}

void TFormulario::Sair1Click() {
    if (!resolveAlteracoes() || !resolveBateria()) return;
    if (!janela.confirma(QStringLiteral("O programa será finalizado."))) return;
    fechamentoConfirmado = true;
    close();
    fechamentoConfirmado = false;
}

// The title bar's close asks nothing when there is nothing to lose.
void TFormulario::closeEvent(QCloseEvent* evento) {
    if (!fechamentoConfirmado && (!resolveAlteracoes() || !resolveBateria())) {
        evento->ignore();
        return;
    }
    QMainWindow::closeEvent(evento);
}

void TFormulario::Fechar1Click() {
    Sair1Click();
}

void TFormulario::BitBtn3Click() {
    Sair1Click();
}

void TFormulario::Sobre1Click() {
    if (AboutBox != nullptr) AboutBox->exec();
}

// The reductions read the grammar's file: a grammar never saved has none until it gets a name.
bool TFormulario::temArquivo() {
    return arquivo != novo || salvaComo();
}

void TFormulario::BitBtn1Click() {
    if (!temArquivo() || !resolveAntesDeReduzir()) return;
    reducao = QStringLiteral("LFG");
    Opes1->setEnabled(true);
    BitBtn2->setEnabled(true);
    executa([&] {
        // The outputs land in the working directory, which follows the grammar's folder.
        reduzLFG(gramatica, nomeNativo(arquivo), std::string(), *dialogosDaJanela);
    });
}

void TFormulario::BitBtn4Click() {
    if (!temArquivo() || !resolveAntesDeReduzir()) return;
    reducao = QStringLiteral("GPSG");
    BitBtn2->setEnabled(true);
    executa([&] {
        DialogosGravados gravados(*dialogosDaJanela);
        respostasGPSG.clear();
        reduzGPSG(gramatica, nomeNativo(arquivo), std::string(), gravados);
        respostasGPSG = std::move(gravados.respostas);
    });
}

void TFormulario::BitBtn2Click() {
    N1->setEnabled(false);
    Salvar1->setEnabled(false);
    QString saida =
        reducao == QStringLiteral("LFG") ? QStringLiteral("LFG") : QStringLiteral("GPSG");
    executa([&] {
        Memo2->setPlainText(carregaTexto(saida).texto);
        poeRotulo(Label2, saida);
    });
}

void TFormulario::Memo1Change() {
    N1->setEnabled(true);
    Salvar1->setEnabled(true);
}

// Beside the main window, where the screen has room (right, then left, then below), and no
// larger than the screen: its buttons stay in sight and in reach.
void TFormulario::posicionaFrase() {
    QScreen* tela = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (tela == nullptr) return;
    const QRect livre = tela->availableGeometry();
    const QRect principal = frameGeometry();
    Frase1->resize(Frase1->size().boundedTo(livre.size() * 0.9));
    const QSize tamanho = Frase1->size();
    const QPoint lugares[] = {
        {principal.right() + 1, principal.top()},
        {principal.left() - tamanho.width() - 1, principal.top()},
        {principal.left(), principal.bottom() + 1},
    };
    QPoint onde = livre.topLeft();
    for (const QPoint& p : lugares)
        if (livre.contains(QRect(p, tamanho))) {
            onde = p;
            break;
        }
    Frase1->move(onde);
}

void TFormulario::tituloDaFrase() {
    if (Frase1 != nullptr)
        Frase1->setWindowTitle(QStringLiteral("Testar frase - %1").arg(nomeSimples(arquivo)));
}

void TFormulario::TestarFrase1Click() {
    mostraTestarFrase();
}

TFrase& TFormulario::mostraTestarFrase() {
    if (Frase1 == nullptr) {
        Frase1 = new TFrase(Memo1, &gramatica, &respostasGPSG, this);
        Frase1->adicionaNaBateria = [this](const QString& item) {
            mostraBateria();
            Bateria1->acrescentaLinha(item);
        };
        posicionaFrase();
    }
    tituloDaFrase();
    Frase1->show();
    Frase1->raise();
    Frase1->activateWindow();
    return *Frase1;
}

void TFormulario::MostrarBateria1Click() {
    mostraBateria();
}

void TFormulario::MostrarAchados1Click() {
    if (!DockWidget2->isVisible()) {
        const QRect principal = frameGeometry();
        DockWidget2->move(principal.left(), principal.bottom() + 1);
        DockWidget2->show();
    }
    DockWidget2->raise();
}

void TFormulario::mostraBateria() {
    if (DockWidget1->isVisible()) {
        DockWidget1->raise();
        return;
    }
    if (DockWidget1->isFloating()) {
        const QRect principal = frameGeometry();
        DockWidget1->move(principal.right() + 1, principal.top());
    }
    DockWidget1->show();
    DockWidget1->raise();
    Bateria1->gramaticaMudou();
}

// Wide enough for the items and their results side by side.
constexpr int larguraDoPainel = 600;

void TFormulario::ajustaAoPainel() {
    const int menu = MainMenu1->sizeHint().height();
    if (DockWidget1->isVisible() && !DockWidget1->isFloating())
        setFixedSize(489 + std::max(larguraDoPainel, DockWidget1->minimumSizeHint().width()),
                     600 + menu);
    else
        setFixedSize(489, 295 + menu);
}

void TFormulario::Opes1Click() {
    executa([&] {
        nomeiaEsquemas(gramatica, nomeNativo(arquivo), std::string(), *dialogosDaJanela);
        Opes1->setEnabled(false);
    });
}

void TFormulario::mostraFalha(Posicao onde) {
    if (mostrado.isEmpty() || mostrado != arquivo || Memo1->document()->isModified()) return;
    // The file's lines, not the pane's paragraphs: a line typed with Shift+Enter stays inside
    // its paragraph but was saved as a line of its own. Each character of the raw text is one
    // position of the document.
    const QString texto = textoDoPainel(Memo1);
    int posicao = Memo1->document()->characterCount() - 1;
    qsizetype inicio = 0;
    for (int l = 1; l < onde.linha && inicio >= 0; ++l) {
        inicio = texto.indexOf(QLatin1Char('\n'), inicio);
        if (inicio >= 0) ++inicio;
    }
    // Past the last line the reader stopped at the end of the file: the last line is marked.
    qsizetype fim = texto.size();
    if (inicio >= 0) {
        fim = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fim < 0) fim = texto.size();
        QString linha = texto.mid(inicio, fim - inicio);
        posicao = static_cast<int>(inicio) + caractereNoByte(linha, onde.coluna - 1, codificacao);
    } else {
        inicio = texto.lastIndexOf(QLatin1Char('\n')) + 1;
    }
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(posicao);
    Memo1->setTextCursor(cursor);
    QTextEdit::ExtraSelection linha;
    linha.format.setBackground(QColor(255, 214, 214));
    linha.format.setProperty(QTextFormat::FullWidthSelection, true);
    linha.cursor = QTextCursor(Memo1->document());
    linha.cursor.setPosition(static_cast<int>(inicio));
    linha.cursor.setPosition(static_cast<int>(fim), QTextCursor::KeepAnchor);
    linhaDaFalha = linha;
    aplicaSelecoes();
    Memo1->ensureCursorVisible();
    Memo1->setFocus();
}

void TFormulario::aplicaSelecoes() {
    QList<QTextEdit::ExtraSelection> selecoes;
    if (linhaDaFalha) selecoes.append(*linhaDaFalha);
    // The pane adds the live checks' underlines to these.
    Memo1->selecoesDeFora(selecoes);
}

// Clearing or loading the pane resets the document's state without its modificationChanged
// signal, so the title's mark is cleared here too.
void TFormulario::semAlteracoes() {
    Memo1->document()->setModified(false);
    setWindowModified(false);
}

void TFormulario::executa(const std::function<void()>& comando) {
    try {
        comando();
    } catch (const ErroArquivo& e) {
        janela.erro(QFile::decodeName(QByteArray::fromStdString(e.arquivo())),
                    QString::fromLocal8Bit(QByteArray::fromStdString(e.motivo())));
    }
}

void TFormulario::habilitaReducoes(bool sim) {
    BitBtn1->setEnabled(sim);
    BitBtn2->setEnabled(sim);
    BitBtn4->setEnabled(sim);
}

void TFormulario::poeRotulo(QLabel* rotulo, const QString& texto) {
    rotulo->setText(texto);
    rotulo->adjustSize();
    // With no text a label measures as one blank, as a classic label does; the bitmap font
    // would otherwise give an empty label a width far past the window's edge.
    // Its height is that of a label holding one blank: an empty one measures a pixel short in
    // some faces and sizes.
    if (texto.isEmpty()) {
        QLabel branco(QStringLiteral(" "));
        branco.setFont(rotulo->font());
        rotulo->resize(rotulo->fontMetrics().horizontalAdvance(QLatin1Char(' ')),
                       branco.sizeHint().height());
    }
    // Screen readers name each pane after the label over it.
    (rotulo == Label1 ? Memo1 : Memo2)->setAccessibleName(texto);
}

// Menu shortcuts win over the panes' own keys (Ctrl+A is "&Abrir ...", not select-all), as they
// do in classic menus.
bool TFormulario::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::ShortcutOverride) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        QKeySequence sequencia(tecla->keyCombination());
        for (QAction* a : File1->actions()) {
            if (!a->shortcut().isEmpty() && a->shortcut() == sequencia) {
                evento->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void TFormulario::showEvent(QShowEvent* evento) {
    QScreen* tela = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (tela != nullptr)
        move(tela->availableGeometry().center() - frameGeometry().center() + pos());
    QMainWindow::showEvent(evento);
}
