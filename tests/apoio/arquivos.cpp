#include "apoio/arquivos.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "reduction/reducao.h"

PastaTemporaria::PastaTemporaria() {
    std::string modelo = (std::filesystem::temp_directory_path() / "calvisto-XXXXXX").string();
    if (::mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    caminho_ = modelo;
}

PastaTemporaria::~PastaTemporaria() {
    std::error_code e;
    std::filesystem::remove_all(caminho_, e);
}

std::string leArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    EXPECT_TRUE(f.good()) << "cannot read " << caminho;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void escreveArquivo(const std::string& caminho, const std::string& bytes) {
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f << bytes;
    ASSERT_TRUE(f.good()) << "cannot write " << caminho;
}

bool leTexto(Gramatica& g, Dialogos& dialogos, const std::string& texto,
             const PastaTemporaria& pasta) {
    escreveArquivo(pasta / "gramatica", texto);
    return leComEstruturas(g, pasta / "gramatica", pasta.caminho().string(), dialogos);
}
