# cmake -DLINKS=<file> -DFOLDERS=<file> -DROOT=<folder> [-DSEALED=<library>;...] -P CheckIncludes.cmake
#
# Holds every #include "..." of the project's libraries to their links, so that the one-way
# graph is true of the code and not only of the link lines:
# - a file includes headers of its own library or of one its library reaches through its links
#   (LINKS: lines of "<library> <linked library>"); a lower library's file that includes a
#   higher library's header climbs, and fails;
# - the headers of a SEALED library (the two engines) are included only where that library is
#   linked directly: the interface sees the engines through the processor's own header.
# FOLDERS gives each library's folder under ROOT ("<library> <folder>"); a header belongs to
# the library whose folder its path starts with. Names every file and include that breaks a
# rule.

cmake_minimum_required(VERSION 3.22)

get_filename_component(ROOT "${ROOT}" ABSOLUTE)

file(STRINGS "${FOLDERS}" folder_lines)
set(libraries "")
foreach(line ${folder_lines})
  string(REPLACE " " ";" pair "${line}")
  list(GET pair 0 library)
  list(GET pair 1 folder)
  list(APPEND libraries ${library})
  set("folder_${library}" ${folder})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/LinkReach.cmake)
vt_read_links("${LINKS}")
vt_grow_reach(${libraries})

# The library a header path belongs to: the longest library folder it starts with.
function(owner_of path result)
  set(best "")
  set(best_length 0)
  foreach(library ${libraries})
    set(folder "${folder_${library}}/")
    string(LENGTH "${folder}" length)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${library})
      set(best_length ${length})
    endif()
  endforeach()
  set(${result} "${best}" PARENT_SCOPE)
endfunction()

set(report "")
foreach(library ${libraries})
  file(GLOB_RECURSE files "${ROOT}/${folder_${library}}/*.h" "${ROOT}/${folder_${library}}/*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    owner_of("${shown}" home)
    if(NOT home STREQUAL library)
      continue()   # a file of a library in a folder below this one
    endif()
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(include ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${include}")
      owner_of("${header}" owner)
      if(owner STREQUAL "" OR owner STREQUAL library)
        continue()
      endif()
      if(NOT owner IN_LIST "reach_${library}")
        string(APPEND report "  ${shown} includes ${header}: ${library} does not link ${owner}\n")
      elseif(owner IN_LIST SEALED AND NOT owner IN_LIST "out_${library}")
        string(APPEND report "  ${shown} includes ${header}: ${owner} is reached only through the libraries ${library} links\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(report)
  message(FATAL_ERROR "These includes break the one-way layout:\n${report}")
endif()
