# The string table: the Str names, the package list for the driver's image, and the same bytes for the host tests.
file(GLOB tables CONFIGURE_DEPENDS strings/*.strings)
set(out ${GENERATED}/resources/strings)
add_custom_command(OUTPUT ${out}/strings.h ${out}/strings.hii ${out}/package_list.h ${out}/package_list.cpp
  COMMAND ${PYTHON} ${TOOLS}/compile_strings.py ${CMAKE_CURRENT_SOURCE_DIR}/strings ${out}
    $<$<BOOL:${REQUIRE_TRANSLATIONS}>:--require-complete>
  DEPENDS ${tables} ${TOOLS}/compile_strings.py ${TOOLS}/hii.py
  COMMENT "Compiling the strings" COMMAND_EXPAND_LISTS VERBATIM)
target_sources(resources PRIVATE ${out}/package_list.cpp)
