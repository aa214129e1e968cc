/*
 * Runs a suite of sentences against the grammar and shows which pass, what changed since the
 * previous run and which sentences the grammar generates. An edit raises the request counters and
 * restarts a timer; when it fires, rodaAgora runs the suite on a pool thread, and mostra shows the
 * result and has geraAgora generate sentences on the pool too. Each job carries the number of its
 * request, and a result whose number is no longer the counter's is dropped. Widgets are read and
 * written on the window's thread, so jobs get their texts and limits by value.
 */
#include "window/bateria.h"

#include <utility>

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "window/editor_gramatica.h"
#include "window/formulario_arquivos.h"
#include "platform/cp1252.h"
#include "platform/entrada.h"
#include "platform/erro_arquivo.h"

namespace {

// Results and file errors carry Windows-1252 text, which goes through UTF-8 to become a QString.
QString daLogica(const std::string& cp1252) {
    return QString::fromStdString(paraUtf8(cp1252));
}

// "1 passou a falhar", "2 passaram a passar": how many changed one way since the previous run.
QString mudaram(size_t n, const char* umVerbo, const char* variosVerbo, const char* para) {
    return QStringLiteral("%1 %2 a %3")
        .arg(n)
        .arg(QString::fromUtf8(n == 1 ? umVerbo : variosVerbo))
        .arg(QString::fromUtf8(para));
}

// Where a rule that begins at inicio ends: just past the full stop that closes it, followed by a
// blank, a comment or the end. A comment may hold a full stop of its own; no name, word or
// argument does.
int fimDaRegra(const QString& texto, int inicio) {
    const int n = static_cast<int>(texto.size());
    for (int i = inicio; i < n; ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('%')) {
            while (i < n && texto[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && texto[i + 1] == QLatin1Char('*')) {
            const qsizetype fim = texto.indexOf(QStringLiteral("*/"), i + 2);
            if (fim < 0) return n;
            // This is the closing slash; the loop's ++i goes on just past it.
            i = static_cast<int>(fim) + 1;
        } else if (c == QLatin1Char('.') &&
                   (i + 1 == n || texto[i + 1].isSpace() || texto[i + 1] == QLatin1Char('%'))) {
            // The end is exclusive and takes in the full stop: "s --> v. % x" from 0 gives 8. A
            // full stop with a letter right after it does not end the rule.
            return i + 1;
        }
    }
    return n;
}

}  // namespace

QString dicaSemUso() {
    return QStringLiteral("Nenhum item que passa na bateria usa esta regra.");
}

// The selections are returned, not set on the pane: one for each unused rule whose place is still
// in the text.
QList<QTextEdit::ExtraSelection> selecoesSemUso(const QPlainTextEdit* painel,
                                                const RodadaBateria& rodada) {
    QList<QTextEdit::ExtraSelection> selecoes;
    if (rodada.semUso.empty()) return selecoes;
    const QString texto = textoDoPainel(painel);
    std::vector<int> inicios{0};
    for (int i = 0; i < texto.size(); ++i)
        if (texto[i] == QLatin1Char('\n')) inicios.push_back(i + 1);
    QTextCharFormat formato;
    formato.setForeground(painel->palette().color(QPalette::Disabled, QPalette::Text));
    formato.setToolTip(dicaSemUso());
    for (const RodadaBateria::RegraSemUso& r : rodada.semUso) {
        // The text is read now, not when the suite ran, so a line it no longer has is skipped.
        if (r.onde.linha < 1 || static_cast<size_t>(r.onde.linha) > inicios.size()) continue;
        // The reader counts one column per character; one beyond the Basic Multilingual Plane is
        // two positions of the document.
        int de = inicios[r.onde.linha - 1];
        // Column 4 takes three steps; if the second character is a surrogate pair, de moves 1 + 2
        // + 1 = 4 positions. The walk stops at the line's end, so a column too large does not
        // spill into the next line.
        for (int c = 1; c < r.onde.coluna && de < texto.size() && texto[de] != QLatin1Char('\n');
             ++c)
            de += texto[de].isHighSurrogate() && de + 1 < texto.size() ? 2 : 1;
        QTextEdit::ExtraSelection s;
        s.format = formato;
        s.cursor = QTextCursor(painel->document());
        s.cursor.setPosition(de);
        // The first setPosition put the anchor at de; KeepAnchor leaves it there while the caret
        // moves to the rule's end, which makes the selection.
        s.cursor.setPosition(fimDaRegra(texto, de), QTextCursor::KeepAnchor);
        selecoes.append(s);
    }
    return selecoes;
}

// The counters are held by shared pointers because jobs keep copies of them and may still read
// them after the widget is gone; the destructor does not wait for them.
TBateria::TBateria(QWidget* pai)
    : QWidget(pai),
      geradasPedidas_(std::make_shared<std::atomic<uint64_t>>(0)),
      pedida_(std::make_shared<std::atomic<uint64_t>>(0)) {
    setObjectName(QStringLiteral("Bateria"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlaceholderText(QStringLiteral(
        "uma frase por linha: \"frase\", \"* frase\" (sem análise) ou \"frase (N)\"; % comenta"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels(
        {QStringLiteral("Linha"), QStringLiteral("Item"), QStringLiteral("Resultado")});
    // Rows of one height, and columns that are not measured row by row: a suite of thousands of
    // items is laid out at once.
    ListView1->setUniformRowHeights(true);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setColumnWidth(0, 50);
    ListView1->setColumnWidth(1, 260);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Said again at every keystroke: a line of its own whose size never changes, so that saying
    // it lays nothing out again. A long fault shows whole in its tooltip.
    Label3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Label3->setMinimumHeight(Label3->sizeHint().height());
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    Label4->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Button1 = new QPushButton(QStringLiteral("&Abrir ..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Salvar"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 10);
    // Set before valueChanged is connected below, so the starting value asks for no sentences.
    SpinEdit1->setValue(5);
    SpinEdit1->setPrefix(QStringLiteral("gera até "));
    SpinEdit1->setSuffix(QStringLiteral(" palavras"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Button3 = new QPushButton(QStringLiteral("Marcar como a&gramatical"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Acrescenta \"* frase\" à bateria"));

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    botoes->addStretch();
    auto* cima = new QWidget(this);
    auto* colunaCima = new QVBoxLayout(cima);
    colunaCima->setContentsMargins(0, 0, 0, 0);
    colunaCima->addLayout(botoes);
    colunaCima->addWidget(Memo1);
    auto* meio = new QWidget(this);
    auto* colunaMeio = new QVBoxLayout(meio);
    colunaMeio->setContentsMargins(0, 0, 0, 0);
    colunaMeio->addWidget(Label1);
    colunaMeio->addWidget(Label2);
    colunaMeio->addWidget(Label3);
    colunaMeio->addWidget(ListView1, 1);
    colunaMeio->addWidget(Label4);
    auto* baixo = new QWidget(this);
    auto* colunaBaixo = new QVBoxLayout(baixo);
    colunaBaixo->setContentsMargins(0, 0, 0, 0);
    auto* linhaGera = new QHBoxLayout;
    linhaGera->addWidget(SpinEdit1);
    linhaGera->addWidget(Button3);
    colunaBaixo->addLayout(linhaGera);
    colunaBaixo->addWidget(ListBox1);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(cima);
    divisor->addWidget(meio);
    divisor->addWidget(baixo);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    divisor->setStretchFactor(2, 2);
    auto* tudo = new QVBoxLayout(this);
    tudo->addWidget(divisor);

    espera = new QTimer(this);
    espera->setSingleShot(true);
    espera->setInterval(esperaMs);
    connect(espera, &QTimer::timeout, this, [this] { rodaAgora(); });
    // A change that neither removes nor inserts characters leaves the sentences as they were and
    // starts no run.
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int, int removidos, int inseridos) {
                if (removidos != 0 || inseridos != 0) Memo1Change();
            });
    // vigia follows only the last future given to it: once rodaAgora sets a new one, the end of
    // the earlier run is no longer reported here.
    connect(&vigia, &QFutureWatcherBase::finished, this, [this] {
        std::shared_ptr<const RodadaBateria> r = vigia.result();
        // A run asked for before the texts changed again answers a question nobody asks now.
        if (r->numero != pedida_->load() || r->resultado.interrompida) return;
        mostra(std::move(r));
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { ListView1DblClick(item); });
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { mostraMotivos(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { marcaGerada(item); });
    connect(&vigiaGeradas, &QFutureWatcherBase::finished, this, [this] {
        std::shared_ptr<const Geradas> g = vigiaGeradas.result();
        // The number comes in a pair with its list. An edit, a new run or another word limit has
        // raised the counter since if the two differ.
        if (g->first != geradasPedidas_->load()) return;
        mostraGeradas(g->first, g->second);
    });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { geraAgora(); });
}

TBateria::~TBateria() {
    // A run still going stops at its next item; its result goes nowhere.
    pedida_->fetch_add(1);
    geradasPedidas_->fetch_add(1);
}

QColor TBateria::corNovaFalha() {
    return QColor(255, 200, 200);
}
QColor TBateria::corNovoPasse() {
    return QColor(195, 240, 195);
}

// Runs a file command and passes an ErroArquivo to the window's hook. The throw leaves the command
// at the failing step, so its later steps do not run; other exceptions go on to the caller.
void TBateria::executa(const std::function<void()>& comando) {
    try {
        comando();
    } catch (const ErroArquivo& e) {
        if (erroArquivo) erroArquivo(daLogica(e.arquivo()), daLogica(e.motivo()));
    }
}

void TBateria::Button1Click() {
    // An answer of false cancels the opening before a file is chosen; with no hook set, the
    // opening goes on.
    if (resolveAlteracoes && !resolveAlteracoes()) return;
    executa([&] {
        const std::optional<QString> caminho = escolheAbertura ? escolheAbertura() : std::nullopt;
        if (caminho) abreBateria(*caminho);
    });
}

void TBateria::Button2Click() {
    executa([&] {
        // A suite that already has a file is saved there without asking. Otherwise the hook
        // chooses, and no choice means nothing is saved.
        std::optional<QString> caminho;
        if (!arquivo.isEmpty())
            caminho = arquivo;
        else if (escolheSalvamento)
            caminho = escolheSalvamento();
        if (caminho) salvaBateria(*caminho);
    });
}

void TBateria::Button3Click() {
    // With no line current this passes null, which marcaGerada ignores.
    marcaGerada(ListBox1->currentItem());
}

void TBateria::ListView1DblClick(QTreeWidgetItem* item) {
    if (item == nullptr || mostrada_ == nullptr || !abreFrase) return;
    // The row holds its item's index in mostrada_, put there by mostraItens. Rows and mostrada_
    // must therefore be replaced together, as mostra does, or a double click would open another
    // sentence.
    const int k = item->data(0, Qt::UserRole).toInt();
    if (k < 0 || static_cast<size_t>(k) >= mostrada_->itens.size()) return;
    abreFrase(daLogica(juntaPalavras(mostrada_->itens[k].palavras)));
}

void TBateria::Memo1Change() {
    gramaticaMudou();
}

void TBateria::gramaticaMudou() {
    // The run going now answers an older text: it stops at its next item.
    pedida_->fetch_add(1);
    geradasPedidas_->fetch_add(1);
    diz(QStringLiteral("trabalhando ..."));
    // Starting a timer that is already running begins its wait again, so a burst of typing gives
    // one run, esperaMs after the last change.
    espera->start();
}

void TBateria::diz(const QString& texto) {
    // Typing says the same words at each keystroke, so equal text returns before touching the
    // label.
    if (Label3->text() == texto) return;
    Label3->setText(texto);
    Label3->setToolTip(texto);
}

void TBateria::rodaAgora() {
    // When called directly, as after opening a file, a wait still pending would run the same texts
    // a second time.
    espera->stop();
    // fetch_add returns the old value, so + 1 gives this run's own number: from 4, the counter
    // becomes 5 and numero is 5.
    const uint64_t numero = pedida_->fetch_add(1) + 1;
    diz(QStringLiteral("trabalhando ..."));
    // Both texts are copied out of the window here, since the job must not touch widgets.
    const std::string gramatica = textoGramatica ? textoGramatica().toStdString() : std::string();
    const std::string bateria = textoDoPainel(Memo1).toStdString();
    std::shared_ptr<std::atomic<uint64_t>> pedida = pedida_;
    // The job owns copies of everything it uses. The inner lambda may refer to them because it is
    // needed only during the call; it turns true once a later request has moved the counter, which
    // is how the suite learns to stop.
    vigia.setFuture(QtConcurrent::run([=]() -> std::shared_ptr<const RodadaBateria> {
        auto r = std::make_shared<RodadaBateria>(
            rodaBateriaDoTexto(gramatica, bateria, [&] { return pedida->load() != numero; }));
        // The watcher compares this with pedida_ when the job ends.
        r->numero = numero;
        return r;
    }));
}

void TBateria::mostra(std::shared_ptr<const RodadaBateria> rodada) {
    // Must come before geraAgora below, which generates nothing while respondida_ differs from
    // pedida_.
    respondida_ = rodada->numero;
    diz(QString());
    // With a faulty grammar the last good list stays on screen, and mostrada_ and anterior_ keep
    // their runs, so the next good run is compared with the one still shown.
    if (!rodada->gramaticaOk) {
        diz(QStringLiteral("A gramática tem falhas: ") + daLogica(rodada->falha));
        // No sentences will be generated for this run, so the latest request for them counts as
        // answered.
        geradasRespondidas_ = geradasPedidas_->load();
        return;
    }
    // The runs move down one place. With run 1 in anterior_, run 2 in mostrada_ and run 3
    // arriving, velha becomes 1, anterior_ 2 and mostrada_ 3.
    std::shared_ptr<const RodadaBateria> velha = std::move(anterior_);
    if (mostrada_ && mostrada_->gramaticaOk) anterior_ = mostrada_;
    mostrada_ = std::move(rodada);
    // The run two back, its grammar and parser with it, can take a while to free on a large
    // grammar: off the window's thread too.
    if (velha && velha.use_count() == 1) (void)QtConcurrent::run([velha = std::move(velha)] {});
    // Read through mostrada_, because rodada was moved from and is now null.
    const RodadaBateria& r = *mostrada_;
    // The first run shown has nothing to be compared with: its changes are empty, no row is
    // coloured and the summary leaves the comparison out.
    const Mudancas m =
        anterior_ ? comparaRodadas(anterior_->itens, anterior_->resultado, r.itens, r.resultado)
                  : Mudancas{};
    QString resumo = daLogica(r.resumo);
    if (anterior_)
        resumo += QStringLiteral("; desde a rodada anterior, ") +
                  mudaram(m.novasFalhas.size(), "passou", "passaram", "falhar") +
                  QStringLiteral(", ") +
                  mudaram(m.novosPasses.size(), "passou", "passaram", "passar");
    Label1->setText(resumo);
    Label2->setText(daLogica(r.cobertura));
    mostraItens(r, m);
    // Comes after mostrada_ is replaced, as the sentences are generated with the parser held
    // there.
    geraAgora();
    if (rodou) rodou(r);
}

void TBateria::mostraItens(const RodadaBateria& r, const Mudancas& m) {
    // The current row is remembered by position, because clear destroys the row objects.
    const int atual =
        ListView1->currentItem() ? ListView1->indexOfTopLevelItem(ListView1->currentItem()) : -1;
    ListView1->clear();
    // One mark for each item of the new run: 'f' began to fail, 'p' began to pass, 0 neither. The
    // indices in m are used directly, so they must count in r.itens.
    std::vector<char> cor(r.itens.size(), 0);
    for (int32_t k : m.novasFalhas) cor[k] = 'f';
    for (int32_t k : m.novosPasses) cor[k] = 'p';
    QList<QTreeWidgetItem*> linhas;
    for (size_t k = 0; k < r.itens.size(); ++k) {
        const ItemBateria& item = r.itens[k];
        const ResultadoItem& res = r.resultado.itens[k];
        auto* linha = new QTreeWidgetItem;
        // The index links the row to its item for the double click and for the reasons; column 0
        // shows the line in the suite's text, which is a different number.
        linha->setData(0, Qt::UserRole, static_cast<int>(k));
        linha->setText(0, QString::number(item.linha));
        linha->setText(1, daLogica(escreveItem(item)));
        linha->setText(2,
                       res.passou ? QStringLiteral("passou") : daLogica(textoEsperado(item, res)));
        if (!res.passou) linha->setForeground(2, QBrush(QColor(170, 0, 0)));
        if (cor[k] != 0) {
            const QBrush fundo(cor[k] == 'f' ? corNovaFalha() : corNovoPasse());
            for (int c = 0; c < 3; ++c) linha->setBackground(c, fundo);
            linha->setToolTip(1, cor[k] == 'f' ? QStringLiteral("passou a falhar")
                                               : QStringLiteral("passou a passar"));
        }
        linhas.append(linha);
    }
    // Added in one call, so that the view takes in a long list at once instead of row by row.
    ListView1->addTopLevelItems(linhas);
    // If the new list is too short for the old position, no row is chosen.
    if (atual >= 0 && atual < ListView1->topLevelItemCount())
        ListView1->setCurrentItem(ListView1->topLevelItem(atual));
    // Called here as well as by the change of current row, so Label4 is brought up to date even
    // when no row was chosen again.
    mostraMotivos();
}

void TBateria::geraAgora() {
    // The number is taken before the check below, so a job still generating for an earlier request
    // stops even when no new one starts.
    const uint64_t numero = geradasPedidas_->fetch_add(1) + 1;
    // Sentences are generated only from a shown run that answers the latest request; while a run
    // is pending or going, the parser in mostrada_ belongs to older texts.
    if (mostrada_ == nullptr || espera->isActive() || respondida_ != pedida_->load()) {
        // The suite's run to come asks for the list when it is shown.
        geradasRespondidas_ = numero;
        return;
    }
    // Said only on an empty line, so it does not replace another message.
    if (Label3->text().isEmpty()) diz(QStringLiteral("gerando frases ..."));
    std::shared_ptr<const Analisador> analisador = mostrada_->analisador;
    std::shared_ptr<const GramaticaFrases> gramatica = mostrada_->gramatica;
    std::shared_ptr<std::atomic<uint64_t>> pedidas = geradasPedidas_;
    // Read here because the job must not touch the spin box.
    const int32_t maximo = SpinEdit1->value();
    vigiaGeradas.setFuture(QtConcurrent::run([=]() -> std::shared_ptr<const Geradas> {
        return std::make_shared<const Geradas>(
            numero, frasesGeradas(*analisador, maximo, limiteGeradas,
                                  [&] { return pedidas->load() != numero; }));
    }));
}

void TBateria::mostraGeradas(uint64_t numero, const std::vector<FraseGerada>& geradas) {
    geradasRespondidas_ = numero;
    // Clears only the message geraAgora put there; anything said since stays.
    if (Label3->text() == QStringLiteral("gerando frases ...")) diz(QString());
    ListBox1->clear();
    for (const FraseGerada& f : geradas) {
        auto* linha =
            new QListWidgetItem(daLogica(juntaPalavras(f.palavras)) + QStringLiteral("\t(") +
                                daLogica(f.contagem) + QStringLiteral(")"));
        // The sentence alone, without the tab and the count the row shows, so that marcaGerada can
        // put it in the suite as it is.
        linha->setData(Qt::UserRole, daLogica(juntaPalavras(f.palavras)));
        ListBox1->addItem(linha);
    }
}

void TBateria::mostraMotivos() {
    // Cleared first, so that each early return below leaves no reasons from another item on show.
    Label4->clear();
    QTreeWidgetItem* item = ListView1->currentItem();
    if (item == nullptr || mostrada_ == nullptr) return;
    const int k = item->data(0, Qt::UserRole).toInt();
    if (k < 0 || static_cast<size_t>(k) >= mostrada_->resultado.itens.size()) return;
    const ResultadoItem& res = mostrada_->resultado.itens[k];
    if (res.passou) return;
    // One line a reason: ":3:5: x" is shown as "motivo: linha 3:5: x", and a reason without the
    // leading colon is shown whole.
    QStringList linhas;
    // The grammar is the pane's text, with no file name: a reason's place is its line.
    for (const std::string& m : res.motivos)
        linhas << QStringLiteral("motivo: ") +
                      (m.starts_with(':') ? QStringLiteral("linha ") + daLogica(m.substr(1))
                                          : daLogica(m));
    Label4->setText(linhas.join(QLatin1Char('\n')));
}

void TBateria::marcaGerada(QListWidgetItem* item) {
    if (item == nullptr) return;
    // The asterisk says the sentence should have no parse, so from the next run on the item fails
    // for as long as the grammar accepts it.
    acrescentaLinha(QStringLiteral("* ") + item->data(Qt::UserRole).toString());
}

void TBateria::acrescentaLinha(const QString& linha) {
    const QString texto = textoDoPainel(Memo1);
    // Writing through a cursor on the document lets the line be undone and sets off
    // contentsChange, so the suite runs again by itself.
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    // A line break is put in front only when the last line lacks one: "a" and "a\n" both become
    // "a\n* b\n", with no blank line between.
    cursor.insertText(
        (texto.isEmpty() || texto.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) +
        linha + QStringLiteral("\n"));
}

void TBateria::abreBateria(const QString& caminho) {
    // Read before any field changes, so if this throws, the suite now open keeps its text, name
    // and format.
    std::string bytes = bytesDoArquivo(nomeNativo(caminho));
    // Kept whole, mark included, so that saving an unchanged text can write back the very same
    // bytes.
    bytesLidos_ = bytes;
    // Searching backwards from position 0 can match only at the start. The mark is then removed,
    // so it does not enter the text as a character.
    marcaBytes_ = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (marcaBytes_) bytes.erase(0, 3);
    // Bytes that are not valid UTF-8 are taken as Windows-1252, as with a lone E9 for é. A pure
    // ASCII file is valid UTF-8, so accents typed into it later are saved in UTF-8.
    cp1252_ = !ehUtf8Valido(bytes);
    // A single CRLF is enough for an altered text to be saved with CRLF throughout.
    crlf_ = bytes.find("\r\n") != std::string::npos;
    QString texto = QString::fromStdString(cp1252_ ? paraUtf8(bytes) : bytes);
    // The pairs go first; replacing lone returns before them would turn each CRLF into two line
    // breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    textoLido_ = texto;
    arquivo = caminho;
    Memo1->setPlainText(texto);
    // setPlainText set off contentsChange and with it the wait; this stops the wait and runs the
    // suite at once.
    rodaAgora();
}

void TBateria::salvaBateria(const QString& caminho) {
    const QString texto = textoDoPainel(Memo1);
    std::string bytes;
    // A text equal to the one read or last saved goes back byte for byte, even with mixed line
    // ends. Empty bytesLidos_ means there is nothing to give back, so the bytes are made from the
    // text.
    if (!bytesLidos_.empty() && texto == textoLido_) {
        bytes = bytesLidos_;
    } else {
        QString linhas = texto;
        if (crlf_) linhas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const std::string utf8 = linhas.toStdString();
        bytes = utf8;
        // A character the code page lacks keeps the whole file in UTF-8, so nothing typed is lost.
        if (cp1252_ && paraUtf8(deUtf8(utf8)) == utf8) bytes = deUtf8(utf8);
        // The mark is UTF-8's, so it is left out when the bytes became Windows-1252.
        if (marcaBytes_ && bytes == utf8) bytes.insert(0, "\xEF\xBB\xBF");
    }
    // The fields below change only after the write: if it throws, the suite keeps its old name and
    // still counts as altered.
    salvaBytes(caminho, bytes);
    // What was just written becomes the reference for the next save.
    bytesLidos_ = bytes;
    textoLido_ = texto;
    arquivo = caminho;
    Memo1->document()->setModified(false);
}

bool TBateria::alterada() const {
    // The document keeps this flag itself: an edit sets it and salvaBateria clears it.
    return Memo1->document()->isModified();
}
