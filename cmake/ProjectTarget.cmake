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
# change here. One folder holds one library, and one library one folder: the include check
# (label graph) tells a file's library by its folder. A folder with headers only still makes a
# (trivially small) static library so that every subsystem links the same way.
#
#   vt_add_library(<target> <folder>)
function(vt_add_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// keeps a header-only subsystem linkable\n")
  endif()
  add_library(${target} STATIC ${sources} ${stub})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/source)
  vt_project_target(${target})
  set_property(GLOBAL APPEND PROPERTY VT_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY VT_FOLDER_${target} ${folder})
endfunction()
