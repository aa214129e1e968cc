#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "apoio/pasta_temporaria.h"
#include "grammar/gramatica.h"
#include "platform/dialogos.h"

// For EXPECT_PRED_FORMAT2 on byte-exact texts (an output file and its expected bytes): when
// they differ, says where first (the byte offset from 0 and the line from 1) and shows that line
// of each, with bytes outside printable ASCII escaped.
testing::AssertionResult bytesIguais(const char* expressaoObtido, const char* expressaoEsperado,
                                     const std::string& obtido, const std::string& esperado);

// The whole file as bytes; fails the test when it cannot be read.
std::string leArquivo(const std::string& caminho);
void escreveArquivo(const std::string& caminho, const std::string& bytes);

// Writes texto as the grammar file "gramatica" in pasta and reads it as the commands do (reset,
// reading, arrangement and "Estruturas"); every output file goes to pasta. True when the reading
// was complete.
bool leTexto(Gramatica& g, Dialogos& dialogos, const std::string& texto,
             const PastaTemporaria& pasta);
