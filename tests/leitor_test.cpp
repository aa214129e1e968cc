/*
 * Feeds grammar texts to the reader and checks what it leaves in the store and which faults it
 * reports. Most tests go through le, which resets the store, runs analisa and lets the scripted
 * dialogs record the faults; one calls leSeta directly. The tables are used from index 1 and a "."
 * marks their end, so nvetor and nlex are one more than the entries they hold. A fatal fault ends
 * the reading before the arrangement, which lets the tests look at the raw tables; after a
 * complete reading ordem is filled too.
 */
#include "grammar/leitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "apoio/arquivos.h"
#include "apoio/roteiro.h"
#include "grammar/categorias.h"

namespace {

// Reads texto as a whole grammar file into a freshly reset store.
bool le(Gramatica& g, DialogosRoteiro& d, const std::string& texto) {
    // The reset comes first, so a store used before can be passed again. The dialogs are not
    // reset: faults of successive calls pile up in d. The result is false only when a fault
    // stopped the reading; a fault the reader can go on from is recorded in d and still gives
    // true.
    inicializa(g);
    Entrada entrada = Entrada::deBytes(texto);
    return analisa(g, entrada, d);
}

// The cells of row r from column 1 up to the "." that ends it, head first. A row with nothing in
// it has the "." in column 1 and gives an empty list.
std::vector<std::string> linha(const Gramatica& g, int r) {
    std::vector<std::string> celulas;
    for (int c = 1; g.regras[r][c] != "."; ++c) celulas.push_back(g.regras[r][c]);
    return celulas;
}

using Celulas = std::vector<std::string>;

}  // namespace

TEST(leitor, leSeta) {
    // depois is the character the reader stands on after the arrow, and falha whether a fault was
    // reported. A missing character is not skipped: in "- > a" the ">" stands where the second
    // dash should be, and it is still the current character afterwards. Blanks and line breaks may
    // separate the two dashes, but nothing may come between the second dash and ">".
    struct Caso {
        const char* nome;
        std::string texto;
        char depois;
        bool falha;
    };
    const Caso casos[] = {
        {"junta", "--> a", 'a', false},
        {"branco no meio", "- -> a", 'a', false},
        {"quebra no meio", "-\n-> a", 'a', false},
        {"branco antes de >", "-- > a", ' ', true},
        {"sem segundo tra\xE7o", "- > a", '>', true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Gramatica g;
        DialogosRoteiro dialogos;
        Entrada entrada = Entrada::deBytes(c.texto);
        // leSeta works from the current character, so the first one has to be read before the
        // call.
        proximo(g, entrada);
        leSeta(g, entrada, dialogos);
        EXPECT_EQ(g.ch, c.depois);
        EXPECT_EQ(!dialogos.chamadas.empty(), c.falha);
    }
}

// The store at the moment the arrangement is called: the worked example followed by a lone
// ".." stops on a fatal fault right after its last rule, before anything is sorted.
TEST(leitor, exemploAntesDoArranjo) {
    Gramatica g;
    DialogosRoteiro d;
    EXPECT_FALSE(le(g, d,
                    "s --> sn(N), sv(N).\n"
                    "sn(N) --> det(N), n(N).\n"
                    "sv(N) --> v(N).\n"
                    "det(sing) --> [o].\n"
                    "n(sing) --> [menino].\n"
                    "v(sing) --> [corre].\n"
                    ".."));
    EXPECT_EQ(d.textosFalhas(), std::vector<std::string>{mensagemFalha});

    // Only the three rules with daughters are counted here; the three with a word in brackets go
    // to the lexicon. maxsimb is the length of the longest row with its head included: "s", "sn",
    // "sv" gives 3.
    EXPECT_EQ(g.nregras, 3);
    EXPECT_EQ(g.maxsimb, 3);
    EXPECT_EQ(linha(g, 1), (Celulas{"s", "sn", "sv"}));
    EXPECT_EQ(linha(g, 2), (Celulas{"sn", "det", "n"}));
    EXPECT_EQ(linha(g, 3), (Celulas{"sv", "v"}));

    // The expected categories in the order they are first met. "det" is met as a daughter with "N"
    // and later as a head with "sing": it keeps one entry and the first argument text, while
    // "sing" goes to column 4 of its lexicon row.
    struct Entrada_ {
        const char* nome;
        const char* args;
        int ocorrencias;
        bool lexical;
    };
    const Entrada_ esperadas[] = {{"s", "", 1, false},   {"sn", "N", 1, false},
                                  {"sv", "N", 1, false}, {"det", "N", 1, true},
                                  {"n", "N", 1, true},   {"v", "N", 1, true}};
    // Six categories fill entries 1 to 6, and entry 7 holds the "." that closes the table.
    EXPECT_EQ(g.nvetor, 7);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g.vetor[k].nome, esperadas[k - 1].nome);
        EXPECT_EQ(g.vetor[k].args, esperadas[k - 1].args);
        EXPECT_EQ(g.vetor[k].ocorrencias, esperadas[k - 1].ocorrencias);
        EXPECT_EQ(g.vetor[k].lexical, esperadas[k - 1].lexical);
    }
    EXPECT_EQ(g.vetor[7].nome, ".");

    const Celulas lexico[] = {
        {"det", "o", "", "sing"}, {"n", "menino", "", "sing"}, {"v", "corre", "", "sing"}};
    EXPECT_EQ(g.nlex, 4);
    for (int i = 1; i <= 3; ++i)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(g.lexico[i][c], lexico[i - 1][c - 1]);
    EXPECT_EQ(g.lexico[4][1], ".");
    // Nothing of the arrangement has run.
    EXPECT_EQ(g.ordem[1], ".");
    EXPECT_EQ(g.esquemas[1][1], ".");
}

TEST(leitor, falhas) {
    const std::string f = mensagemFalha;
    // falhas lists the messages in reading order, and completa is what analisa returns. The two
    // are independent: a missing ")" is reported and the reading still completes.
    struct Caso {
        const char* nome;
        std::string texto;
        std::vector<std::string> falhas;
        bool completa;
        Celulas regra1;  // row 1 of regras
        int nregras;
    };
    // The hex escapes in these texts take in as many hex digits as follow them, so the next
    // character must not be one: "\x1as" is code 26 and then "s", but an "a" there would be
    // swallowed. Spaces, CR and LF pass as blanks; a tab is a fault in each place tried. Since a
    // missing character stays unread, "s - a." has one fault and goes on with "a", while "s -> a."
    // has two, the second because ">" cannot begin a word or a daughter.
    const Caso casos[] = {
        {"comentario no comeco da regra", "% comment\ns --> a.\n", {f}, false, {}, 1},
        {"maiuscula no comeco da regra", "S --> a.\n", {f}, false, {}, 1},
        {"digito no comeco da regra", "1s --> a.\n", {f}, false, {}, 1},
        {"_ no comeco da filha: nem palavra nem filha", "s --> _a.\n", {f}, false, {"s"}, 1},
        {"digito no comeco da filha: sem filha", "s --> a, 2b.\n", {f}, false, {"s", "a"}, 1},
        {"digitos e _ nos nomes", "v_aux --> sv2, nP_3.", {}, true, {"v_aux", "sv2", "nP_3"}, 1},
        {"sem seta depois da cabeca", "s a.\n", {f}, false, {"s"}, 1},
        {"maiuscula depois da seta: nem palavra nem filha", "s --> A.\n", {f}, false, {"s"}, 1},
        {"maiuscula depois da virgula: sem filha", "s --> a, B.\n", {f}, false, {"s", "a"}, 1},
        {"sem ponto no fim do arquivo", "s --> a, b", {f}, false, {"s", "a", "b"}, 1},
        {"sem ponto depois da palavra", "s --> a.\nn --> [x] y.\n", {f}, false, {"s", "a"}, 1},
        {"lista da cabeca sem )", "s(N --> a.\n", {f}, true, {"s", "a"}, 1},
        {"lista da filha sem )", "s --> a(N, b.\n", {f}, true, {"s", "a"}, 1},
        {"seta sem segundo traco", "s - a.\n", {f}, true, {"s", "a"}, 1},
        {"branco antes de >: sem > e sem filha", "s -- > a.\n", {f, f}, false, {"s"}, 1},
        {"seta sem >", "s --a.\n", {f}, true, {"s", "a"}, 1},
        {"palavra sem ]", "n --> [casa.\n", {f}, true, {"n"}, 0},
        {"seta sem segundo traco e nem palavra nem filha", "s -> a.\n", {f, f}, false, {"s"}, 1},
        {"acento na palavra: sem ] e sem ponto", "n --> [avi\xE3o].\n", {f, f}, false, {"n"}, 1},
        {"tab entre regras: sem minuscula", "s --> a.\n\tt --> b.\n", {f}, false, {"s", "a"}, 1},
        {"tab depois da cabeca: sem seta", "s\t--> a.\n", {f}, false, {"s"}, 1},
        {"tab depois da seta: nem palavra nem filha", "s -->\ta.\n", {f}, false, {"s"}, 1},
        {"tab depois da virgula: sem filha", "s --> a,\tb.\n", {f}, false, {"s", "a"}, 1},
        {"tab depois da filha: sem ponto", "s --> a\t.\n", {f}, false, {"s", "a"}, 1},
        {"tab na lista da cabeca: sem ) e sem seta", "s(\tN) --> a.\n", {f, f}, false, {"s"}, 1},
        {"tab na lista da filha: sem ) nem ponto", "s --> a(\tN).\n", {f, f}, false, {"s", "a"}, 1},
        {"tab entre os tracos: sem traco e sem filha", "s -\t-> a.\n", {f, f}, false, {"s"}, 1},
        {"tab antes de >: sem > e sem filha", "s --\t> a.\n", {f, f}, false, {"s"}, 1},
        {"tab nos colchetes: sem ] e sem ponto", "n --> [\tx].\n", {f, f}, false, {"n"}, 1},
        {"xy depois da ultima regra: sem seta", "s --> a.\nxy", {f}, false, {"s", "a"}, 1},
        {"x sozinho depois da ultima regra", "s --> a.\nx", {}, true, {"s", "a"}, 1},
        {"codigo 26 depois do ponto", "s --> a.\x1a t --> ", {}, true, {"s", "a"}, 1},
        // Nothing after a code 26 is read: the rule lacks its "." as at the end of the file.
        {"codigo 26 no meio da regra: sem ponto", "s --> a\x1a.\n", {f}, false, {"s", "a"}, 1},
        {"codigo 26 no comeco", "\x1as --> a.\n", {}, true, {}, 1},
        {"vazio", "", {}, true, {}, 1},
        {"so brancos", " \r\n \n", {}, true, {}, 1},
        {"palavra vazia", "n --> [].\n", {}, true, {"n"}, 0},
        {"regra quebrada em linhas", "s\n-\n->\na\n,\nb\n.", {}, true, {"s", "a", "b"}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Gramatica g;
        DialogosRoteiro d;
        EXPECT_EQ(le(g, d, c.texto), c.completa);
        EXPECT_EQ(d.textosFalhas(), c.falhas);
        // The head is written to row 1 before the reader knows which kind of rule it has. After "n
        // --> [casa." the row therefore still holds "n" although nregras is 0, and the next rule
        // with daughters reuses it. An empty text, on the other hand, leaves an empty row with
        // nregras 1.
        EXPECT_EQ(linha(g, 1), c.regra1);
        EXPECT_EQ(g.nregras, c.nregras);
    }
}

TEST(leitor, oQueFicaGuardadoDepoisDeUmaFalha) {
    {
        SCOPED_TRACE("a head list without \")\": the head is registered with the text read so far");
        Gramatica g;
        DialogosRoteiro d;
        le(g, d, "s(N --> a.\n");
        int32_t s = procuraCategoria(g, "s");
        // procuraCategoria gives 0 for a name that has no entry, which no category can have as its
        // index since entries start at 1.
        ASSERT_NE(s, 0);
        EXPECT_EQ(g.vetor[s].args, "N");
        EXPECT_EQ(g.vetor[s].ocorrencias, 1);
    }
    {
        SCOPED_TRACE(
            "a daughter list without \")\": the daughter stays in its cell but is not registered");
        Gramatica g;
        DialogosRoteiro d;
        le(g, d, "s --> a(N, b.\n");
        EXPECT_EQ(procuraCategoria(g, "a"), 0);
        EXPECT_EQ(g.regras[1][2], "a");
    }
    {
        SCOPED_TRACE(
            "a word without \"]\": the lexicon row is kept and counted, the head is lexical");
        Gramatica g;
        DialogosRoteiro d;
        le(g, d, "n --> [casa.\n");
        // One lexicon row is in use, so nlex stands at 2, the row after it.
        EXPECT_EQ(g.nlex, 2);
        EXPECT_EQ(g.lexico[1][2], "casa");
        EXPECT_TRUE(g.vetor[procuraCategoria(g, "n")].lexical);
    }
    {
        SCOPED_TRACE("a fatal fault keeps completed rules, the interrupted row and lexicon rows");
        Gramatica g;
        DialogosRoteiro d;
        le(g, d, "s --> a, b.\nd --> [o].\nt --> c(X), d, E.\n");
        // The rule of "t" is cut off at "E", so it is not counted, but its cells remain in row 2.
        // The lexical rule of "d" between the two took no row of its own.
        EXPECT_EQ(g.nregras, 1);
        EXPECT_EQ(linha(g, 2), (Celulas{"t", "c", "d"}));
        EXPECT_NE(procuraCategoria(g, "t"), 0);
        EXPECT_NE(procuraCategoria(g, "c"), 0);
        EXPECT_EQ(g.lexico[1][2], "o");
        EXPECT_EQ(g.lexico[1][3], "");  // patterns come only with the arrangement
        EXPECT_EQ(g.ordem[1], ".");
    }
    {
        SCOPED_TRACE("an interrupted first rule counts as rule 1");
        Gramatica g;
        DialogosRoteiro d;
        le(g, d, "s --> a, b, C");
        EXPECT_EQ(g.nregras, 1);
        EXPECT_EQ(linha(g, 1), (Celulas{"s", "a", "b"}));
    }
}

TEST(leitor, brancosOndeOFormatoDeixa) {
    Gramatica junto, espalhado;
    DialogosRoteiro d1, d2;
    ASSERT_TRUE(le(junto, d1, "sn(N,G)-->det(N,G),n(N,G)."));
    // Blanks and breaks are spread around names, commas, parentheses and between the dashes, but
    // not between the second dash and ">", where they would be a fault. The argument text is
    // stored without them, so both readings give "N,G".
    ASSERT_TRUE(le(espalhado, d2, "sn ( N , G ) -\n-> det ( N , G )\n , n(\nN,G ) \n.\n"));
    EXPECT_TRUE(d1.chamadas.empty());
    EXPECT_TRUE(d2.chamadas.empty());
    EXPECT_EQ(linha(espalhado, 1), linha(junto, 1));
    for (const char* nome : {"sn", "det", "n"}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(espalhado.vetor[procuraCategoria(espalhado, nome)].args, "N,G");
    }
}

TEST(leitor, listasDaCabeca) {
    // padrao is the argument text kept with the category and texto4 the one in the lexicon row; a
    // null texto4 means that the text has no lexical rule to check. The comma of "np(N,)" is kept,
    // since it marks an empty last argument. The case with "x(a)" first makes sure that a head
    // without a list does not inherit the list read before it.
    struct Caso {
        const char* nome;
        std::string texto;
        const char* padrao;  // of np
        const char* texto4;  // argument text of the lexicon row, when there is one
    };
    const Caso casos[] = {
        {"lista vazia", "np() --> n.\n", "", nullptr},
        {"argumento vazio no fim", "np(N,) --> n.\n", "N,", nullptr},
        {"sem lista", "np --> n.\n", "", nullptr},
        {"l\xE9xica sem lista depois de uma lista", "x(a) --> y.\nnp --> [o].\n", "", ""},
        {"l\xE9xica com lista", "np(sing, G) --> [o].\n", "sing,G", "sing,G"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Gramatica g;
        DialogosRoteiro d;
        ASSERT_TRUE(le(g, d, c.texto));
        EXPECT_TRUE(d.chamadas.empty());
        EXPECT_EQ(g.vetor[procuraCategoria(g, "np")].args, c.padrao);
        if (c.texto4 != nullptr) {
            EXPECT_EQ(g.lexico[1][4], c.texto4);
        }
    }
}

TEST(leitor, posicaoDaFalha) {
    Gramatica g;
    DialogosRoteiro d;
    le(g, d, "s --> a.\r\nt --> b c.\n");
    // Lines and columns count from 1 and the offset from 0. The first line takes 10 bytes with its
    // CR and LF, and "t --> b " another 8, so "c" is at offset 18 and column 9.
    ASSERT_EQ(d.chamadas.size(), 1u);
    // The reader stops at "c": line 2, column 9, byte 18.
    EXPECT_EQ(d.chamadas[0].onde.linha, 2);
    EXPECT_EQ(d.chamadas[0].onde.coluna, 9);
    EXPECT_EQ(d.chamadas[0].onde.deslocamento, 18);

    Gramatica h;
    DialogosRoteiro e;
    le(h, e, "s --> a");
    ASSERT_EQ(e.chamadas.size(), 1u);
    // At the end of the file the reader stands just past the last byte.
    EXPECT_EQ(e.chamadas[0].onde.coluna, 8);
    EXPECT_EQ(e.chamadas[0].onde.deslocamento, 7);
}

TEST(leitor, umaLeituraNaoGuardaNadaDaAnterior) {
    Gramatica g;
    DialogosRoteiro d;
    // The first grammar is larger in each table than the second, so anything the reset missed
    // would show in the rows and entries past those of "p --> q.".
    ASSERT_TRUE(le(g, d, "s --> a, b, c.\nt(X) --> s.\nu --> t.\nn --> [o].\nv --> [x].\n"));
    ASSERT_TRUE(le(g, d, "p --> q.\n"));
    EXPECT_EQ(g.nregras, 1);
    EXPECT_EQ(g.maxsimb, 2);
    EXPECT_EQ(linha(g, 1), (Celulas{"p", "q"}));
    EXPECT_EQ(linha(g, 2), Celulas{});
    // Only "p" has an entry: "q", seen just as a daughter without an argument list, gets none.
    EXPECT_EQ(g.nvetor, 2);
    EXPECT_EQ(g.vetor[2].nome, ".");
    EXPECT_EQ(g.lexico[1][1], ".");
    EXPECT_EQ(g.ordem[1], "p");
    EXPECT_EQ(g.ordem[2], ".");
    EXPECT_EQ(g.esquemas[1][1], ".");
}

TEST(leitor, megabyteDeBytesAoAcaso) {
    // Any bytes end in faults and messages, never outside a table; the reading stops at the
    // first fatal fault or the end.
    std::string bytes(1 << 20, '\0');
    // A fixed seed makes the bytes the same in each run, so a failure can be repeated. The
    // unsigned product wraps around by design, and the top byte is taken because the low bits of
    // such a generator repeat after short periods.
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    // The second prefix completes a rule and opens a bracket, so the random bytes are met inside a
    // word; without it they are met where a rule should begin.
    for (const std::string& prefixo : {std::string(), std::string("s --> a(N), b.\nb --> [")}) {
        Gramatica g;
        DialogosRoteiro d;
        const std::string texto = prefixo + bytes;
        le(g, d, texto);
        EXPECT_LE(d.chamadas.size(), 1000u);
        // Every call is a fault with one of the two messages, met in reading order inside the
        // text.
        long long antes = 0;
        for (const DialogosRoteiro::Chamada& c : d.chamadas) {
            EXPECT_EQ(c.tipo, DialogosRoteiro::Chamada::falha);
            EXPECT_TRUE(c.texto == mensagemFalha || c.texto == mensagemCombina) << c.texto;
            // Equal offsets are allowed, because two faults can be reported at one character, as
            // at the ">" of "s -> a.".
            EXPECT_GE(c.onde.deslocamento, antes);
            // The offset may equal the size of the text: that is where the reader stands at its
            // end.
            EXPECT_LE(c.onde.deslocamento, static_cast<long long>(texto.size()));
            antes = c.onde.deslocamento;
        }
        // The rows kept are whole rules, each under a head, and the index finds every category.
        EXPECT_LE(g.nregras, std::max(g.regras.tamanho(), 1));
        for (int r = 1; r <= g.nregras && r <= g.regras.tamanho(); ++r) {
            // This has to stop the test when it fails, because the next check looks at the first
            // character of the head.
            ASSERT_NE(g.regras[r][1], livre) << r;
            EXPECT_TRUE(g.regras[r][1][0] >= 'a' && g.regras[r][1][0] <= 'z') << r;
        }
        // Getting its own index back for each entry also shows that no name was entered twice: of
        // two equal names, the search could return only one index.
        for (int k = 1; k < g.nvetor; ++k) EXPECT_EQ(procuraCategoria(g, g.vetor[k].nome), k);
    }
}
