# Compiler and linker settings for our own code.
include(${CMAKE_CURRENT_LIST_DIR}/code_generation.cmake)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_EXTENSIONS ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <OBJECTS>") # Thin archives: no object is copied.

# Debian's own Python, which sees Debian's packages.
set(PYTHON ${CMAKE_COMMAND} -E env PYTHONPATH=${CMAKE_SOURCE_DIR} /usr/bin/python3)
set(TOOLS ${CMAKE_SOURCE_DIR}/tools)
set(GENERATED ${CMAKE_BINARY_DIR}/generated)

find_program(CCACHE ccache)
if(CCACHE)
  # With relative paths, several checkouts share their results.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
    CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
endif()

include_directories(${CMAKE_SOURCE_DIR} ${GENERATED})
add_compile_options(${FIRMWARE_CODE_FLAGS} -fdebug-compilation-dir=. -ffile-prefix-map=${CMAKE_SOURCE_DIR}=../..
  -Wall -Wextra -Werror -Wimplicit-fallthrough -Wno-missing-field-initializers)
add_link_options(-fuse-ld=lld-14 -Wl,--gc-sections)

if(FIRMWARE)
  # The flash is small, and the time goes to Skia's pixel loops, not to our code.
  add_compile_options(-Os -gline-tables-only -fno-asynchronous-unwind-tables)
  add_compile_definitions(NDEBUG)
else()
  set(SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(-O0 -gline-tables-only -gdwarf-4 ${SANITIZERS} -fsanitize-address-globals-dead-stripping)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(${SANITIZERS})
  if(FUZZING)
    # Coverage guides the fuzzers through every library that a harness links, and they must run fast.
    add_compile_options(-O1 -fsanitize=fuzzer-no-link)
  endif()
endif()
