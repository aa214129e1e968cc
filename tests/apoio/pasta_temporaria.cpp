/*
 * Makes a uniquely named folder when the object is built and deletes it with its contents when the
 * object goes.
 */
#include "apoio/pasta_temporaria.h"

#include <stdexcept>
#include <system_error>

#include <stdlib.h>

PastaTemporaria::PastaTemporaria() {
    // mkdtemp replaces the X's in place, so the path needs a writable string of its own.
    std::string modelo = (std::filesystem::temp_directory_path() / "calvisto-XXXXXX").string();
    if (::mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    caminho_ = modelo;
}

PastaTemporaria::~PastaTemporaria() {
    // With an error code remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    std::error_code e;
    std::filesystem::remove_all(caminho_, e);
}
