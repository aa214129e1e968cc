// libFuzzer entry: arbitrary bytes as a grammar file and as the answers to its dialogs.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "percurso.h"

namespace {

// A fresh folder under the temporary folder, removed with the object.
struct PastaTemporaria {
    PastaTemporaria() {
        caminho = (std::filesystem::temp_directory_path() / "calvisto_fuzz.XXXXXX");
        if (mkdtemp(caminho.data()) == nullptr) std::abort();
    }
    ~PastaTemporaria() { std::filesystem::remove_all(caminho); }
    std::string caminho;
};

// One folder for the whole run; every input rewrites the same files in it.
const std::string& pasta() {
    static const PastaTemporaria unica;
    return unica.caminho;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    percorre(dados, tamanho, pasta());
    return 0;
}
