# Adds every direct subfolder that holds a CMakeLists.txt, in name order. Tests, benchmarks and
# fuzz targets keep one folder per area, so a new area joins the build without touching its parent.
# KESTRONA_SKIP_AREAS (a list of folder names) leaves areas out of a developer's build.
set(KESTRONA_SKIP_AREAS "" CACHE STRING "Folder names to leave out of the build (for local work)")
function(kestrona_add_all_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST KESTRONA_SKIP_AREAS)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
