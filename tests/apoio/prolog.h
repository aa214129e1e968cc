#pragma once

#include <optional>
#include <string>

// SWI-Prolog as an independent judge of what a DCG means: the tests that ask it skip when it is
// not installed.
bool temSwipl();

// What a shell command writes on its standard output, read to the end; nullopt when it could not
// be started.
std::optional<std::string> saidaDe(const std::string& comando);
