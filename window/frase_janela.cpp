#include "window/frase_janela.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <sstream>
#include <utility>

#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QResizeEvent>
#include <QWheelEvent>

#include "window/editor_gramatica.h"
#include "grammar/gramatica.h"
#include "parse/bateria.h"
#include "parse/gramatica_frases.h"
#include "drawing/tela.h"
#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"
#include "views/textos.h"

namespace {

// Faults of the pane's grammar are listed in the window, not put up as boxes one by one, each
// once and with what the reader met there; in UTF-8.
class DialogosDaFrase : public DialogosMudos {
public:
    void mensagem(const std::string& texto) override { falhas.push_back(paraUtf8(texto)); }
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override {
        std::string linha =
            std::to_string(onde.linha) + ":" + std::to_string(onde.coluna) + ": " + paraUtf8(texto);
        if (!descricao.empty()) linha += " (" + descricao + ")";
        if (falhas.empty() || falhas.back() != linha) falhas.push_back(std::move(linha));
    }
    std::vector<std::string> falhas;
};

// The GPSG questions answered again from the answers kept: a question is Yes for s, sim, y or
// yes; once they run out, No and the defaults, as an answers file does.
class DialogosRespostas : public Dialogos {
public:
    explicit DialogosRespostas(const std::vector<std::string>& respostas)
        : respostas_(respostas.begin(), respostas.end()) {}
    void mensagem(const std::string&) override {}
    void falha(const std::string&, Posicao, const std::string&) override {}
    bool pergunta(const std::string&) override {
        if (respostas_.empty()) return false;
        const bool sim = ehSim(respostas_.front());
        respostas_.pop_front();
        return sim;
    }
    std::string pedeTexto(const std::string&, const std::string&,
                          const std::string& padrao) override {
        if (respostas_.empty()) return padrao;
        std::string r = std::move(respostas_.front());
        respostas_.pop_front();
        return r;
    }

private:
    std::deque<std::string> respostas_;
};

// The window's store carries the names "&Opções" gave; they belong to the pane's grammar only
// while its rules are the same rows.
bool mesmasRegras(const Gramatica& a, const Gramatica& b) {
    if (a.nregras != b.nregras || a.esquemas.tamanho() != b.esquemas.tamanho()) return false;
    for (int32_t r = 1; r <= a.nregras; ++r)
        for (int32_t c = 1; a.regras[r][c] != livre || b.regras[r][c] != livre; ++c)
            if (a.regras[r][c] != b.regras[r][c]) return false;
    for (int32_t n = 1; n <= a.esquemas.tamanho(); ++n)
        if (a.esquemas[n][1] != b.esquemas[n][1]) return false;
    return true;
}

// Paints a drawing as one item of the scene.
class ItemDesenho : public QGraphicsItem {
public:
    explicit ItemDesenho(const Desenho& desenho) : desenho_(desenho) {}
    QRectF boundingRect() const override { return desenho_.limites; }
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) override {
        pintor->fillRect(desenho_.limites, Qt::white);
        pinta(*pintor, desenho_);
    }

private:
    const Desenho& desenho_;
};

// A name with neither suffix takes the chosen filter's, so the format written is the one chosen.
QString nomeDaExportacao(const QString& arquivo, const QString& filtro) {
    for (const QLatin1StringView sufixo : {QLatin1StringView(".svg"), QLatin1StringView(".png")})
        if (arquivo.endsWith(sufixo, Qt::CaseInsensitive)) return arquivo;
    return arquivo + (filtro.contains(QLatin1StringView("*.png"), Qt::CaseInsensitive)
                          ? QStringLiteral(".png")
                          : QStringLiteral(".svg"));
}

}  // namespace

void DialogosGravados::mensagem(const std::string& texto) {
    destino_.mensagem(texto);
}
void DialogosGravados::falha(const std::string& texto, Posicao onde, const std::string& descricao) {
    destino_.falha(texto, onde, descricao);
}
bool DialogosGravados::pergunta(const std::string& texto) {
    const bool sim = destino_.pergunta(texto);
    respostas.push_back(sim ? "s" : "n");
    return sim;
}
std::string DialogosGravados::pedeTexto(const std::string& titulo, const std::string& pedido,
                                        const std::string& padrao) {
    std::string r = destino_.pedeTexto(titulo, pedido, padrao);
    respostas.push_back(r);
    return r;
}

VistaDesenho::VistaDesenho(QWidget* pai) : QGraphicsView(pai) {
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(Qt::white);
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // A large drawing must not make the window as large: the view scrolls and zooms.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(160, 120);
}

void VistaDesenho::mostra(Desenho desenho) {
    scene()->clear();
    desenho_ = std::move(desenho);
    scene()->addItem(new ItemDesenho(desenho_));
    scene()->setSceneRect(desenho_.limites);
    ajustar_ = true;
    ajusta();
}

void VistaDesenho::ajusta() {
    // Fitted whole, but a small tree is not blown up past its natural size, and a large one is
    // not shrunk past reading.
    resetTransform();
    if (desenho_.limites.isEmpty()) return;
    fitInView(desenho_.limites, Qt::KeepAspectRatio);
    if (transform().m11() > 1) resetTransform();
    if (transform().m11() < escalaMinima) {
        resetTransform();
        scale(escalaMinima, escalaMinima);
        centerOn(desenho_.limites.center().x(), desenho_.limites.top());
    }
}

void VistaDesenho::ajustaAoTamanho() {
    ajustar_ = true;
    ajusta();
}

void VistaDesenho::tamanhoNatural() {
    ajustar_ = false;
    resetTransform();
}

void VistaDesenho::resizeEvent(QResizeEvent* evento) {
    QGraphicsView::resizeEvent(evento);
    if (ajustar_) ajusta();
}

void VistaDesenho::amplia(double fator) {
    ajustar_ = false;
    scale(fator, fator);
}

void VistaDesenho::wheelEvent(QWheelEvent* evento) {
    if (evento->modifiers() & Qt::ControlModifier) {
        amplia(evento->angleDelta().y() > 0 ? 1.25 : 0.8);
        evento->accept();
        return;
    }
    QGraphicsView::wheelEvent(evento);
}

void VistaDesenho::mousePressEvent(QMouseEvent* evento) {
    const int32_t regra = desenho_.regraEm(mapToScene(evento->position().toPoint()));
    if (regra != 0 && clicouRegra) clicouRegra(regra);
    QGraphicsView::mousePressEvent(evento);
}

// What the pane's grammar gives once loaded: kept while the pane's text stays the same.
struct TFrase::Carregada {
    QString texto;
    std::string bytes;  // as the sentence loader read them: decoded, comments blanked
    GramaticaFrases gramatica;
    Reducoes reducoes;
    std::unique_ptr<Analisador> analisador;
    int32_t inicial = -1;
    std::vector<std::string> falhas;
    QString paradaDaReducao;  // empty when the reductions' reading read the whole text
    // What the views took from the main window: a new "Reduzir em GPSG" or "&Opções" makes
    // them stale as an edit does.
    std::vector<std::string> respostas;
    std::vector<std::string> nomes;
};

namespace {

// The first place the reductions' reading stops at: the views' schemas and GPSG heads then come
// from the rules before it alone.
class DialogosDaReducao : public DialogosMudos {
public:
    void falha(const std::string& texto, Posicao onde, const std::string& d) override {
        if (!parou) {
            primeira = {texto, onde};
            descricao = d;
        }
        parou = true;
    }
    bool parou = false;
    std::pair<std::string, Posicao> primeira;
    std::string descricao;
};

}  // namespace

TFrase::TFrase(QPlainTextEdit* memo, const Gramatica* loja,
               const std::vector<std::string>* respostasGPSG, QWidget* pai)
    : QWidget(pai, Qt::Window), memo_(memo), loja_(loja), respostasGPSG_(respostasGPSG) {
    setObjectName(QStringLiteral("Frase1"));
    setWindowTitle(QStringLiteral("Testar frase"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::InsertAtTop);
    // A cut-short sentence is what a grammar writer tries most: the line never completes it
    // from a longer one tried before.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ComboBox1->lineEdit()->setPlaceholderText(QStringLiteral("frase"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setToolTip(QStringLiteral("categoria inicial"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    Label4->setWordWrap(true);
    Label4->setStyleSheet(QStringLiteral("color: #a00000"));
    Label4->hide();
    // An empty label of the window's bitmap face measures far wider than the window: the
    // labels take the width the layout gives them.
    for (QLabel* l : {Label1, Label2, Label3, Label4}) l->setMinimumWidth(1);
    // With thousands of parses, one is reached by its number.
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, std::numeric_limits<int>::max());
    SpinEdit1->setPrefix(QStringLiteral("ir para "));
    SpinEdit1->setAccessibleName(QStringLiteral("ir para a análise"));
    SpinEdit1->setKeyboardTracking(false);
    Button1 = new QPushButton(QStringLiteral("‹ anterior"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("próxima ›"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Exportar ..."), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("Adicionar à &bateria"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setEnabled(false);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    GraphicsView1 = new VistaDesenho(PageControl1);
    GraphicsView2 = new VistaDesenho(PageControl1);
    GraphicsView3 = new VistaDesenho(PageControl1);
    GraphicsView1->setObjectName(QStringLiteral("GraphicsView1"));
    GraphicsView2->setObjectName(QStringLiteral("GraphicsView2"));
    GraphicsView3->setObjectName(QStringLiteral("GraphicsView3"));
    ComboBox1->setAccessibleName(QStringLiteral("frase"));
    ComboBox2->setAccessibleName(QStringLiteral("categoria inicial"));
    GraphicsView1->setAccessibleName(QStringLiteral("árvore DCG"));
    GraphicsView2->setAccessibleName(QStringLiteral("estruturas LFG"));
    GraphicsView3->setAccessibleName(QStringLiteral("árvores locais GPSG"));
    PageControl1->addTab(GraphicsView1, QStringLiteral("DCG"));
    PageControl1->addTab(GraphicsView2, QStringLiteral("LFG"));
    PageControl1->addTab(GraphicsView3, QStringLiteral("GPSG"));

    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(ComboBox1, 1);
    linha1->addWidget(ComboBox2);
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(Label1);
    linha2->addStretch(1);
    linha2->addWidget(Label3);
    linha2->addWidget(SpinEdit1);
    linha2->addWidget(Button1);
    linha2->addWidget(Button2);
    linha2->addWidget(Button3);
    linha2->addWidget(Button4);
    auto* coluna = new QVBoxLayout(this);
    coluna->addLayout(linha1);
    coluna->addLayout(linha2);
    coluna->addWidget(Label2);
    coluna->addWidget(Label4);
    coluna->addWidget(PageControl1, 1);
    resize(900, 620);

    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { analisa(); });
    connect(Button1, &QPushButton::clicked, this, [this] { anterior(); });
    connect(Button2, &QPushButton::clicked, this, [this] { proxima(); });
    connect(Button3, &QPushButton::clicked, this, [this] { exporta(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(SpinEdit1, &QAbstractSpinBox::editingFinished, this, [this] {
        // Enter jumps; leaving the box (another click, the window closing) does not.
        if (SpinEdit1->hasFocus()) vaiPara(static_cast<size_t>(SpinEdit1->value()));
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this), &QShortcut::activated, this,
            [this] {
                SpinEdit1->setFocus();
                SpinEdit1->selectAll();
            });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { mostraParada(); });
    for (VistaDesenho* v : {GraphicsView1, GraphicsView2, GraphicsView3})
        v->clicouRegra = [this](int32_t regra) { selecionaRegra(regra); };
    auto atual = [this] { return static_cast<VistaDesenho*>(PageControl1->currentWidget()); };
    for (const QKeySequence& s :
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(s, this), &QShortcut::activated, this,
                [atual] { atual()->amplia(1.25); });
    connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), this), &QShortcut::activated, this,
            [atual] { atual()->amplia(0.8); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this), &QShortcut::activated, this,
            [atual] { atual()->ajustaAoTamanho(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), this), &QShortcut::activated, this,
            [atual] { atual()->tamanhoNatural(); });
    // The parses are walked from the keyboard wherever the focus is; Esc closes the window.
    for (const QKeySequence& s :
         {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::ALT | Qt::Key_Right)})
        connect(new QShortcut(s, this), &QShortcut::activated, this, [this] {
            if (Button2->isEnabled()) proxima();
        });
    for (const QKeySequence& s :
         {QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::ALT | Qt::Key_Left)})
        connect(new QShortcut(s, this), &QShortcut::activated, this, [this] {
            if (Button1->isEnabled()) anterior();
        });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { close(); });

    escolheExportacao = [this]() -> std::optional<Exportacao> {
        QString filtro;
        const QString arquivo =
            QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), QString(),
                                         QStringLiteral("SVG (*.svg);;PNG (*.png)"), &filtro);
        if (arquivo.isEmpty()) return std::nullopt;
        return Exportacao{arquivo, filtro};
    };
    erroExportacao = [this](const QString& arquivo, const QString& motivo) {
        QMessageBox::critical(this, QStringLiteral("Calvisto"),
                              arquivo + QStringLiteral(": ") + motivo);
    };
    // Any change of the pane's text (an edit, "Abrir ...", "Novo") makes the parses shown stale.
    connect(memo_->document(), &QTextDocument::contentsChange, this,
            [this](int, int removidos, int inseridos) {
                if (removidos != 0 || inseridos != 0) esquece();
            });
    Label1->setText(QString());
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
}

TFrase::~TFrase() {
    // The box loses its focus as the window's children go, after this object's part is gone.
    SpinEdit1->disconnect(this);
}

void TFrase::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    carrega();
}

void TFrase::hideEvent(QHideEvent* evento) {
    QWidget::hideEvent(evento);
    esquece();
}

void TFrase::esquece() {
    if (arvores_.empty() && !analise_ && Label1->text().isEmpty() && Label2->text().isEmpty())
        return;
    arvores_.clear();
    mostrada_ = 0;
    acabaram_ = false;
    cursor_.reset();
    analise_.reset();
    Label1->clear();
    Label2->clear();
    mostraArvore();
}

bool TFrase::carrega() {
    const QString texto = textoDoPainel(memo_);
    const std::vector<std::string> respostas =
        respostasGPSG_ ? *respostasGPSG_ : std::vector<std::string>();
    std::vector<std::string> nomes;
    if (loja_ != nullptr)
        for (int32_t n = 1; n <= loja_->esquemas.tamanho(); ++n)
            nomes.push_back((*loja_).esquemas[n][2]);
    if (!carregada_ || carregada_->texto != texto || carregada_->respostas != respostas ||
        carregada_->nomes != nomes) {
        // The cursor and the parse lean on the grammar they came from.
        cursor_.reset();
        analise_.reset();
        auto c = std::make_unique<Carregada>();
        c->texto = texto;
        c->respostas = respostas;
        c->nomes = nomes;
        const std::string bytes = texto.toStdString();
        DialogosDaFrase faltas;
        std::optional<GramaticaFrases> g = carregaGramaticaDeBytes(bytes, "", faltas);
        c->falhas = std::move(faltas.falhas);
        if (!g && c->falhas.empty()) c->falhas.push_back("Gramática mal especificada.");
        if (g) {
            c->gramatica = std::move(*g);
            c->bytes = preparaTexto(bytes);
            DialogosDaReducao parada;
            Gramatica loja = leGramaticaDoTexto(c->bytes, parada);
            if (parada.parou) {
                const std::string& descricao = parada.descricao;
                c->paradaDaReducao =
                    QStringLiteral(
                        "A redução em LFG e GPSG não aceita a linha %1%2: estas vistas "
                        "mostram só as regras antes dela.")
                        .arg(parada.primeira.second.linha)
                        .arg(descricao.empty()
                                 ? QString()
                                 : QStringLiteral(" (") + QString::fromStdString(descricao) +
                                       QLatin1Char(')'));
            }
            if (loja_ != nullptr && mesmasRegras(loja, *loja_))
                for (int32_t n = 1; n <= loja.esquemas.tamanho(); ++n)
                    loja.esquemas.em(n).em(2) = (*loja_).esquemas[n][2];
            DialogosRespostas dadas(respostas);
            c->reducoes = preparaReducoes(std::move(loja), regrasLexicas(c->gramatica), dadas);
        }
        // The start categories: every head, in the order the file first names them; the one
        // chosen stays when it is still there.
        const QString escolhida = ComboBox2->currentText();
        ComboBox2->clear();
        if (g) {
            std::vector<char> visto(c->gramatica.categorias.size(), 0);
            for (const RegraFrases& r : c->gramatica.regras) {
                const int32_t k = r.cabeca.categoria;
                if (visto[k]) continue;
                visto[k] = 1;
                const CategoriaFrases& cat = c->gramatica.categorias[k];
                ComboBox2->addItem(
                    paraTela(cat.nome) +
                        (cat.aridade > 0 ? QStringLiteral("/%1").arg(cat.aridade) : QString()),
                    k);
            }
            int i = ComboBox2->findText(escolhida);
            if (i < 0) i = ComboBox2->findData(c->gramatica.inicial);
            ComboBox2->setCurrentIndex(i);
        }
        carregada_ = std::move(c);
    }
    if (!carregada_->falhas.empty()) return false;
    const int32_t inicial = ComboBox2->currentData().isValid() ? ComboBox2->currentData().toInt()
                                                               : carregada_->gramatica.inicial;
    if (inicial < 0) {
        carregada_->inicial = -1;
        return true;
    }
    if (!carregada_->analisador || carregada_->inicial != inicial) {
        cursor_.reset();
        analise_.reset();
        carregada_->analisador = std::make_unique<Analisador>(carregada_->gramatica, inicial);
        carregada_->inicial = inicial;
    }
    return true;
}

void TFrase::analisa() {
    arvores_.clear();
    mostrada_ = 0;
    acabaram_ = false;
    cursor_.reset();
    analise_.reset();
    Label2->clear();
    if (!carrega()) {
        Label1->setText(QStringLiteral("gramática com falhas"));
        QStringList linhas;
        for (const std::string& f : carregada_->falhas) linhas << QString::fromStdString(f);
        Label2->setText(linhas.join(QLatin1Char('\n')));
        mostraArvore();
        return;
    }
    if (carregada_->inicial < 0) {
        // A grammar without rules has no start: nothing parses.
        Label1->setText(QStringLiteral("nenhuma análise"));
        mostraArvore();
        return;
    }
    const std::string frase = deUtf8(ComboBox1->currentText().toStdString());
    palavras_ = separaPalavras(frase);
    analise_ = std::make_unique<Analise>(*carregada_->analisador, palavras_);
    // The count comes from the forest; only the trees shown are ever built.
    const Contagem& c = analise_->contagem();
    if (c.infinita)
        Label1->setText(QStringLiteral("infinitas análises"));
    else if (c.valor == 0)
        Label1->setText(QStringLiteral("nenhuma análise"));
    else if (c.valor == 1)
        Label1->setText(QStringLiteral("1 análise"));
    else
        Label1->setText(QString::fromStdString(c.valor.str()) + QStringLiteral(" análises"));
    QStringList motivos;
    // The pane has no file name: a reason's place is its line.
    if (const std::string& e = analise_->erro(); !e.empty())
        motivos << QStringLiteral("erro: ") +
                       (e.starts_with(':') ? QStringLiteral("linha ") + paraTela(e.substr(1))
                                           : paraTela(e));
    for (const std::string& m : analise_->motivos())
        motivos << QStringLiteral("motivo: ") +
                       (m.starts_with(':') ? QStringLiteral("linha ") + paraTela(m.substr(1))
                                           : paraTela(m));
    Label2->setText(motivos.join(QLatin1Char('\n')));
    cursor_.emplace(analise_->arvores());
    Arvore a;
    if (cursor_->proxima(a))
        arvores_.push_back(std::move(a));
    else
        acabaram_ = true;
    mostraArvore();
}

void TFrase::Button4Click() {
    const QString item = itemDaBateria();
    if (!item.isEmpty() && adicionaNaBateria) adicionaNaBateria(item);
}

QString TFrase::itemDaBateria() const {
    if (!analise_) return QString();
    return paraTela(itemDaFrase(palavras_, analise_->contagem()));
}

void TFrase::mostraFrase(const QString& frase) {
    ComboBox1->setEditText(frase);
    analisa();
}

void TFrase::proxima() {
    if (mostrada_ + 1 < arvores_.size()) {
        ++mostrada_;
    } else if (!acabaram_ && cursor_) {
        Arvore a;
        if (cursor_->proxima(a)) {
            arvores_.push_back(std::move(a));
            ++mostrada_;
        } else {
            acabaram_ = true;
        }
    }
    mostraArvore();
}

void TFrase::vaiPara(size_t n) {
    if (arvores_.empty() || n == 0) return;
    // Only the trees up to it are built, and only it is drawn.
    while (arvores_.size() < n && !acabaram_ && cursor_) {
        Arvore a;
        if (cursor_->proxima(a))
            arvores_.push_back(std::move(a));
        else
            acabaram_ = true;
    }
    mostrada_ = std::min(n, arvores_.size()) - 1;
    mostraArvore();
}

void TFrase::anterior() {
    if (mostrada_ > 0) --mostrada_;
    mostraArvore();
}

void TFrase::mostraArvore() {
    const bool tem = mostrada_ < arvores_.size();
    Button4->setEnabled(analise_ != nullptr);
    if (tem) {
        const VistasDaAnalise v =
            vistasDe(arvores_[mostrada_], carregada_->reducoes, carregada_->gramatica);
        GraphicsView1->mostra(desenhaDCG(v.dcg));
        GraphicsView2->mostra(desenhaLFG(v.lfg));
        GraphicsView3->mostra(desenhaGPSG(v.gpsg));
        // A screen reader reads each drawing as the command line's text form of it.
        const std::vector<VistasDaAnalise> uma{v};
        const std::pair<VistaDesenho*, void (*)(std::ostream&, const std::vector<VistasDaAnalise>&)>
            formas[] = {{GraphicsView1, escreveTree},
                        {GraphicsView2, escreveLfg},
                        {GraphicsView3, escreveGpsg}};
        for (const auto& [vista, escreve] : formas) {
            std::ostringstream texto;
            escreve(texto, uma);
            vista->setAccessibleDescription(QString::fromStdString(texto.str()));
        }
    } else {
        for (VistaDesenho* g : {GraphicsView1, GraphicsView2, GraphicsView3}) {
            g->mostra(Desenho());
            g->setAccessibleDescription(QString());
        }
    }
    Label3->setText(
        tem ? QStringLiteral("%1 de %2")
                  .arg(mostrada_ + 1)
                  .arg(analise_ ? QString::fromStdString(escreveContagem(analise_->contagem()))
                                : QString())
            : QString());
    // Whether another tree follows is known only once it is asked for; past the count there is
    // none.
    const Contagem* c = analise_ ? &analise_->contagem() : nullptr;
    const bool mais =
        tem && !acabaram_ &&
        (mostrada_ + 1 < arvores_.size() || (c && (c->infinita || c->valor > mostrada_ + 1)));
    const bool menos = tem && mostrada_ > 0;
    // A walking button that runs out hands the focus to the other one, before Qt would give it
    // to "Exportar ..." and the next Space would open its dialog.
    if (!mais && Button2->hasFocus() && menos) {
        Button1->setEnabled(true);
        Button1->setFocus();
    } else if (!menos && Button1->hasFocus() && mais) {
        Button2->setEnabled(true);
        Button2->setFocus();
    }
    Button1->setEnabled(menos);
    Button2->setEnabled(mais);
    Button3->setEnabled(tem);
    SpinEdit1->setEnabled(tem);
    {
        const QSignalBlocker quieto(SpinEdit1);
        SpinEdit1->setValue(static_cast<int>(
            std::min<size_t>(mostrada_ + 1, static_cast<size_t>(std::numeric_limits<int>::max()))));
    }
    mostraParada();
}

void TFrase::mostraParada() {
    const int aba = PageControl1->currentIndex();
    QStringList avisos;
    if (carregada_ && mostrada_ < arvores_.size() && aba > 0) {
        if (!carregada_->paradaDaReducao.isEmpty()) avisos << carregada_->paradaDaReducao;
        const auto inconsistente = [](const Desenho::Texto& t) {
            return t.texto.startsWith(QStringLiteral("f-estrutura inconsistente"));
        };
        const std::vector<Desenho::Texto>& lfg = GraphicsView2->desenho().textos;
        if (aba == 1 && std::any_of(lfg.begin(), lfg.end(), inconsistente))
            avisos << QStringLiteral(
                "A redução dá ↑ = ↓ a filhos que têm cada um o seu PRED (como diz o arquivo "
                "LFG): os dois PRED caem na mesma f-estrutura, e o choque é o esperado.");
        if (aba == 2 && (respostasGPSG_ == nullptr || respostasGPSG_->empty()))
            avisos << QStringLiteral(
                "Sem núcleos: as árvores GPSG marcam os núcleos (H) com as respostas do último "
                "\"Reduzir em GPSG\" da janela principal.");
    }
    Label4->setText(avisos.join(QLatin1Char('\n')));
    Label4->setVisible(!avisos.isEmpty());
}

void TFrase::exporta() {
    if (mostrada_ >= arvores_.size()) return;
    const std::optional<Exportacao> escolha = escolheExportacao();
    if (!escolha) return;
    const QString arquivo = nomeDaExportacao(escolha->arquivo, escolha->filtro);
    const auto* vista = static_cast<const VistaDesenho*>(PageControl1->currentWidget());
    try {
        gravaDesenho(vista->desenho(), arquivo, devicePixelRatioF());
    } catch (const ErroArquivo& e) {
        erroExportacao(arquivo, paraTela(e.motivo()));
    }
}

void TFrase::selecionaRegra(int32_t regra) {
    if (!carregada_ || regra < 1 ||
        static_cast<size_t>(regra) > carregada_->gramatica.regras.size())
        return;
    // The prepared text keeps every character where the pane has it, so its offsets are the
    // document's positions; the rule runs from its head to its final ".".
    const std::string& bytes = carregada_->bytes;
    const auto inicio =
        static_cast<size_t>(carregada_->gramatica.regras[regra - 1].cabeca.onde.deslocamento);
    size_t fim = bytes.find('.', inicio);
    if (fim == std::string::npos) fim = bytes.size() - 1;
    // A character beyond the BMP takes two positions in the pane and one here: stay inside.
    const int ultima = memo_->document()->characterCount() - 1;
    QTextCursor cursor(memo_->document());
    cursor.setPosition(std::min(static_cast<int>(inicio), ultima));
    cursor.setPosition(std::min(static_cast<int>(fim + 1), ultima), QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->ensureCursorVisible();
}
