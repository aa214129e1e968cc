#pragma once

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

    void escreve(std::string_view texto);
    void escreveCaractere(char c);
    void escreveInteiro(long long n);
    void escreveLogico(bool v);
    // Hands the rest to the system and closes the file.
    void fecha();

    const std::string& nome() const { return nome_; }

private:
    void descarrega();

    std::string nome_;
    int descritor_ = -1;
    std::string buffer_;
};

// The path of an output file named nome in pasta; an empty pasta is the working directory.
std::string naPasta(const std::string& pasta, const std::string& nome);
