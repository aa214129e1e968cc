#pragma once

#include <deque>
#include <iosfwd>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/dialogos_terminal.h"
#include "cli/linha_comando.h"
#include "platform/erro_arquivo.h"

// What the commands' units share: their options' policy, the answers file, and the edge where a
// command's file errors are reported.

// An option given more than once takes its last value, as every option here does.
template <class T>
CLI::Option* opcao(CLI::App& app, const std::string& nome, T& destino) {
    return app.add_option(nome, destino)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// Reports a file error as every command does: "calvisto: FILE: REASON".
void relata(std::ostream& erros, const ErroArquivo& e);

// The same file, whether or not it exists yet: the same device and inode when both exist, else
// the same path once the folders' links, "." and ".." are resolved.
bool mesmoArquivo(const std::string& a, const std::string& b);

// The lines of an answers file ("-": entrada), converted as the dialogs take them; a line past
// 64 KiB is a file error.
std::deque<std::string> leRespostas(const std::string& arquivo, std::istream& entrada);

// Runs a sentence command at its edge: file errors and exhausted memory become status 3.
template <class Comando>
int comFrases(Terminal& t, const std::string& gramatica, Comando comando) {
    try {
        DialogosTerminal dialogos(std::nullopt, false, t.entrada, t.saida, t.erros, gramatica,
                                  nullptr);
        return comando(dialogos);
    } catch (const ErroArquivo& e) {
        relata(t.erros, e);
        return status::arquivo;
    } catch (const std::bad_alloc&) {
        t.erros << "calvisto: " << gramatica << ": memória insuficiente para estas frases\n";
        return status::arquivo;
    }
}

// The commands, each in a unit of its own: its texts and the registration of its options.
Subcomando subcomandoLfg();
Subcomando subcomandoGpsg();
Subcomando subcomandoParse();
Subcomando subcomandoTest();
Subcomando subcomandoCheck();
Subcomando subcomandoGenerate();
