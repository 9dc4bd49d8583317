# Two cuts of one font: the alphabets, embedded in the driver, and a firmware file that covers all nine languages.
set(font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(out ${GENERATED}/resources/fonts)

function(add_font_subset output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${PYTHON} ${TOOLS}/subset_font.py ${font} ${output} ${ARGN}
    DEPENDS ${TOOLS}/subset_font.py ${font} ${ARGN}
    COMMENT "Subsetting the font")
endfunction()

add_font_subset(${out}/embedded.ttf)
add_library(embedded_font STATIC embedded_font.cpp)
set_source_files_properties(embedded_font.cpp PROPERTIES OBJECT_DEPENDS ${out}/embedded.ttf)

file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/board/*)
list(FILTER texts EXCLUDE REGEX "\\.(cpp|h|svg|png|bmp|der|bin|pyc)$|CMakeLists")
file(GLOB tables CONFIGURE_DEPENDS strings/*.strings)
add_font_subset(${out}/interface.ttf ${tables} ${texts})
add_custom_target(interface_font DEPENDS ${out}/interface.ttf)
add_firmware_file(interface_font GUID 10131007-9EDD-469F-A07A-6D875C1FF85F
  SECTIONS raw=${out}/interface.ttf DEPENDS interface_font ${out}/interface.ttf)
