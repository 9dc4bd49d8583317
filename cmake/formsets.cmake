# Formsets, compiled from their descriptions (docs/formsets.md).

# add_formsets(<library> <description>...): for <folder>/<name>.formset, code includes "<folder>/<name>_formset.h".
function(add_formsets library)
  file(GLOB compiler CONFIGURE_DEPENDS ${TOOLS}/formset/*.py)
  set(sources "")
  foreach(description ${ARGN})
    cmake_path(RELATIVE_PATH description BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    cmake_path(REMOVE_EXTENSION relative)
    set(out ${GENERATED}/${relative})
    add_custom_command(OUTPUT ${out}_formset.cpp ${out}_formset.h ${out}.hii ${out}.json ${out}.setupdata
      COMMAND ${PYTHON} ${TOOLS}/compile_formset.py ${description} --output ${GENERATED}
        $<$<BOOL:${REQUIRE_TRANSLATIONS}>:--require-complete>
      DEPENDS ${compiler} ${TOOLS}/compile_formset.py ${TOOLS}/hii.py
      DEPFILE ${out}_formset.d
      COMMENT "Compiling ${relative}.formset" COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND sources ${out}_formset.cpp)
  endforeach()
  add_source_library(${library} "${sources}" uefi)
endfunction()
