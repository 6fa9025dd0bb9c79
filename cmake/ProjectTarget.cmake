# Warnings for the project's own code only: GCC at -O3 raises false positives inside JUCE's
# headers, which are therefore included as system headers.
# GCC 12 at -O3 also warns (-Wrestrict) about a memcpy inside libstdc++'s own string appends
# that can never overlap (GCC bug 105329, mended in GCC 13): that one check is off there.
#
# VT_NO_AVX_FORMS builds the project's own code with only the forms for every processor
# (VURO_NO_AVX_FORMS, source/dsp/InstructionSets.h), to check them on a machine that has AVX;
# JUCE is built as usual, so such a build shares the cache with the usual one.
option(VT_NO_AVX_FORMS "Build the voices' loops in the forms for every processor only" OFF)
function(vt_project_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VT_NO_AVX_FORMS)
    target_compile_definitions(${target} PRIVATE VURO_NO_AVX_FORMS)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The library of one subsystem: every source in its folder, so that adding a file needs no
# change here. A folder with headers only still makes a (trivially small) static library so
# that every subsystem links the same way. A folder may hold a small library of its own
# besides: ONLY names the files (without extension) that make it, EXCEPT leaves them out of
# the folder's main library.
#
#   vt_add_library(<target> <folder> [ONLY <name>...] [EXCEPT <name>...])
function(vt_add_library target folder)
  cmake_parse_arguments(ARG "" "" "ONLY;EXCEPT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(ARG_ONLY)
    set(chosen)
    foreach(name ${ARG_ONLY})
      list(APPEND chosen ${folder}/${name}.h)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${name}.cpp)
        list(APPEND chosen ${folder}/${name}.cpp)
      endif()
    endforeach()
    set(sources ${chosen})
  endif()
  foreach(name ${ARG_EXCEPT})
    list(FILTER sources EXCLUDE REGEX "/${folder}/${name}\\.(h|cpp)$")
  endforeach()
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// keeps a header-only subsystem linkable\n")
  endif()
  add_library(${target} STATIC ${sources} ${stub})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/source)
  vt_project_target(${target})
  set_property(GLOBAL APPEND PROPERTY VT_LIBRARIES ${target})
endfunction()
