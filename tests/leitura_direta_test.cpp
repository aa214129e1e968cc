#include "parse/leitura_direta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/descreve_gramatica.h"
#include "apoio/roteiro.h"
#include "parse/regras_prolog.h"
#include "platform/entrada.h"

namespace {

// The grammar as the loader gives it with and without the direct reading, and whether the
// direct reading took it.
struct Leituras {
    std::string direta, prolog;
    bool tomada = false;
};

Leituras le(const std::string& bytes) {
    Leituras l;
    DialogosRoteiro d1, d2;
    const std::optional<GramaticaFrases> direta = carregaGramaticaDeBytes(bytes, "g.pl", d1);
    // Asking for the program read forces the Prolog reader.
    std::shared_ptr<const RegrasProlog> lido;
    const std::optional<GramaticaFrases> prolog = carregaGramaticaDeBytes(bytes, "g.pl", d2, &lido);
    EXPECT_EQ(d1.textosFalhas(), d2.textosFalhas());
    if (direta) l.direta = descreveGramatica(*direta);
    if (prolog) l.prolog = descreveGramatica(*prolog);
    GramaticaFrases g;
    l.tomada = leSubconjuntoDireto(bytes, preparaTexto(bytes), g);
    return l;
}

}  // namespace

// The direct reading takes the common form and gives, field by field, what the Prolog reader
// gives; what it does not take is left to that reader whole.
TEST(leituraDireta, comoOLeitorDoProlog) {
    struct Caso {
        const char* nome;
        std::string texto;
        bool tomada;
    };
    const Caso casos[] = {
        {"vazio", "", true},
        {"só layout", "  \n\t\n", true},
        {"regras",
         "s --> sn(N, G), sv(N).\nsn(N,G) --> det(N,G), n(N , G).\nsv(_) --> v.\n"
         "det(sing, masc) --> [o].\nn(plur,fem) --> [meninas].\nv --> [].\n",
         true},
        {"variáveis", "s(X, _, _, _Y, X, Y) --> a(_Y, _), b(Y, X).\na(1, 20) --> [x].\n", true},
        {"tabs, CRLF, CR e espaços", "s\t-->\ta ,\r\n   b\t.\r\na --> [ x ] .\rb-->[ ].", true},
        {"acentos",
         "ora\xE7\xE3o(\xC9) --> s\xF3(\xC9, \xE9).\ns\xF3(_, ma\xE7\xE3) --> [p\xE3o].\n", true},
        {"acentos em UTF-8", "s --> n(\xC3\xA9).\nn(X) --> [a\xC3\xA7\xC3\xA3o].\n", true},
        {"marca de ordem", "\xEF\xBB\xBFs --> [a].\n", true},
        {"comentários de linha", "% c\ns --> a. % fim\na --> [x].%x\n", true},
        {"fim sem quebra", "s --> [a].", true},
        {"operador como palavra", "s --> [is].\n", true},
        // Left to the Prolog reader:
        {"comentário de bloco", "/* c */ s --> [a].\n", false},
        {"comentário aberto", "s --> [a]. /* c\n", false},
        {"aspas", "s --> ['O'].\n", false},
        {"várias palavras", "s --> [a, b].\n", false},
        {"palavra e filho", "s --> [a], b.\nb --> [c].\n", false},
        {"variável como palavra", "s --> [W].\n", false},
        {"termo composto", "s --> a(f(x)).\na(_) --> [x].\n", false},
        {"números que o Prolog reescreve", "s --> a(007), a(0x1F), a(1.5), a(1_000).\n", false},
        {"operador como argumento", "s --> a(mod).\n", false},
        {"operador como cabeça", "dynamic --> [a].\n", false},
        {"call//N", "s --> call(a).\na --> [x].\n", false},
        {"alternativa", "s --> a ; b.\na --> [x].\nb --> [y].\n", false},
        {"meta", "s --> [a], {true}.\n", false},
        {"fato", "s --> [a].\nlex(a).\n", false},
        {"diretiva", ":- op(700, xfx, ===>).\ns --> [a].\n", false},
        {"erro de sintaxe", "s --> a b.\n", false},
        // No full stop anywhere: the reader sized its tables by the stops it counted.
        {"regra sem ponto", "s\n --> [a1]\n\nv\n", false},
        {"ponto sem layout", "s --> a.b.\n", false},
        {"espaço antes do parêntese", "s --> a (x).\n", false},
        {"seta com mais símbolos", "s -->- a.\n", false},
        {"Windows-1252 alto", "s --> [\x80].\n", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Leituras l = le(c.texto);
        EXPECT_EQ(l.tomada, c.tomada);
        EXPECT_EQ(l.direta, l.prolog);
    }
}

TEST(leituraDireta, gramaticasDoRepositorio) {
    size_t tomadas = 0;
    for (const char* pasta : {CALVISTO_FONTE "/examples", CALVISTO_COMPARTILHADO "/corpus"}) {
        if (!std::filesystem::is_directory(pasta)) continue;
        for (const auto& e : std::filesystem::directory_iterator(pasta)) {
            if (e.path().extension() != ".pl") continue;
            SCOPED_TRACE(e.path().string());
            const Leituras l = le(bytesDoArquivo(e.path().string()));
            EXPECT_EQ(l.direta, l.prolog);
            tomadas += l.tomada;
        }
    }
    // Some are of the common form: else nothing here compares the two readings on a real file.
    EXPECT_GT(tomadas, 0u);
}
