// libFuzzer entry: arbitrary bytes as a grammar file and as the answers to its dialogs.

#include <cstdint>
#include <string>

#include "apoio/pasta_temporaria.h"
#include "percurso.h"

namespace {

// One folder for the whole run; every input rewrites the same files in it.
const std::string& pasta() {
    static const PastaTemporaria unica;
    static const std::string caminho = unica.caminho().string();
    return caminho;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    percorre(dados, tamanho, pasta());
    return 0;
}
