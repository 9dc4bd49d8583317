# A room is a folder whose sources, at any depth, make one library. There are no source lists to edit.

function(glob_sources variable folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# add_source_library(<name> <sources> <library>...), which accepts a folder that holds only headers.
function(add_source_library name sources)
  file(CONFIGURE OUTPUT ${GENERATED}/empty.cpp CONTENT "")
  if(NOT sources)
    set(sources ${GENERATED}/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# add_room(<folder> <library below it>...)
function(add_room room)
  glob_sources(sources ${CMAKE_SOURCE_DIR}/${room})
  # The table records are shared by the engine and the forms, so they go with the lower of the two.
  if(room STREQUAL engine)
    glob_sources(tables ${CMAKE_SOURCE_DIR}/forms/tables)
    list(APPEND sources ${tables})
  elseif(room STREQUAL forms)
    list(FILTER sources EXCLUDE REGEX "/forms/tables/")
  endif()
  add_source_library(${room} "${sources}" ${ARGN})
endfunction()
