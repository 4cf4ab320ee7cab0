# lumenfold_add_subdirs(): adds every direct subfolder that has a CMakeLists.txt,
# so each part of the project keeps its own build file.
function(lumenfold_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()
