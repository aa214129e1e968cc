#pragma once

#include <filesystem>
#include <string>

// A fresh empty folder under the system's temporary folder, removed with the object. Free of
// GoogleTest, so the fuzz target and the benchmarks use it too.
class PastaTemporaria {
public:
    PastaTemporaria();
    ~PastaTemporaria();
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::filesystem::path& caminho() const { return caminho_; }
    std::string operator/(const std::string& nome) const { return (caminho_ / nome).string(); }

private:
    std::filesystem::path caminho_;
};
