#pragma once

#include <string>

// The small grammar with number agreement that the tests of several commands read: "o menino
// corre" has one parse.
inline const std::string gramaticaMenino =
    "s --> sn(N), sv(N).\n"
    "sn(N) --> det(N), n(N).\n"
    "sv(N) --> v(N).\n"
    "det(sing) --> [o].\n"
    "n(sing) --> [menino].\n"
    "v(sing) --> [corre].\n";
