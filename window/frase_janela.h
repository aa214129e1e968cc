#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include "parse/analise.h"
#include "platform/dialogos.h"
#include "drawing/desenho.h"
#include "reduction/reducoes.h"

class QPlainTextEdit;
struct Gramatica;

// Passes every dialog on and keeps the answers given, in order, as an answers file holds them:
// the window's last "Reduzir em GPSG" answers the views' questions the same way again.
class DialogosGravados : public Dialogos {
public:
    explicit DialogosGravados(Dialogos& destino) : destino_(destino) {}
    void mensagem(const std::string& texto) override;
    void falha(const std::string& texto, Posicao onde, const std::string& descricao) override;
    bool pergunta(const std::string& texto) override;
    std::string pedeTexto(const std::string& titulo, const std::string& pedido,
                          const std::string& padrao) override;
    std::vector<std::string> respostas;

private:
    Dialogos& destino_;
};

// One tab's drawing: the same one the pictures have. Zooms with Ctrl+wheel; a click on a node
// says which rule built it.
class VistaDesenho : public QGraphicsView {
public:
    explicit VistaDesenho(QWidget* pai = nullptr);
    void mostra(Desenho desenho);
    const Desenho& desenho() const { return desenho_; }
    void amplia(double fator);
    // Ctrl+0: fitted to the tab again (never below escalaMinima, scrolling beyond it); Ctrl+1:
    // at its natural size.
    void ajustaAoTamanho();
    void tamanhoNatural();
    // Below this a drawing's annotations cannot be read: a large one is scrolled instead.
    static constexpr double escalaMinima = 0.75;
    std::function<void(int32_t regra)> clicouRegra;

protected:
    void wheelEvent(QWheelEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    // A tab laid out after its drawing came (a hidden tab has no size yet) fits it then.
    void resizeEvent(QResizeEvent* evento) override;

private:
    void ajusta();
    Desenho desenho_;
    bool ajustar_ = false;  // the drawing fits the view until the user zooms
};

// "Testar frase": one sentence parsed with the grammar as the left pane holds it now (unsaved
// edits included; no file is written), its parses walked one by one, each shown as the DCG
// tree, the LFG c- and f-structure and the GPSG local trees. Non-modal.
class TFrase : public QWidget {
public:
    // memo: the grammar pane, read at every sentence and where a clicked node's rule is
    // selected. loja: the window's store, whose schema names (after "&Opções") the LFG view
    // takes while its schemas are those of the pane's grammar. respostasGPSG: the answers of
    // the last "Reduzir em GPSG".
    TFrase(QPlainTextEdit* memo, const Gramatica* loja,
           const std::vector<std::string>* respostasGPSG, QWidget* pai = nullptr);
    ~TFrase() override;

    void analisa();   // Enter in the sentence line
    void anterior();  // "‹ anterior"
    void proxima();   // "próxima ›"
    void exporta();   // "Exportar ..."
    // Shows parse n (from 1), or the last one when fewer follow; Enter in SpinEdit1.
    void vaiPara(size_t n);
    void Button4Click();  // "Adicionar à bateria"
    // Types frase (UTF-8) into the sentence line and parses it, as Enter does.
    void mostraFrase(const QString& frase);
    // The sentence parsed last as a suite's item: "sentence (N)", or "* sentence" when it has
    // no parse; empty when there is none.
    QString itemDaBateria() const;

    // Where "Adicionar à bateria" hands the item.
    std::function<void(const QString& item)> adicionaNaBateria;

    // Where "Exportar ..." writes: the name chosen and the filter it was chosen under ("PNG
    // (*.png)"); a file chooser in the window, a script in tests.
    struct Exportacao {
        QString arquivo;
        QString filtro;
    };
    std::function<std::optional<Exportacao>()> escolheExportacao;
    // Where a failed export is told.
    std::function<void(const QString& arquivo, const QString& motivo)> erroExportacao;

    QComboBox* ComboBox1;  // the sentence, with the sentences tried since the start
    QComboBox* ComboBox2;  // the start category
    QLabel* Label1;        // the count: "2 análises", "nenhuma análise", "infinitas análises"
    QLabel* Label2;        // the "motivo:" lines when there is no parse
    QLabel* Label3;        // which parse is shown: "1 de 2"
    // Over the LFG and GPSG tabs: where the reductions' reading stopped, why an f-structure is
    // inconsistent, why the GPSG trees have no heads.
    QLabel* Label4;
    QSpinBox* SpinEdit1;          // the parse to jump to (Ctrl+G)
    QPushButton* Button1;         // "‹ anterior"
    QPushButton* Button2;         // "próxima ›"
    QPushButton* Button3;         // "Exportar ..."
    QPushButton* Button4;         // "Adicionar à bateria": the sentence with its count
    QTabWidget* PageControl1;     // the tabs "DCG", "LFG", "GPSG"
    VistaDesenho* GraphicsView1;  // DCG
    VistaDesenho* GraphicsView2;  // LFG
    VistaDesenho* GraphicsView3;  // GPSG

protected:
    // The start categories are listed as soon as the window shows.
    void showEvent(QShowEvent* evento) override;
    // A window shown again may face another grammar: what it showed is forgotten.
    void hideEvent(QHideEvent* evento) override;

private:
    struct Carregada;
    // Reads the pane when its text changed since the last sentence; false on a faulty grammar.
    bool carrega();
    void mostraArvore();
    // The parses shown came from a text the pane no longer holds: none is shown, nor exported,
    // nor walked.
    void esquece();
    // Label4 for the tab shown, while a parse is shown.
    void mostraParada();
    void selecionaRegra(int32_t regra);

    QPlainTextEdit* memo_;
    const Gramatica* loja_;
    const std::vector<std::string>* respostasGPSG_;
    std::unique_ptr<Carregada> carregada_;
    std::unique_ptr<Analise> analise_;
    std::vector<std::string> palavras_;  // of analise_
    std::optional<CursorArvores> cursor_;
    std::vector<Arvore> arvores_;  // the parses built so far: only those shown
    size_t mostrada_ = 0;
    bool acabaram_ = false;  // the cursor has no tree left
};
