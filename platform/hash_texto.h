#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// A text hashed as its bytes, so that a table keyed by std::string is searched with a view.
struct HashTexto {
    using is_transparent = void;
    size_t operator()(std::string_view texto) const { return std::hash<std::string_view>{}(texto); }
};
