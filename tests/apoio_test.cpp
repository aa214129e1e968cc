#include "apoio/arquivos.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The report of a byte-exact comparison points at the first difference: offset, line and the
// two lines, so a failing golden file needs no second tool to read.
TEST(apoio, bytesIguaisDizOndeDifere) {
    struct Caso {
        const char* nome;
        std::string obtido, esperado;
        std::string relatorio;  // empty: the same bytes
    };
    const Caso casos[] = {
        {"iguais", "a\nb\n", "a\nb\n", ""},
        {"meio da segunda linha", "s --> a.\nsn --> x.\n", "s --> a.\nsn --> det.\n",
         "o and e differ first at byte 16, line 2 (sizes 19 and 21)\n"
         "  expected line: \"sn --> det.\\n\"\n"
         "  obtained line: \"sn --> x.\\n\""},
        {"uma linha a mais", "a\nb\n", "a\n",
         "o and e differ first at byte 2, line 2 (sizes 4 and 2)\n"
         "  expected line: \"\"\n"
         "  obtained line: \"b\\n\""},
        {"bytes nao imprimiveis", std::string("x\xC9\0", 3), "x\xC9\r",
         "o and e differ first at byte 2, line 1 (sizes 3 and 3)\n"
         "  expected line: \"x\\xC9\\x0D\"\n"
         "  obtained line: \"x\\xC9\\x00\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const testing::AssertionResult r = bytesIguais("o", "e", c.obtido, c.esperado);
        EXPECT_EQ(static_cast<bool>(r), c.relatorio.empty());
        EXPECT_EQ(r.message(), c.relatorio);
    }
}

}  // namespace
