# Every message key the code looks up (showError, showInformation, ask, text, textOr with a
# literal key) has an English text in the built-in table, so an imported language can
# translate it and a table that lacks it still shows the program's own English.
# Usage: cmake -DSOURCE_DIR=<src> -DTABLE=<translations.tsv> -P check_message_keys.cmake
# The table's lines are "number<TAB>key<TAB>texts..."; "//" lines are comments.
file(STRINGS "${TABLE}" table_lines)
set(known "")
foreach(line IN LISTS table_lines)
  string(FIND "${line}" "\t" tab)
  if(tab GREATER -1)
    math(EXPR from "${tab} + 1")
    string(SUBSTRING "${line}" ${from} -1 rest)
    string(FIND "${rest}" "\t" tab2)
    if(tab2 GREATER 0)
      string(SUBSTRING "${rest}" 0 ${tab2} key)
      list(APPEND known "${key}")
    endif()
  endif()
endforeach()

# Messages are shown by the editing session and the window; the file writers have a
# text() of their own that writes JSON members.
file(GLOB_RECURSE sources "${SOURCE_DIR}/editor/*.cpp" "${SOURCE_DIR}/app/*.cpp")
set(missing "")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  string(REGEX MATCHALL
    "(showError|showInformation|ask|text|textOr)\\([ \t\r\n]*\"[A-Za-z0-9_#?{}=-]+\"[ \t\r\n]*,"
    calls "${text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE ".*\\([ \t\r\n]*\"([^\"]+)\".*" "\\1" key "${call}")
    list(FIND known "${key}" at)
    if(at EQUAL -1)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${source}")
      list(APPEND missing "${key} (${rel})")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES missing)
list(LENGTH missing count)
if(count GREATER 0)
  string(REPLACE ";" "\n  " listing "${missing}")
  message(FATAL_ERROR "Message keys without an English text in the table:\n  ${listing}")
endif()
list(LENGTH known table_size)
message(STATUS "Every message key is in the table (${table_size} keys).")
