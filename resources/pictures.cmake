# The interface's pictures: the Picture names, and the image file that the board's image-file protocol serves.
set(folder ${CMAKE_CURRENT_SOURCE_DIR}/pictures)
set(out ${GENERATED}/resources/pictures)
file(GLOB_RECURSE pictures CONFIGURE_DEPENDS ${folder}/*.svg)

# The list is an input so that a renamed or removed picture is noticed too.
file(CONFIGURE OUTPUT ${out}/sources.txt CONTENT "${pictures}")
add_custom_command(OUTPUT ${out}/pictures.h
  COMMAND ${PYTHON} ${TOOLS}/compile_pictures.py header ${folder} ${out}/pictures.h
  DEPENDS ${out}/sources.txt ${TOOLS}/compile_pictures.py
  COMMENT "Naming the pictures")
target_sources(resources PRIVATE ${out}/pictures.h)

add_custom_command(OUTPUT ${out}/pictures.bin
  COMMAND ${PYTHON} ${TOOLS}/compile_pictures.py archive ${folder} ${out}/pictures.bin
  DEPENDS ${pictures} ${out}/sources.txt ${TOOLS}/compile_pictures.py
  COMMENT "Drawing the pictures")
add_custom_target(pictures DEPENDS ${out}/pictures.bin)
add_firmware_file(pictures GUID CC5840D2-D8EA-459E-BAF4-349AC710EBBE
  SECTIONS raw=${out}/pictures.bin DEPENDS pictures ${out}/pictures.bin)
