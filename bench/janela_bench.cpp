// Timing of the grammar pane on files with one very long line: opening one (reading, loading
// the pane, and the passes the event loop runs after it), typing a character at its end, and
// showing a fault at its end. And "Bateria": a suite run from the moment it is asked for until
// its results are shown, with the longest the event loop went without turning meanwhile
// (parada_max_ms), on the grammar of 500 rules and on the one of 10,000 + 100,000 rules; and a
// keystroke in the grammar pane with "Bateria" open and closed.
// The window runs on the offscreen platform, so no display is needed:
//   QT_QPA_PLATFORM=offscreen build/bench/calvisto_bench_janela
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>
#include <QTimer>

#include "bench/bateria_dados.h"
#include "bench/medidas.h"
#include "window/bateria.h"
#include "window/formulario.h"
#include "window/janela.h"

namespace {

// Every question answered with its safest button, at once: a benchmark never waits on a box.
class JanelaMuda : public DialogosJanela {
public:
    std::optional<QString> abre() override { return std::nullopt; }
    std::optional<QString> salva() override { return std::nullopt; }
    bool confirma(const QString&) override { return false; }
    void erro(const QString&, const QString&) override {}
    Resposta simNaoCancela(const QString&) override { return Resposta::cancela; }
    bool simOuNao(const QString&) override { return false; }
    void aviso(const QString&) override {}
};

// A file of one line of about mib MiB made of the unit repeated, and a line end.
QString gramatica(QTemporaryDir& pasta, const QByteArray& unidade, int mib) {
    const qsizetype tamanho = qsizetype(mib) * 1024 * 1024;
    QByteArray linha;
    linha.reserve(tamanho + 1);
    while (linha.size() < tamanho) linha += unidade;
    linha.truncate(tamanho);
    linha += '\n';
    const QString caminho = pasta.filePath(QStringLiteral("longa.pl"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(linha) != linha.size()) return QString();
    return caminho;
}

// Rules separated by blanks, as a grammar joined into one line; and a run with no place where
// a line may break at a word boundary.
const QByteArray comBrancos = "s(N) --> sn(N), sv(N). n(sing) --> [menino]. ";
const QByteArray semQuebra = "x";

void espera() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void abre(benchmark::State& estado, const QByteArray& unidade) {
    QTemporaryDir pasta;
    const QString caminho = gramatica(pasta, unidade, static_cast<int>(estado.range(0)));
    DialogosMudos dialogos;
    JanelaMuda janela;
    for (auto _ : estado) {
        estado.PauseTiming();
        TFormulario f(dialogos, janela);
        f.show();
        espera();
        estado.ResumeTiming();
        f.abreArquivo(caminho);
        espera();
        benchmark::DoNotOptimize(f.Memo1->document()->characterCount());
    }
}

void tecla(benchmark::State& estado, const QByteArray& unidade) {
    QTemporaryDir pasta;
    const QString caminho = gramatica(pasta, unidade, static_cast<int>(estado.range(0)));
    DialogosMudos dialogos;
    JanelaMuda janela;
    TFormulario f(dialogos, janela);
    f.show();
    f.abreArquivo(caminho);
    espera();
    f.Memo1->moveCursor(QTextCursor::End);
    f.Memo1->moveCursor(QTextCursor::PreviousCharacter);
    f.Memo1->setFocus();
    for (auto _ : estado) {
        QTest::keyClick(f.Memo1, Qt::Key_A);
        espera();
    }
}

// The caret and the mark put on a fault at the end of the line, as after "Gramática mal
// especificada.".
void falha(benchmark::State& estado, const QByteArray& unidade) {
    QTemporaryDir pasta;
    const int mib = static_cast<int>(estado.range(0));
    const QString caminho = gramatica(pasta, unidade, mib);
    DialogosMudos dialogos;
    JanelaMuda janela;
    TFormulario f(dialogos, janela);
    f.show();
    f.abreArquivo(caminho);
    espera();
    Posicao onde;
    onde.coluna = mib * 1024 * 1024;
    for (auto _ : estado) {
        f.mostraFalha(onde);
        espera();
    }
}

// The suite of 1,000 items against grammar, from the request until the results are shown (the
// over-generation list aside); a timer that fires whenever the event loop turns measures the
// longest stall.
void bateriaNaJanela(benchmark::State& estado, const std::string& gramatica) {
    if (gramatica.empty()) {
        estado.SkipWithError("the grammar was not generated");
        return;
    }
    DialogosMudos d;
    const std::optional<GramaticaFrases> g500 =
        carregaGramaticaDeBytes(dadosBateria::gramatica500(), "g.pl", d);
    const QString suite = QString::fromStdString(dadosBateria::bateria1000(Analisador(*g500)));
    const QString texto = QString::fromStdString(gramatica);
    TBateria b;
    b.textoGramatica = [&] { return texto; };
    b.SpinEdit1->setValue(1);
    b.show();
    b.Memo1->setPlainText(suite);
    if (!QTest::qWaitFor([&] { return !b.trabalhando(); }, 600000)) {
        estado.SkipWithError("the suite did not finish");
        return;
    }
    double parada = 0;
    for (auto _ : estado) {
        QElapsedTimer relogio, volta;
        qint64 maior = 0;
        QTimer giro;
        giro.setInterval(0);
        QObject::connect(&giro, &QTimer::timeout, [&] {
            maior = std::max(maior, volta.nsecsElapsed());
            volta.restart();
        });
        relogio.start();
        volta.start();
        giro.start();
        b.rodaAgora();
        maior = std::max(maior, volta.nsecsElapsed());
        volta.restart();
        while (b.ultima() == nullptr || b.Label3->text() == QStringLiteral("trabalhando ..."))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        giro.stop();
        estado.SetIterationTime(static_cast<double>(relogio.nsecsElapsed()) / 1e9);
        parada = std::max(parada, static_cast<double>(maior) / 1e6);
        if (!QTest::qWaitFor([&] { return !b.trabalhando(); }, 600000)) {
            estado.SkipWithError("the suite did not finish");
            return;
        }
    }
    estado.counters["parada_max_ms"] = parada;
    contaPico(estado);
}

// A keystroke in the grammar pane on the grammar of 500 rules, with "Bateria" open on the suite
// of 1,000 items (1) or closed (0): the key, the pane's repaint and whatever the window does at
// once. The runs it starts come after the pause and on the pool; each iteration lets the one its
// key started go by, untimed, so every key meets the same state.
void teclaComBateria(benchmark::State& estado) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("g500.pl"));
    QFile arquivo(caminho);
    const std::string g = dadosBateria::gramatica500();
    if (!arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(g.data(), static_cast<qint64>(g.size())) != static_cast<qint64>(g.size())) {
        estado.SkipWithError("no grammar file");
        return;
    }
    arquivo.close();
    DialogosMudos d;
    const std::optional<GramaticaFrases> g500 = carregaGramaticaDeBytes(g, "g.pl", d);
    JanelaMuda janela;
    TFormulario f(d, janela);
    f.show();
    f.abreArquivo(caminho);
    if (estado.range(0) == 1) {
        f.MostrarBateria1Click();
        f.Bateria1->Memo1->setPlainText(
            QString::fromStdString(dadosBateria::bateria1000(Analisador(*g500))));
        if (!QTest::qWaitFor([&] { return !f.Bateria1->trabalhando(); }, 60000)) {
            estado.SkipWithError("the suite did not finish");
            return;
        }
    }
    QTest::qWait(EditorGramatica::esperaMs * 2);
    espera();
    f.Memo1->moveCursor(QTextCursor::Start);
    f.Memo1->moveCursor(QTextCursor::EndOfLine);
    f.Memo1->setFocus();
    for (auto _ : estado) {
        QTest::keyClick(f.Memo1, Qt::Key_Space);
        f.Memo1->viewport()->repaint();
        espera();
        estado.PauseTiming();
        QTest::keyClick(f.Memo1, Qt::Key_Backspace);
        if (!QTest::qWaitFor([&] { return !f.Bateria1->trabalhando(); }, 60000)) {
            estado.SkipWithError("the suite did not finish");
            return;
        }
        QTest::qWait(EditorGramatica::esperaMs + 50);
        espera();
        estado.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(teclaComBateria)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_CAPTURE(bateriaNaJanela, regras500, dadosBateria::gramatica500())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_CAPTURE(bateriaNaJanela, grande, bytesDaGramatica("grande.pl"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

BENCHMARK_CAPTURE(abre, comBrancos, comBrancos)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(abre, semQuebra, semQuebra)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(tecla, comBrancos, comBrancos)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();
BENCHMARK_CAPTURE(tecla, semQuebra, semQuebra)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

BENCHMARK_CAPTURE(falha, comBrancos, comBrancos)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplicacao(argc, argv);
    preparaAplicacao(aplicacao);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
