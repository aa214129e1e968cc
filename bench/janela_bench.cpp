// Timing of the grammar pane on files with one very long line: opening one (reading, loading
// the pane, and the passes the event loop runs after it), typing a character at its end, and
// showing a fault at its end.
// The window runs on the offscreen platform, so no display is needed:
//   QT_QPA_PLATFORM=offscreen build/bench/calvisto_bench_janela
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

}  // namespace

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
