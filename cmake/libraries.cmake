# The libraries that `make dependencies` has built, as targets to link.

function(import_library target)
  list(TRANSFORM ARGN REPLACE ".+" "${DEPENDENCIES}/lib/lib\\0.a")
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${ARGN})
  target_include_directories(${target} SYSTEM INTERFACE ${DEPENDENCIES}/include)
endfunction()

import_library(zlib z)
import_library(lzma lzma)
import_library(bearssl bearssl)
import_library(musl musl)
import_library(skia skia freetype png z)
target_include_directories(skia SYSTEM INTERFACE ${DEPENDENCIES}/src/skia)
target_compile_definitions(skia INTERFACE ${SKIA_SETTINGS})
