# The setup driver and the two flash files.
set(BASE_FIRMWARE /usr/share/OVMF)

set(setup_data ${GENERATED}/board/settings/board.setupdata)
add_efi_image(setup ${CMAKE_BINARY_DIR} LIBRARIES driver HII ${GENERATED}/resources/strings/strings.hii)
add_firmware_file(setup
  SECTIONS driver=${CMAKE_BINARY_DIR}/setup.efi freeform=FE612B72-203C-47B1-8560-A66D946EB371:${setup_data}
  DEPENDS ${CMAKE_BINARY_DIR}/setup.efi board_formset ${setup_data})

# The files are dispatched in this order, so the setup finds the board's protocols in place.
get_property(files GLOBAL PROPERTY SHIPPED_FILES)
get_property(targets GLOBAL PROPERTY SHIPPED_TARGETS)
add_custom_command(OUTPUT code.fd
  COMMAND ${PYTHON} ${TOOLS}/flash_image.py ${BASE_FIRMWARE}/OVMF_CODE_4M.fd code.fd ${files}
  DEPENDS ${targets} ${files} ${BASE_FIRMWARE}/OVMF_CODE_4M.fd ${TOOLS}/flash_image.py ${TOOLS}/firmware_volume.py
  COMMENT "Packing code.fd")

# The factory state is an empty store: every module writes its own defaults at the first start.
add_custom_command(OUTPUT vars.fd
  COMMAND ${CMAKE_COMMAND} -E copy ${BASE_FIRMWARE}/OVMF_VARS_4M.fd vars.fd
  DEPENDS ${BASE_FIRMWARE}/OVMF_VARS_4M.fd)

# The same firmware with the next version number, signed: something to try the flash tool with.
add_custom_command(OUTPUT update.CAP
  COMMAND ${PYTHON} ${TOOLS}/make_capsule.py update.CAP --code code.fd --key ${UPDATE_SIGNING_KEY}
  DEPENDS code.fd ${TOOLS}/make_capsule.py
  COMMENT "Signing update.CAP")
add_custom_target(update DEPENDS update.CAP)
add_dependencies(update image)
add_dependencies(guest update)

get_property(options GLOBAL PROPERTY OPTIONAL_TARGETS)
add_custom_target(image ALL DEPENDS code.fd vars.fd)
add_dependencies(image ${options})
