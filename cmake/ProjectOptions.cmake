# Warnings and build helpers shared by every target; set once here.

# ccache shortens the rebuilds that ./test.sh does on every run.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_library(pellwick_warnings INTERFACE)
add_library(pellwick::warnings ALIAS pellwick_warnings)
target_compile_options(pellwick_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                    -Wsign-conversion -Wold-style-cast)
if(PELLWICK_WARNINGS_AS_ERRORS)
  target_compile_options(pellwick_warnings INTERFACE -Werror)
endif()

# Sanitizer builds, each in a build folder of its own: "address,undefined" or "thread".
set(PELLWICK_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread (empty: none)")
set_property(CACHE PELLWICK_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")
if(PELLWICK_SANITIZE)
  if(NOT PELLWICK_SANITIZE MATCHES "^(address,undefined|thread)$")
    message(FATAL_ERROR "PELLWICK_SANITIZE must be address,undefined or thread, not ${PELLWICK_SANITIZE}")
  endif()
  # Everything built here, tests included, so a report points into our own code; stop at the first one.
  add_compile_options(-fsanitize=${PELLWICK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # GCC's flow analysis sees the instrumented code and warns of "maybe uninitialized" values in the standard
  # library (std::regex, std::function) that the plain build does not; the sanitizers check real reads.
  add_compile_options(-Wno-maybe-uninitialized)
  add_link_options(-fsanitize=${PELLWICK_SANITIZE})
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
