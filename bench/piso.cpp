// The floor a reduction is measured against: one pass that maps the grammar file, splits it into
// tokens and rules, and writes output files of given sizes made of those tokens. A reduction
// must at least read its input and write its output; what it costs beyond this is its own work.
//
//     calvisto_piso GRAMMAR FOLDER NAME=BYTES...
//
// Prints the counts, so that the work cannot be skipped.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Token {
    uint32_t inicio;
    uint32_t tamanho;
};

constexpr bool ehCaractereNome(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
constexpr bool ehBranco(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r';
}

[[noreturn]] void falha(const char* o_que, const std::string& nome) {
    std::fprintf(stderr, "calvisto_piso: %s %s: %s\n", o_que, nome.c_str(), std::strerror(errno));
    std::exit(3);
}

// Fills a file of exactly tamanho bytes with the tokens in turn, each followed by a blank and
// every rule's last by a line feed, and writes it with as few calls as the system allows.
void escreve(const std::string& caminho, size_t tamanho, const char* texto,
             const std::vector<Token>& tokens) {
    std::string buffer(tamanho, '\n');
    char* p = buffer.data();
    char* const fim = p + tamanho;
    while (!tokens.empty() && p < fim) {
        for (const Token& t : tokens) {
            if (static_cast<size_t>(fim - p) <= t.tamanho) {
                p = fim;
                break;
            }
            std::memcpy(p, texto + t.inicio, t.tamanho);
            p += t.tamanho;
            *p++ = texto[t.inicio] == '.' ? '\n' : ' ';
        }
    }
    int d = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (d < 0) falha("cannot create", caminho);
    for (size_t feito = 0; feito < buffer.size();) {
        ssize_t n = ::write(d, buffer.data() + feito, buffer.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) falha("cannot write", caminho);
        feito += static_cast<size_t>(n);
    }
    if (::close(d) != 0) falha("cannot close", caminho);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: calvisto_piso GRAMMAR FOLDER NAME=BYTES...\n");
        return 2;
    }
    const std::string arquivo = argv[1];
    const std::string pasta = argv[2];

    int d = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (d < 0) falha("cannot open", arquivo);
    struct stat info {};
    if (::fstat(d, &info) != 0) falha("cannot stat", arquivo);
    const size_t tamanho = static_cast<size_t>(info.st_size);
    // Tokens keep 32-bit offsets, which is what keeps their table small.
    if (tamanho > UINT32_MAX) {
        std::fprintf(stderr, "calvisto_piso: %s is larger than 4 GiB\n", arquivo.c_str());
        return 3;
    }
    const char* texto = "";
    if (tamanho > 0) {
        void* mapa = ::mmap(nullptr, tamanho, PROT_READ, MAP_PRIVATE, d, 0);
        if (mapa == MAP_FAILED) falha("cannot map", arquivo);
        texto = static_cast<const char*>(mapa);
    }
    ::close(d);

    // Names are runs of name characters; every other byte that is not a blank is a token of
    // its own; "." ends a rule.
    std::vector<Token> tokens;
    tokens.reserve(tamanho / 4);
    size_t regras = 0;
    for (size_t p = 0; p < tamanho;) {
        const auto c = static_cast<unsigned char>(texto[p]);
        if (ehBranco(c)) {
            ++p;
        } else if (ehCaractereNome(c)) {
            size_t q = p + 1;
            while (q < tamanho && ehCaractereNome(static_cast<unsigned char>(texto[q]))) ++q;
            tokens.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(q - p)});
            p = q;
        } else {
            regras += c == '.';
            tokens.push_back({static_cast<uint32_t>(p), 1});
            ++p;
        }
    }

    for (int a = 3; a < argc; ++a) {
        const char* igual = std::strchr(argv[a], '=');
        if (igual == nullptr) {
            std::fprintf(stderr, "calvisto_piso: not NAME=BYTES: %s\n", argv[a]);
            return 2;
        }
        const std::string nome(argv[a], static_cast<size_t>(igual - argv[a]));
        escreve(pasta + "/" + nome, std::strtoull(igual + 1, nullptr, 10), texto, tokens);
    }
    std::printf("%zu tokens, %zu rules\n", tokens.size(), regras);
    return 0;
}
