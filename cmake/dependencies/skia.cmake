# Skia's processor backend with the PNG and BMP decoders and fonts from memory.
set(skia ${SOURCES}/skia)
file(STRINGS ${skia}/CMakeLists.txt files REGEX "^    src/.*\\.cpp$")
list(TRANSFORM files STRIP)
list(FILTER files EXCLUDE REGEX "/(gpu|pdf)/|Jpeg|_(skx|lasx)\\.cpp|(GLSL|SPIRV|Metal|WGSL|HLSL|PipelineStage)")

add_dependency(skia skia ${files}
  modules/skcms/skcms.cc modules/skcms/src/skcms_TransformBaseline.cc
  src/codec/SkBmp*.cpp src/codec/SkMaskSwizzler.cpp src/effects/SkColorMatrix.cpp src/encode/Sk*Encoder_none.cpp
  src/ports/SkFontHost_FreeType*.cpp src/ports/SkFontMgr_custom.cpp src/ports/SkFontMgr_custom_empty.cpp
  src/ports/SkDebug_stdio.cpp src/ports/SkOSFile_posix.cpp src/ports/SkTypeface_proxy.cpp src/utils/SkParsePath.cpp)
target_include_directories(skia PRIVATE ${skia})
target_link_libraries(skia PRIVATE freetype png z)
target_compile_options(skia PRIVATE -ffp-contract=off)
target_compile_definitions(skia PRIVATE ${SKIA_SETTINGS} SKIA_IMPLEMENTATION=1 SK_GAMMA_APPLY_TO_A8
  SK_CODEC_DECODES_PNG SK_CODEC_DECODES_BMP SKCMS_DISABLE_HSW SKCMS_DISABLE_SKX
  thread_local=) # There is one thread, and no thread-local storage.

# Under the address sanitizer Skia's containers gain a member, which the library as built here does not have.
file(READ ${skia}/include/private/base/SkASAN.h header)
string(REPLACE "#define SK_SANITIZE_ADDRESS" "//" header "${header}")
file(CONFIGURE OUTPUT ${HEADERS}/include/private/base/SkASAN.h CONTENT "${header}" @ONLY)
