#pragma once

#include <cstring>
#include <memory>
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
