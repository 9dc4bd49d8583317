# How everything that may end up in a firmware image is compiled: our code and the dependencies alike.
set(FIRMWARE_CODE_FLAGS
  -fPIE
  -mno-red-zone # Firmware interrupts arrive on the stack of the code they interrupt.
  -fno-stack-protector
  -U_FORTIFY_SOURCE
  -fvisibility=hidden
  -ffunction-sections
  -fdata-sections
  -fno-omit-frame-pointer # A fatal error walks the frame pointers.
  -fno-exceptions
  $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)

# Skia's headers must see the settings that the library was built with.
set(SKIA_SETTINGS
  SK_RELEASE
  SK_R32_SHIFT=16 # The pixel order of Graphics Output.
  SK_DISABLE_TRACING
  SK_DISABLE_LEGACY_INIT_DECODERS
  SK_DISABLE_LEGACY_IMAGE_READBUFFER
  SK_DISABLE_LEGACY_PNG_WRITEBUFFER
  SK_DISABLE_EFFECT_DESERIALIZATION)
