#include "window/dialogos_qt.h"

#include <algorithm>

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

#include "platform/cp1252.h"

namespace {
const QString titulo = QStringLiteral("Calvisto");
}  // namespace

void DialogosQt::mensagem(const std::string& texto) {
    QMessageBox caixa(QMessageBox::NoIcon, titulo, paraTela(texto), QMessageBox::Ok, pai);
    caixa.exec();
}

void DialogosQt::falha(const std::string& texto, Posicao, const std::string&) {
    mensagem(texto);
}

bool DialogosQt::pergunta(const std::string& texto) {
    QMessageBox caixa(QMessageBox::Information, titulo, paraTela(texto),
                      QMessageBox::Yes | QMessageBox::No, pai);
    caixa.setDefaultButton(QMessageBox::Yes);
    caixa.setEscapeButton(QMessageBox::No);
    return caixa.exec() == QMessageBox::Yes;
}

std::string DialogosQt::pedeTexto(const std::string& titulo, const std::string& pedido,
                                  const std::string& padrao) {
    QInputDialog caixa(pai);
    caixa.setInputMode(QInputDialog::TextInput);
    caixa.setWindowTitle(paraTela(titulo));
    caixa.setLabelText(paraTela(pedido));
    caixa.setTextValue(paraTela(padrao));
    // The box is otherwise sized to its prompt and field, and the title bar would cut a caption
    // such as "Associação de Esquemas à GPSG Gerada". Room is left for the icon and the close
    // box the window manager draws beside it. The box's layout sets its size from its
    // contents, so the field is what gets wider.
    const QFontMetrics barra(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int largura = barra.horizontalAdvance(caixa.windowTitle()) + 6 * barra.height();
    if (auto* campo = caixa.findChild<QLineEdit*>(); campo != nullptr)
        campo->setMinimumWidth(std::max(campo->minimumSizeHint().width(), largura));
    if (caixa.exec() != QDialog::Accepted) return padrao;
    return daTela(caixa.textValue());
}

QString comExtensaoPadrao(const QString& caminho, const QString& ext) {
    QFileInfo info(caminho);
    if (ext.isEmpty() || info.fileName().contains(QLatin1Char('.')) || info.exists())
        return caminho;
    return caminho + QLatin1Char('.') + ext;
}

std::optional<QString> DialogosJanelaQt::abre() {
    if (OpenDialog1 == nullptr) {
        // Qt's own dialog rather than the desktop's, so that a typed name of a missing file is
        // accepted and the default extension follows the rule above on every desktop.
        OpenDialog1 = new QFileDialog(pai);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog1->setFileMode(QFileDialog::AnyFile);
        // The list shows the texts before the parentheses. Qt trims them, so the first gets its
        // two trailing blanks back by hand; the filters themselves go by position.
        OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);
        OpenDialog1->setNameFilters({QStringLiteral("*.ari (*.ari)"), QStringLiteral("*.pl (*.pl)"),
                                     QStringLiteral("*.txt (*.txt)"),
                                     QStringLiteral("Todos os arquivos (*)")});
    }
    // Every opening starts at the first entry, whichever the user chose the last time. Qt finds
    // the entry by its trimmed text, so the blanks go back on after it is selected.
    auto* lista = OpenDialog1->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (lista != nullptr) lista->setItemText(0, QStringLiteral("*.ari"));
    OpenDialog1->selectNameFilter(OpenDialog1->nameFilters().first());
    if (lista != nullptr) lista->setItemText(0, QStringLiteral("*.ari  "));
    return executa(OpenDialog1, ultimoAberto, QStringLiteral("ari"));
}

std::optional<QString> DialogosJanelaQt::salva() {
    if (SaveDialog1 == nullptr) {
        SaveDialog1 = new QFileDialog(pai);
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
        // An existing file is replaced without a question.
        SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return executa(SaveDialog1, ultimoSalvo, QString());
}

std::optional<QString> DialogosJanelaQt::executa(QFileDialog* dialogo, QString& ultimo,
                                                 const QString& ext) {
    if (dialogo == nullptr) return std::nullopt;
    if (!ultimo.isEmpty()) dialogo->selectFile(ultimo);
    if (dialogo->exec() != QDialog::Accepted) return std::nullopt;
    QStringList escolhidos = dialogo->selectedFiles();
    if (escolhidos.isEmpty()) return std::nullopt;
    ultimo = comExtensaoPadrao(QFileInfo(escolhidos.first()).absoluteFilePath(), ext);
    return ultimo;
}

bool DialogosJanelaQt::confirma(const QString& texto) {
    QMessageBox caixa(QMessageBox::Information, titulo, texto,
                      QMessageBox::Ok | QMessageBox::Cancel, pai);
    caixa.setDefaultButton(QMessageBox::Ok);
    caixa.setEscapeButton(QMessageBox::Cancel);
    return caixa.exec() == QMessageBox::Ok;
}

void DialogosJanelaQt::erro(const QString& arquivo, const QString& motivo) {
    QMessageBox caixa(QMessageBox::Critical, titulo, arquivo + QStringLiteral(":\n") + motivo,
                      QMessageBox::Ok, pai);
    // A file name is outside text: shown as typed, never as markup.
    caixa.setTextFormat(Qt::PlainText);
    caixa.exec();
}

Resposta DialogosJanelaQt::simNaoCancela(const QString& texto) {
    QMessageBox caixa(QMessageBox::Question, titulo, texto,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, pai);
    caixa.setTextFormat(Qt::PlainText);
    caixa.setDefaultButton(QMessageBox::Yes);
    caixa.setEscapeButton(QMessageBox::Cancel);
    switch (caixa.exec()) {
        case QMessageBox::Yes:
            return Resposta::sim;
        case QMessageBox::No:
            return Resposta::nao;
        default:
            return Resposta::cancela;
    }
}

bool DialogosJanelaQt::simOuNao(const QString& texto) {
    QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                      pai);
    caixa.setTextFormat(Qt::PlainText);
    caixa.setDefaultButton(QMessageBox::Yes);
    caixa.setEscapeButton(QMessageBox::No);
    return caixa.exec() == QMessageBox::Yes;
}

void DialogosJanelaQt::aviso(const QString& texto) {
    QMessageBox caixa(QMessageBox::Information, titulo, texto, QMessageBox::Ok, pai);
    caixa.setTextFormat(Qt::PlainText);
    caixa.exec();
}
