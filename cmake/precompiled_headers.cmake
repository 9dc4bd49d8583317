# Parsing the standard library's headers, and GoogleTest's, is half of the time that a source takes to compile. They
# are precompiled beside the dependencies, not in the build folder, so that checkouts which share those also share
# their ccache results.

set(STANDARD_HEADERS algorithm array chrono cstring deque functional map memory optional span string string_view
  variant vector)

# use_precompiled_headers(<header>...) for the targets of this folder and those below it.
function(use_precompiled_headers)
  get_directory_property(options COMPILE_OPTIONS)
  get_directory_property(definitions COMPILE_DEFINITIONS)
  list(FILTER options EXCLUDE REGEX "^SHELL:-include-pch")
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")

  set(flags ${options})
  list(FILTER flags EXCLUDE REGEX "^-ffile-prefix-map")
  list(TRANSFORM flags REPLACE "^\\$<\\$<COMPILE_LANGUAGE:CXX>:(.*)>$" "\\1")
  list(TRANSFORM definitions PREPEND -D)
  list(TRANSFORM ARGN REPLACE ".+" "#include <\\0>\n" OUTPUT_VARIABLE lines)

  # A precompiled header is only good for the very packages that it was made from.
  execute_process(COMMAND dpkg-query --show clang-14 libstdc++-12-dev libc6-dev linux-libc-dev libgtest-dev
    OUTPUT_VARIABLE packages)
  string(MD5 key "${flags}${definitions}${lines}${packages}")
  set(header ${DEPENDENCIES}/precompiled/${key}.h)

  file(LOCK ${header}.lock GUARD FUNCTION)
  if(NOT EXISTS ${header}.pch)
    file(WRITE ${header} ${lines})
    file(REAL_PATH ${header} source)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=gnu++20 ${flags} ${definitions} -fpch-instantiate-templates
      -x c++-header ${source} -o ${source}.pch COMMAND_ERROR_IS_FATAL ANY)
  endif()
  add_compile_options("SHELL:-include-pch ${header}.pch")
endfunction()
