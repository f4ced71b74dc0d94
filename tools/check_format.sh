#!/bin/sh
# Fails when a C++ source differs from the project's .clang-format style.
# Apply the style with: tools/check_format.sh --fix
cd "$(dirname "$0")/.."
files=$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp' 'bench/*.hpp')
if [ "$1" = "--fix" ]; then
  exec clang-format -i $files
fi
clang-format --dry-run -Werror $files || {
  echo "format: sources differ from .clang-format (run tools/check_format.sh --fix)"
  exit 1
}
