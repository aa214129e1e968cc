#!/usr/bin/env bash
# Every C++ file git tracks is as the root .clang-format has it, so a file someone adds is checked
# from its first commit. Fails listing what differs; clang-format -i FILE mends it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
