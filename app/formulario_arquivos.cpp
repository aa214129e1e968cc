/*
 * Moves grammar text between disk and an editor that holds lines ending in "\n". Loading reads the
 * whole file, picks UTF-8 or Windows-1252 from its bytes and returns the text with that encoding.
 * Saving takes the encoding back, writes lines ending in "\r\n" and reports a failure as
 * ErroArquivo.
 */
#include "app/formulario_arquivos.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/cp1252.h"
#include "platform/erro_arquivo.h"

namespace {

std::string leBytes(const QString& caminho) {
    std::string nome = nomeNativo(caminho);
    errno = 0;
    std::FILE* f = std::fopen(nome.c_str(), "rb");
    if (f == nullptr) throw ErroArquivo::doSistema(nome, errno);
    std::string bytes;
    char bloco[65536];
    size_t lidos;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) bytes.append(bloco, lidos);
    // A folder opens for reading and fails at the first read.
    if (std::ferror(f)) {
        // Kept before fclose, which may change errno.
        int erro = errno;
        std::fclose(f);
        throw ErroArquivo::doSistema(nome, erro);
    }
    std::fclose(f);
    return bytes;
}

// "\r\n" goes first: taken after the lone "\r", each such pair would become two line breaks.
QString juntaLinhas(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

// Where a chain of symbolic links ends, as QSaveFile resolves it.
QFileInfo destinoFinal(const QString& caminho) {
    QFileInfo info(caminho);
    // The bound ends the walk when links form a loop.
    for (int i = 0; i < 128 && info.isSymLink(); ++i) info.setFile(info.symLinkTarget());
    return info;
}

[[noreturn]] void falhou(const QString& caminho, const QFileDevice& arquivo) {
    throw ErroArquivo(nomeNativo(caminho), arquivo.errorString().toStdString());
}

}  // namespace

std::string nomeNativo(const QString& caminho) {
    return QFile::encodeName(caminho).toStdString();
}

TextoArquivo carregaTexto(const QString& caminho) {
    std::string bytes = leBytes(caminho);
    if (ehUtf8Valido(bytes)) return {juntaLinhas(QString::fromStdString(bytes)), Codificacao::utf8};
    return {juntaLinhas(QString::fromStdString(paraUtf8(bytes))), Codificacao::cp1252};
}

void salvaTexto(const QString& caminho, const QString& texto, Codificacao codificacao) {
    QString linhas = texto;
    // Counts on lines ending in "\n" alone: a "\r\n" already in the text would come out as
    // "\r\r\n".
    linhas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    std::string utf8 = linhas.toStdString();
    std::string bytes = utf8;
    if (codificacao == Codificacao::cp1252) {
        std::string cp = deUtf8(utf8);
        // The Windows-1252 bytes are used if they convert back to the same text; with a letter
        // that encoding has not, such as "λ", the file is written in UTF-8.
        if (paraUtf8(cp) == utf8) bytes = cp;
    }
    QByteArray dados(bytes.data(), static_cast<qsizetype>(bytes.size()));

    QFileInfo destino = destinoFinal(caminho);
    // A device or a named pipe is written in place, since QSaveFile renames a temporary file over
    // its target. A folder goes on to QSaveFile, whose open fails.
    if (destino.exists() && !destino.isFile() && !destino.isDir()) {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) falhou(caminho, arquivo);
        if (arquivo.write(dados) != dados.size() || !arquivo.flush()) falhou(caminho, arquivo);
        arquivo.close();
        if (arquivo.error() != QFileDevice::NoError) falhou(caminho, arquivo);
        return;
    }
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) falhou(caminho, arquivo);
    if (arquivo.write(dados) != dados.size()) falhou(caminho, arquivo);
    // Until commit the old file is untouched, so a throw above leaves it whole.
    if (!arquivo.commit()) falhou(caminho, arquivo);
}
