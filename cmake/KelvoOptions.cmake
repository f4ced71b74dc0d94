# Shared compile settings for every Kelvo target.
option(KELVO_WERROR "Treat compiler warnings as errors" ON)

# The fastest linker at hand: lld links a test program about five times faster
# than the system's, gold about twice.
include(CheckLinkerFlag)
foreach(ld lld gold)
  check_linker_flag(CXX -fuse-ld=${ld} KELVO_HAVE_LD_${ld})
  if(KELVO_HAVE_LD_${ld})
    add_link_options(-fuse-ld=${ld})
    break()
  endif()
endforeach()

function(kelvo_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wno-missing-field-initializers>)
  if(KELVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KELVO_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz binaries add the driver.
    # clang 14 cannot emit the "function" check inside instrumented coroutines.
    target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  elseif(KELVO_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/KelvoPch.cmake)
if(KELVO_USE_PCH)
  # Libraries, programs, benchmarks and fuzz drivers: one set of flags.
  kelvo_pch_owner(lib HEADERS ${KELVO_PCH_HEADERS})
endif()

# The sources of a library compile as a few large units instead of one file
# each: the shared headers and the templates they instantiate are compiled
# once per group, which takes about half the compile time of the libraries.
# Names at file scope (anonymous namespaces and statics included) must differ
# across a library's files. KELVO_UNITY=OFF compiles every file on its own
# (the incremental build of one file is quicker that way).
option(KELVO_UNITY "Compile each library's sources in groups" ON)
# Sources per group (0: the whole library). Eight keeps an edit to one file
# from recompiling its whole library; whole libraries would save another tenth
# of the libraries' compile time.
if(NOT DEFINED KELVO_UNITY_BATCH)
  set(KELVO_UNITY_BATCH 8)
endif()

# kelvo_library(name SOURCES ... DEPS ... [PIC] [SEPARATE] [APART ...]): one static library of
# the tree.
# PIC: position-independent code (the library goes into a loadable module).
# SEPARATE: the sources compile one by one, never grouped.
# APART: sources (of SOURCES) that compile on their own beside the group, for files that
# share file-scope names with others of the library.
function(kelvo_library name)
  cmake_parse_arguments(ARG "PIC;SEPARATE" "" "SOURCES;DEPS;PRIVATE_DEPS;APART" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  kelvo_target_defaults(${name})
  list(LENGTH ARG_SOURCES count)
  set(grouped OFF)
  if(KELVO_UNITY AND count GREATER 1 AND NOT ARG_SEPARATE)
    set(grouped ON)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELVO_UNITY_BATCH})
    set_source_files_properties(${ARG_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    # A type of a file's anonymous namespace is that file's own, grouped or
    # not: GCC's warning for such types in included files is meant for headers.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(ARG_PIC)
    # Code built another way needs a header of its own; one such library
    # (grouped, its few units do not repay building one).
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(KELVO_USE_PCH AND NOT grouped)
      target_precompile_headers(${name} PRIVATE ${KELVO_PCH_HEADERS})
      target_compile_options(${name} PRIVATE ${KELVO_PCH_WARNINGS})
    endif()
  else()
    kelvo_reuse_pch(${name} lib)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()
