# cmake -DLINKS=<file> -P CheckLibraryGraph.cmake
#
# Fails when a library reaches itself through the links in LINKS (lines of "<library> <linked
# library>"), that is when some library links one that links it back, directly or further
# down; names every such library and the links between them.

cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/LinkReach.cmake)
vt_read_links("${LINKS}")
set(lines ${link_lines})
set(nodes ${link_nodes})
vt_grow_reach(${nodes})

set(cyclic "")
foreach(node ${nodes})
  if(node IN_LIST "reach_${node}")
    list(APPEND cyclic ${node})
  endif()
endforeach()

if(cyclic)
  set(report "")
  foreach(line ${lines})
    string(REPLACE " " ";" pair "${line}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(from IN_LIST cyclic AND to IN_LIST cyclic AND from IN_LIST "reach_${to}")
      string(APPEND report "  ${from} -> ${to}\n")
    endif()
  endforeach()
  string(REPLACE ";" ", " names "${cyclic}")
  message(FATAL_ERROR "These libraries link one that links them back: ${names}\n${report}")
endif()

list(LENGTH nodes count)
list(LENGTH lines links)
message(STATUS "${count} libraries, ${links} links, all one way")
