#pragma once

#include <string>

#include <QString>

// How a pane's text is read from and written to a file, for the window alone. A failure throws
// ErroArquivo with the file's name and the system's reason.

enum class Codificacao { utf8, cp1252 };

struct TextoArquivo {
    QString texto;            // lines joined by "\n", whatever ended them in the file
    Codificacao codificacao;  // UTF-8 when the bytes are valid UTF-8, else Windows-1252
};

TextoArquivo carregaTexto(const QString& caminho);

// True when every character of texto has a Windows-1252 byte.
bool cabeNoWindows1252(const QString& texto);

// Writes texto with its lines joined by CR LF and no line end added after the last one. A
// Windows-1252 text that holds a character the code page lacks is written as UTF-8 instead, so
// nothing typed is lost. The file is replaced whole or not at all: a temporary file beside it is
// renamed over it (a device such as /dev/full, which cannot be renamed over, is written in
// place). A failure names the file and gives the system's own reason for it.
void salvaTexto(const QString& caminho, const QString& texto, Codificacao codificacao);

// Writes bytes as the whole file, replaced whole or not at all as salvaTexto does.
void salvaBytes(const QString& caminho, const std::string& bytes);

// The path as the logic and the system take it.
std::string nomeNativo(const QString& caminho);
