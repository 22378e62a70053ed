# A static library of the given sources with src/ as its include root; used by
# the main project and by the fuzz project, which builds the data core again
# under the sanitizers.
function(plevo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "plevo_library(${name}): no sources")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
