#pragma once

#include <string>

#include "platform/cp1252.h"

// What the logic says to the user through the dialogs, in one place, written as it reads and
// kept in Windows-1252 as every text of the logic.

// A rule the reader cannot read, and a category met with another number of arguments.
inline const std::string mensagemFalha = cp1252("Gramática mal especificada.");
inline const std::string mensagemCombina = cp1252("Gramática mal especificada");

namespace textos {

// The GPSG reduction's questions.
inline constexpr auto perguntaNucleos = cp1252("Deseja identificar os núcleos dos termos?");
inline constexpr auto tituloNucleos = cp1252("Identificação dos Núcleos dos Termos");
inline constexpr auto perguntaClassesPalavras =
    cp1252("Deseja identificar as classes de palavras?");
inline constexpr auto tituloClasses = cp1252("Associação de Categorias");
inline constexpr auto pedidoSubstantivo =
    cp1252("Termo usado nas regras para designar Substantivo");
inline constexpr auto pedidoVerbo = cp1252("Termo usado nas regras para designar Verbo");
inline constexpr auto pedidoAdjetivo = cp1252("Termo usado nas regras para designar Adjetivo");
inline constexpr auto pedidoPreposicao = cp1252("Termo usado nas regras para designar Preposição");

// "&Opções": a name for each schema.
inline constexpr auto tituloEsquemas = cp1252("Associação de Esquemas à GPSG Gerada");

}  // namespace textos

// A reduction refused before it opened anything: saida would be written over the grammar.
inline std::string mensagemSaidaSobreGramatica(const std::string& saida) {
    return cp1252("A redução escreveria \"").str() + saida +
           cp1252("\" sobre a própria gramática. Nada foi escrito.").str();
}
