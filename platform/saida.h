#pragma once

#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// An output text file, written as bytes: strings, single bytes, integers in decimal without
// padding, truth values as TRUE or FALSE. Lines end in "\n" alone because that is all callers
// write. Every open, write and close is checked; a failure throws ErroArquivo, and whatever was
// handed to the system before it stays in the file.
class Saida {
public:
    // Creates the file, or empties it; a failure throws ErroArquivo.
    explicit Saida(const std::string& arquivo);
    Saida(const Saida&) = delete;
    Saida& operator=(const Saida&) = delete;
    // Closes a file left open by an error, without reporting anything more.
    ~Saida();

    // Inline while the text fits the block: the writers hand over pieces of a few bytes each.
    void escreve(std::string_view texto) {
        if (texto.size() < tamanhoBloco - usados_) {
            std::memcpy(bloco_.get() + usados_, texto.data(), texto.size());
            usados_ += texto.size();
            return;
        }
        escreveAlemDoBloco(texto);
    }
    void escreveCaractere(char c) {
        if (usados_ + 1 < tamanhoBloco) {
            bloco_[usados_++] = c;
            return;
        }
        escreveAlemDoBloco(std::string_view(&c, 1));
    }
    void escreveInteiro(long long n);
    void escreveLogico(bool v);
    // Hands the rest to the system and closes the file.
    void fecha();

    const std::string& nome() const { return nome_; }

private:
    // What the system is handed at a time, but for the last piece.
    static constexpr size_t tamanhoBloco = 64 * 1024;

    // Fills the block, hands it over, and so on until what is left fits.
    void escreveAlemDoBloco(std::string_view texto);
    // Hands the block's bytes to the system.
    void descarrega();

    std::string nome_;
    int descritor_ = -1;
    std::unique_ptr<char[]> bloco_;
    size_t usados_ = 0;
};

// The path of an output file named nome in pasta; an empty pasta is the working directory.
std::string naPasta(const std::string& pasta, const std::string& nome);

// Standard output written straight to descriptor 1, keeping the system's reason for a write
// that failed (std::cout keeps only that something did).
class FluxoSaidaPadrao : public std::streambuf {
public:
    FluxoSaidaPadrao() { setp(buffer_, buffer_ + sizeof buffer_); }
    // What is left goes out at the program's end, whatever ended the command.
    ~FluxoSaidaPadrao() override { descarrega(); }
    FluxoSaidaPadrao(const FluxoSaidaPadrao&) = delete;
    FluxoSaidaPadrao& operator=(const FluxoSaidaPadrao&) = delete;
    // The errno of the write that failed; 0 while none has.
    int erro() const { return erro_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Hands the buffer to the system; false, with erro_ set, when it would not take it.
    bool descarrega();

    char buffer_[64 * 1024];
    int erro_ = 0;
};

// After a piece of output: a stream that could not take it ends the command at once, with the
// system's reason when the stream is standard output (an endless output into a full disk would
// otherwise run on).
void confereEscrita(std::ostream& saida);

// True when caminho (its links followed) is the file behind standard input: an output there
// would replace what "-" reads.
bool ehArquivoDaEntradaPadrao(const std::string& caminho);
