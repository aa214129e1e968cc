/*
 * Lets window tests run unattended. The scripted dialogs record each call, then take the front
 * answer of a queue or fall back to a refusal, so answers are used in the order they were queued.
 * For real modal dialogs, a timer feeds the active one to a list of steps. The fixture ties this
 * together by filling a temporary folder, making it current and showing a window on it.
 */
#include "apoio_janela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>

std::optional<QString> DialogosJanelaRoteiro::abre() {
    ++abreChamadas;
    if (aberturas.empty()) return std::nullopt;
    std::optional<QString> r = aberturas.front();
    aberturas.pop_front();
    return r;
}

std::optional<QString> DialogosJanelaRoteiro::salva() {
    ++salvaChamadas;
    if (salvamentos.empty()) return std::nullopt;
    std::optional<QString> r = salvamentos.front();
    salvamentos.pop_front();
    return r;
}

bool DialogosJanelaRoteiro::confirma(const QString& texto) {
    perguntas.push_back(texto);
    if (confirmacoes.empty()) return false;
    bool r = confirmacoes.front();
    confirmacoes.pop_front();
    return r;
}

void DialogosJanelaRoteiro::erro(const QString& arquivo, const QString& motivo) {
    erros.push_back({arquivo, motivo});
}

Resposta DialogosJanelaRoteiro::simNaoCancela(const QString& texto) {
    questoes.push_back(texto);
    if (respostas.empty()) return Resposta::cancela;
    Resposta r = respostas.front();
    respostas.pop_front();
    return r;
}

bool DialogosJanelaRoteiro::simOuNao(const QString& texto) {
    questoes.push_back(texto);
    if (simNao.empty()) return false;
    bool r = simNao.front();
    simNao.pop_front();
    return r;
}

void DialogosJanelaRoteiro::aviso(const QString& texto) {
    avisos.push_back(texto);
}

Roteiro::Roteiro(std::vector<Passo> lista, int limiteMs)
    : passos(lista.begin(), lista.end()), limiteMs(limiteMs) {
    relogio.setInterval(10);
    QObject::connect(&relogio, &QTimer::timeout, [this] { verifica(); });
    // The wait is measured from construction, so the time before the first dialog appears counts
    // against the first step.
    espera.start();
    relogio.start();
}

Roteiro::~Roteiro() {
    relogio.stop();
}

void Roteiro::verifica() {
    if (passos.empty()) {
        relogio.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A step leaves the queue only after it returns true; until then the same step is tried again
    // at the next tick.
    if (modal != nullptr && modal->isVisible() && passos.front()(modal)) {
        passos.pop_front();
        espera.restart();
        return;
    }
    if (espera.elapsed() > limiteMs) {
        estourou = true;
        relogio.stop();
        if (modal != nullptr) modal->close();
    }
}

Roteiro::Passo clicaCaixa(const QString& botao, QString* visto) {
    return [botao, visto](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        if (caixa == nullptr) return false;
        for (QAbstractButton* b : caixa->buttons()) {
            if (b->text().remove(QLatin1Char('&')) == botao) {
                // The text is read before the click, because the click may close the box.
                if (visto != nullptr) *visto = caixa->text();
                b->click();
                return true;
            }
        }
        // A box without this button is not the one awaited, so the step stays in the queue until
        // it appears or time runs out.
        return false;
    };
}

Roteiro::Passo teclaNoModal(int tecla, QString* visto) {
    return [tecla, visto](QWidget* w) {
        if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa != nullptr && visto != nullptr)
            *visto = caixa->text();
        // With no focused child, the key goes to the modal widget itself.
        QWidget* alvo = w->focusWidget() != nullptr ? w->focusWidget() : w;
        QTest::keyClick(alvo, static_cast<Qt::Key>(tecla));
        return true;
    };
}

QByteArray le(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return "<ilegível>";
    return f.readAll();
}

void grava(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    // A failed check marks the test as failed but leaves only this function, so the caller goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

JanelaNaPasta::JanelaNaPasta(const std::vector<std::pair<QString, QByteArray>>& arquivos)
    : anterior(QDir::currentPath()) {
    QDir::setCurrent(pasta.path());
    for (const auto& [nome, bytes] : arquivos) grava(caminho(nome), bytes);
    f = std::make_unique<TFormulario>(dialogos, janela);
    f->show();
}

JanelaNaPasta::~JanelaNaPasta() {
    // Runs before the members are destroyed, so the temporary folder is no longer the current one
    // when QTemporaryDir removes it.
    QDir::setCurrent(anterior);
}

void JanelaNaPasta::abreArquivo(const QString& nome) {
    janela.aberturas.push_back(caminho(nome));
    f->Abrir1Click();
}
