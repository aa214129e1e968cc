#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include "parse/bateria.h"
#include "platform/dialogos.h"

// The rules of the run that no passing item uses, as marks on the grammar pane that shows its
// text: each rule from its head to its full stop in faded letters, with a tooltip saying so.
QList<QTextEdit::ExtraSelection> selecoesSemUso(const QPlainTextEdit* painel,
                                                const RodadaBateria& rodada);
// That tooltip.
QString dicaSemUso();

// "Bateria": a suite of sentences beside the grammar, run again a short while after the grammar
// or the suite changes. Each item shows its result; those whose result changed since the
// previous run are marked until the next one. A run is made off the window's thread; a run still
// going when a text changes again is dropped, its result never shown.
class TBateria : public QWidget {
public:
    explicit TBateria(QWidget* pai = nullptr);
    ~TBateria() override;

    // How long the texts must rest before the suite runs again.
    static constexpr int esperaMs = 400;
    // At most this many sentences in the over-generation list, as generate lists by default.
    static constexpr int64_t limiteGeradas = 100;

    // The grammar's text, unsaved edits included: read when a run starts.
    std::function<QString()> textoGramatica;
    // Where "Abrir ..." and "Salvar" ask for a file: choosers in the window, scripts in tests.
    std::function<std::optional<QString>()> escolheAbertura;
    std::function<std::optional<QString>()> escolheSalvamento;
    // Where a file error is told.
    std::function<void(const QString& arquivo, const QString& motivo)> erroArquivo;
    // An item double-clicked: its sentence (UTF-8 words, one space between them).
    std::function<void(const QString& frase)> abreFrase;
    // After a run is shown.
    std::function<void(const RodadaBateria& rodada)> rodou;
    // Before another suite replaces this one: false keeps it (the user cancelled).
    std::function<bool()> resolveAlteracoes;

    void Button1Click();  // "Abrir ..."
    void Button2Click();  // "Salvar"
    void Button3Click();  // "Marcar como agramatical"
    void ListView1DblClick(QTreeWidgetItem* item);
    void Memo1Change();

    // The grammar changed: the suite runs again after the pause.
    void gramaticaMudou();
    // Starts a run now, as the pause's end does.
    void rodaAgora();
    // True from a change until its run is shown.
    bool trabalhando() const {
        return espera->isActive() || respondida_ != pedida_->load() ||
               geradasRespondidas_ != geradasPedidas_->load();
    }
    // Lists again what the grammar of the run shown generates, up to SpinEdit1's length.
    void geraAgora();

    void abreBateria(const QString& caminho);
    void salvaBateria(const QString& caminho);
    // Appends the line to the suite (after a line break when the last line has text).
    void acrescentaLinha(const QString& linha);

    // The suite has edits not yet saved.
    bool alterada() const;

    // The run shown last, when any.
    const RodadaBateria* ultima() const { return mostrada_.get(); }
    QString arquivo;  // the suite's file, or empty for one not yet saved

    QPlainTextEdit* Memo1;   // the suite's text
    QTreeWidget* ListView1;  // the items: line, item, result
    QLabel* Label1;          // the summary and how many changed each way
    QLabel* Label2;          // the coverage line
    QLabel* Label3;          // "trabalhando ..." or the grammar's fault; empty otherwise
    QLabel* Label4;          // the "motivo:" lines of the item selected
    QPushButton* Button1;    // "Abrir ..."
    QPushButton* Button2;    // "Salvar"
    QSpinBox* SpinEdit1;     // the over-generation's greatest length
    QListWidget* ListBox1;   // what the grammar generates, with counts
    QPushButton* Button3;    // "Marcar como agramatical": the selected sentence as "* ..."

    // The colours of an item whose result changed since the previous run.
    static QColor corNovaFalha();
    static QColor corNovoPasse();

private:
    void executa(const std::function<void()>& comando);
    void diz(const QString& texto);  // Label3
    void mostra(std::shared_ptr<const RodadaBateria> rodada);
    void mostraItens(const RodadaBateria& rodada, const Mudancas& mudancas);
    void mostraGeradas(uint64_t numero, const std::vector<FraseGerada>& geradas);
    void mostraMotivos();
    void marcaGerada(QListWidgetItem* item);

    QTimer* espera;
    QFutureWatcher<std::shared_ptr<const RodadaBateria>> vigia;
    // The over-generation list comes after the suite's results, from the same parser: on a large
    // grammar it takes far longer, and the results need not wait for it.
    using Geradas = std::pair<uint64_t, std::vector<FraseGerada>>;
    QFutureWatcher<std::shared_ptr<const Geradas>> vigiaGeradas;
    std::shared_ptr<std::atomic<uint64_t>> geradasPedidas_;
    uint64_t geradasRespondidas_ = 0;
    // The latest run asked for; a run whose number differs is stale, and stops at its next item.
    std::shared_ptr<std::atomic<uint64_t>> pedida_;
    uint64_t respondida_ = 0;                        // the last run shown, or its faults
    std::shared_ptr<const RodadaBateria> mostrada_;  // the run shown
    std::shared_ptr<const RodadaBateria> anterior_;  // the one before, the marks' reference
    // The suite as read, so an unchanged suite is saved as the same bytes.
    std::string bytesLidos_;
    QString textoLido_;
    bool marcaBytes_ = false;  // it began with a UTF-8 byte-order mark
    bool crlf_ = false;        // its lines ended in CR LF
    bool cp1252_ = false;      // it was not valid UTF-8
};
