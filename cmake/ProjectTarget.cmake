# Warnings for the project's own code only: GCC at -O3 raises false positives inside JUCE's
# headers, which are therefore included as system headers.
function(vt_project_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The library of one subsystem: every source in its folder, so that adding a file needs no
# change here. A folder with headers only still makes a (trivially small) static library so
# that every subsystem links the same way.
function(vt_add_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// keeps a header-only subsystem linkable\n")
  endif()
  add_library(${target} STATIC ${sources} ${stub})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/source)
  vt_project_target(${target})
endfunction()
