# The folders of src/ are layers, each building one library that may use only its own
# folder and the folders below it. Every library gets an include directory of its own
# that holds links to exactly those folders, so an include of a higher folder's header
# is not found and fails the build at the line that wrote it.
#
#   sorvik_layer(<target> <folder>... [FILES <folder/file.h>...])
#
# FILES lets a library see single headers of a folder it does not otherwise see (the
# canvas over QPainter lives in app/ but is shared with the command-line tool).
function(sorvik_layer target)
  cmake_parse_arguments(L "" "" "FILES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(folder IN LISTS L_UNPARSED_ARGUMENTS)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
  endforeach()
  foreach(header IN LISTS L_FILES)
    get_filename_component(sub ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir}/${sub})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${header} ${dir}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${dir})
endfunction()

# The layers from the bottom up; a library sees its own entry and every one before it.
set(SORVIK_LAYERS infra model document stitching files output library generators editor)
function(sorvik_layer_below target folder)
  set(seen)
  foreach(f IN LISTS SORVIK_LAYERS)
    list(APPEND seen ${f})
    if(f STREQUAL folder)
      break()
    endif()
  endforeach()
  sorvik_layer(${target} ${seen} ${ARGN})
endfunction()
