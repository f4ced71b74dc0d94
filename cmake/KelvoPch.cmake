# Precompiled headers. The standard library (and GoogleTest in the tests) is
# parsed once per kind of target instead of once per file: in C++20 those
# headers are over half of what most of our files compile.
#
# GCC reads a precompiled header only when it was built with the very flags
# of the file using it (optimisation, sanitizers, position-independent code),
# so each kind of target has one owner, a small object library built with that
# kind's flags, and every target of the kind reuses the owner's header.
# clang-tidy reads the compile database without these flags
# (tools/check_tidy.sh), so every file must still include what it uses.
option(KELVO_PCH "Precompile the standard library (and GoogleTest for the tests)" ON)
set(KELVO_USE_PCH OFF)
if(KELVO_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(KELVO_USE_PCH ON)
endif()

set(KELVO_PCH_HEADERS
  <algorithm> <array> <charconv> <chrono> <cmath> <coroutine> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <filesystem> <fstream> <functional> <iterator> <limits> <map> <memory>
  <optional> <set> <span> <string> <string_view> <tuple> <type_traits> <utility> <variant>
  <vector>)

# GCC before 13 drops the "#pragma GCC diagnostic" lines of a precompiled
# header, and the standard library silences three optimiser warnings that way
# where they misfire on its own inlined string copies; with the pragmas lost
# they stop the build. The targets reading a precompiled header go without
# those three (AddressSanitizer still stops every real overrun in the tests).
set(KELVO_PCH_WARNINGS "")
if(KELVO_USE_PCH AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(KELVO_PCH_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# kelvo_pch_owner(kind HEADERS ...): the owner target of one kind (kelvo_pch_<kind>).
# The caller gives it the flags of its kind before any target reuses it.
function(kelvo_pch_owner kind)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set(owner kelvo_pch_${kind})
  set(anchor ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${anchor}
    CONTENT "// Compiles the precompiled header that the ${kind} targets share.\n")
  add_library(${owner} OBJECT ${anchor})
  kelvo_target_defaults(${owner})
  target_compile_options(${owner} PRIVATE ${KELVO_PCH_WARNINGS})
  target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
endfunction()

# kelvo_reuse_pch(target kind): target compiles with kind's precompiled header.
function(kelvo_reuse_pch target kind)
  if(KELVO_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM kelvo_pch_${kind})
    target_compile_options(${target} PRIVATE ${KELVO_PCH_WARNINGS})
  endif()
endfunction()
