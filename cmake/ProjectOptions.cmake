# Warnings and build helpers shared by every target; set once here.

# ccache shortens the rebuilds that ./test.sh does on every run.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_library(pellwick_warnings INTERFACE)
add_library(pellwick::warnings ALIAS pellwick_warnings)
target_compile_options(pellwick_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(PELLWICK_WARNINGS_AS_ERRORS)
  target_compile_options(pellwick_warnings INTERFACE -Werror)
endif()

# pellwick_add_library(NAME SOURCES... DEPENDS targets...): one library per layer; its links must be
# ones that cmake/Layers.cmake allows.
function(pellwick_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  pellwick_check_layer_links(${name} ${ARG_DEPENDS})
  add_library(pellwick_${name} STATIC ${ARG_SOURCES})
  add_library(pellwick::${name} ALIAS pellwick_${name})
  target_include_directories(pellwick_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(pellwick_${name} PUBLIC ${ARG_DEPENDS} PRIVATE pellwick::warnings)
endfunction()
