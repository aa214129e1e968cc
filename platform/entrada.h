#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "platform/dialogos.h"

// A grammar file read one byte at a time, as the reader needs it. At the end of the file, and at
// a byte of code 26 inside it, the byte handed out is 26 and the read position does not move, so
// nothing after a code 26 is ever read. It counts the position of every byte it hands out.
class Entrada {
public:
    static constexpr char fimDeArquivo = 26;

    // Opens the file for reading, at its start; a failure throws ErroArquivo.
    explicit Entrada(const std::string& arquivo);
    // The same over bytes in memory, named nome in positions and errors.
    static Entrada deBytes(std::string bytes, std::string nome = "<memória>");

    Entrada(Entrada&& outra) noexcept;
    Entrada& operator=(Entrada&&) = delete;
    Entrada(const Entrada&) = delete;
    ~Entrada();

    // The next byte, or 26 (see above). A failed read throws ErroArquivo.
    char le() {
        // Inline for the usual byte: it and the one after it (which says whether a CR ends a
        // line) are in the buffer, and it is no code 26.
        if (cursor_ + 1 < buffer_.size() && buffer_[cursor_] != fimDeArquivo) {
            const char c = buffer_[cursor_++];
            ultima_ = proxima_;
            ++proxima_.deslocamento;
            if (c == '\n' || (c == '\r' && buffer_[cursor_] != '\n')) {
                ++proxima_.linha;
                proxima_.coluna = 1;
            } else {
                ++proxima_.coluna;
            }
            return c;
        }
        return leNaBorda();
    }
    // True when nothing follows the read position, or the byte that follows is code 26.
    bool fim();
    // Where the byte handed out last stands (at the end: just past the last byte).
    Posicao posicao() const { return ultima_; }
    const std::string& nome() const { return nome_; }
    // Up to n bytes after the one handed out last, for the description of a fault there; the
    // read position does not move. Empty for a device (a terminal), which is read only as the
    // user types, and whose faults are not described.
    std::string adiante(size_t n);
    bool ehDispositivo() const { return dispositivo_; }
    // Closes the file; a failure throws ErroArquivo. Reading after it is a fault of the caller.
    void fecha();

private:
    Entrada() = default;
    // Makes sure the buffer holds the byte at the read position; false at the end of the file.
    bool temByte();
    // Fills the buffer with the next block, or what is left of the file.
    void leBloco();
    // le for the last byte of the buffer, the end of the file and code 26.
    char leNaBorda();

    std::string nome_;
    int descritor_ = -1;
    std::string buffer_;
    size_t cursor_ = 0;
    bool acabou_ = false;
    bool dispositivo_ = false;
    Posicao proxima_;  // of the byte at the read position
    Posicao ultima_;   // of the byte handed out last
};

// The whole file as bytes, code 26 and all, for the commands that take a file in one piece. A
// failure to open or to read it (a folder given for a file included) throws ErroArquivo with the
// system's reason.
std::string bytesDoArquivo(const std::string& arquivo);
// The same, for files read a line at a time: a line (the bytes between LFs or CRs) longer than
// maiorLinha throws ErroArquivo with the reason given as soon as the bound is passed, so that a
// device or a binary file stops at once instead of filling memory.
std::string bytesDoArquivo(const std::string& arquivo, size_t maiorLinha,
                           const std::string& motivo);
// That bound on what a stream (standard input) gives, named nome in the error.
std::string bytesDoFluxo(std::istream& fluxo, const std::string& nome, size_t maiorLinha,
                         const std::string& motivo);
