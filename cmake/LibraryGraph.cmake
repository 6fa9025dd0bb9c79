# Writes the links between the project's own libraries, one "<library> <linked library>" per
# line, into library-links.txt in the build folder, for the test that holds the graph one-way
# (cmake/CheckLibraryGraph.cmake), and each library's folder under source/, one
# "<library> <folder>" per line, into library-folders.txt, for the test that holds every
# #include to the links (cmake/CheckIncludes.cmake). Included last, once every library and
# link is declared.

get_property(vt_libraries GLOBAL PROPERTY VT_LIBRARIES)
set(vt_links "")
foreach(library ${vt_libraries})
  set(seen "")
  get_target_property(direct ${library} LINK_LIBRARIES)
  get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
  foreach(linked ${direct} ${interface})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" linked "${linked}")
    if(linked IN_LIST vt_libraries AND NOT linked IN_LIST seen)
      list(APPEND seen ${linked})
      string(APPEND vt_links "${library} ${linked}\n")
    endif()
  endforeach()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/library-links.txt "${vt_links}")

set(vt_folders "")
foreach(library ${vt_libraries})
  get_property(folder GLOBAL PROPERTY VT_FOLDER_${library})
  if(folder)
    string(APPEND vt_folders "${library} ${folder}\n")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/library-folders.txt "${vt_folders}")
