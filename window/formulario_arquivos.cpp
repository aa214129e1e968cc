#include "window/formulario_arquivos.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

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
        int erro = errno;
        std::fclose(f);
        throw ErroArquivo::doSistema(nome, erro);
    }
    std::fclose(f);
    return bytes;
}

QString juntaLinhas(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

// Where a chain of symbolic links ends, so that the link itself stays a link.
QFileInfo destinoFinal(const QString& caminho) {
    QFileInfo info(caminho);
    for (int i = 0; i < 128 && info.isSymLink(); ++i) info.setFile(info.symLinkTarget());
    return info;
}

// Writes every byte, through short writes and interrupted calls; false with errno set.
bool escreveTudo(int fd, const std::string& bytes) {
    size_t feitos = 0;
    while (feitos < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + feitos, bytes.size() - feitos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        feitos += static_cast<size_t>(n);
    }
    return true;
}

// A device is written where it is.
void gravaNoLugar(const std::string& nome, const std::string& bytes) {
    int fd = ::open(nome.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw ErroArquivo::doSistema(nome, errno);
    if (!escreveTudo(fd, bytes)) {
        int erro = errno;
        ::close(fd);
        throw ErroArquivo::doSistema(nome, erro);
    }
    if (::close(fd) != 0) throw ErroArquivo::doSistema(nome, errno);
}

// A temporary file beside the target, synced and renamed over it. Each step that fails removes
// the temporary file and reports errno under the name the user chose.
void gravaPorTroca(const std::string& nome, const std::string& alvo, const std::string& bytes) {
    std::string temporario = alvo + ".XXXXXX";
    int fd = ::mkostemp(temporario.data(), O_CLOEXEC);
    if (fd < 0) throw ErroArquivo::doSistema(nome, errno);
    auto falhou = [&](int erro) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporario.c_str());
        throw ErroArquivo::doSistema(nome, erro);
    };
    // The replaced file keeps its permissions; a new one gets those the umask leaves, as an
    // ordinary creation would, not mkstemp's private 0600.
    struct stat atual {};
    mode_t modo;
    if (::stat(alvo.c_str(), &atual) == 0) {
        modo = atual.st_mode & 07777;
    } else {
        mode_t mascara = ::umask(0);
        ::umask(mascara);
        modo = 0666 & ~mascara;
    }
    if (::fchmod(fd, modo) != 0) falhou(errno);
    if (!escreveTudo(fd, bytes)) falhou(errno);
    if (::fsync(fd) != 0) falhou(errno);
    int fechado = ::close(fd);
    fd = -1;
    if (fechado != 0) falhou(errno);
    if (::rename(temporario.c_str(), alvo.c_str()) != 0) falhou(errno);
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

bool cabeNoWindows1252(const QString& texto) {
    const std::string utf8 = texto.toStdString();
    return paraUtf8(deUtf8(utf8)) == utf8;
}

void salvaTexto(const QString& caminho, const QString& texto, Codificacao codificacao) {
    QString linhas = texto;
    linhas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    std::string utf8 = linhas.toStdString();
    std::string bytes = utf8;
    if (codificacao == Codificacao::cp1252) {
        std::string cp = deUtf8(utf8);
        if (paraUtf8(cp) == utf8) bytes = cp;
    }
    salvaBytes(caminho, bytes);
}

void salvaBytes(const QString& caminho, const std::string& bytes) {
    const std::string nome = nomeNativo(caminho);
    QFileInfo destino = destinoFinal(caminho);
    if (destino.isDir()) throw ErroArquivo::doSistema(nome, EISDIR);
    if (destino.exists() && !destino.isFile()) {
        gravaNoLugar(nome, bytes);
        return;
    }
    gravaPorTroca(nome, nomeNativo(destino.filePath()), bytes);
}
