#pragma once

#include <string>
#include <string_view>

// Windows-1252 <-> UTF-8, our own table: the logic's texts are Windows-1252 bytes, and Qt decodes
// that code page only in builds that include ICU.

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined map to the
// C1 control of the same code, so a conversion there and back gives the same bytes.
std::string paraUtf8(std::string_view cp1252);

// Characters that Windows-1252 lacks become "?".
std::string deUtf8(std::string_view utf8);

bool ehUtf8Valido(std::string_view bytes);

// paraUtf8 for a line a terminal shows: a control byte (below 0x20, and 0x7F) becomes "\xHH",
// so a sentence's bytes cannot move the cursor or change the terminal's state.
std::string paraUtf8Visivel(std::string_view cp1252);

// Text from outside (a terminal, an answers file): UTF-8 when it is valid UTF-8, else taken to be
// Windows-1252 already.
std::string deFora(std::string_view bytes);
