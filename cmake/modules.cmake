# Firmware modules and the other files of the firmware volume. On the host these functions do nothing.

# Builds <folder>/<name>.efi and, beside it, the ELF file with the symbols.
function(add_efi_image name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg APPLICATION HII "SOURCES;LIBRARIES")
  set(target ${name}_elf)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/runtime/entry.cpp ${arg_SOURCES})
  target_compile_definitions(${target} PRIVATE IMAGE_NAME="${name}")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}.elf RUNTIME_OUTPUT_DIRECTORY ${folder}
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/image.ld)
  target_link_libraries(${target} PRIVATE runtime ${arg_LIBRARIES})
  target_link_options(${target} PRIVATE -nostdlib -static-pie -Wl,--icf=safe,--build-id=none,-z,norelro
    -Wl,-T,${CMAKE_SOURCE_DIR}/runtime/image.ld)
  add_custom_command(OUTPUT ${folder}/${name}.efi
    COMMAND ${PYTHON} ${TOOLS}/elf_to_pe.py $<TARGET_FILE:${target}> ${folder}/${name}.efi
      $<$<BOOL:${arg_APPLICATION}>:--application> $<$<BOOL:${arg_HII}>:--hii=${arg_HII}>
    DEPENDS ${target} ${arg_HII} ${TOOLS}/elf_to_pe.py
    COMMENT "Converting ${name}.efi" COMMAND_EXPAND_LISTS VERBATIM)
endfunction()

# add_firmware_file(<name> [GUID <guid>] [FOLDER <folder>] SECTIONS <section>... DEPENDS <input>...)
# tools/firmware_file.py describes the sections. A file with a FOLDER stays out of the shipped image.
function(add_firmware_file name)
  if(NOT FIRMWARE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GUID;FOLDER" "SECTIONS;DEPENDS")
  if(arg_FOLDER)
    set(file ${arg_FOLDER}/${name}.ffs)
  else()
    set(file ${CMAKE_BINARY_DIR}/modules/${name}.ffs)
    set_property(GLOBAL APPEND PROPERTY SHIPPED_FILES ${file})
    set_property(GLOBAL APPEND PROPERTY SHIPPED_TARGETS ${name}_file)
  endif()
  add_custom_command(OUTPUT ${file}
    COMMAND ${PYTHON} ${TOOLS}/firmware_file.py ${file} $<$<BOOL:${arg_GUID}>:--guid=${arg_GUID}> ${arg_SECTIONS}
    DEPENDS ${arg_DEPENDS} ${TOOLS}/firmware_file.py ${TOOLS}/firmware_volume.py
    COMMENT "Wrapping ${name}.ffs" COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_file DEPENDS ${file})
endfunction()

# add_board_module(<name> [OPTIONAL] [GUID <guid>] [NEEDS <protocol guid>...] [HII <package list>] [SOURCES ...]
#                  [LIBRARIES ...])
# Makes a driver of the sources in the calling folder. Without NEEDS it starts once the architectural protocols exist.
# An OPTIONAL one is built as options/<name>.ffs, for the launcher to add on request.
function(add_board_module name)
  if(NOT FIRMWARE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg OPTIONAL "GUID;HII" "NEEDS;SOURCES;LIBRARIES")
  glob_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  set(folder ${CMAKE_BINARY_DIR}/modules)
  add_efi_image(${name} ${folder} HII "${arg_HII}" SOURCES ${sources} ${arg_SOURCES} LIBRARIES board ${arg_LIBRARIES})
  list(TRANSFORM arg_NEEDS PREPEND needs=)
  if(arg_OPTIONAL)
    set(destination FOLDER ${CMAKE_BINARY_DIR}/options)
    set_property(GLOBAL APPEND PROPERTY OPTIONAL_TARGETS ${name}_file)
  endif()
  add_firmware_file(${name} GUID "${arg_GUID}" ${destination} SECTIONS ${arg_NEEDS} driver=${folder}/${name}.efi
    DEPENDS ${folder}/${name}.efi)
endfunction()

# add_bitmap_file(<name> <guid> <picture.svg>): a picture for the power-on screen, as a BMP in a file of its own.
function(add_bitmap_file name guid svg)
  cmake_path(ABSOLUTE_PATH svg)
  set(bitmap ${GENERATED}/bitmaps/${name}.bmp)
  add_custom_command(OUTPUT ${bitmap}
    COMMAND ${PYTHON} ${TOOLS}/compile_pictures.py bitmap ${svg} ${bitmap}
    DEPENDS ${svg} ${TOOLS}/compile_pictures.py
    COMMENT "Drawing ${name}.bmp")
  add_firmware_file(${name} GUID ${guid} SECTIONS raw=${bitmap} DEPENDS ${bitmap})
endfunction()
