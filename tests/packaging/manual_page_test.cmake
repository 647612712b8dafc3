# Every option and every script step that `pennora-shot --help` lists has an
# entry of its own in the manual page: the first word of each indented line of
# the help, and a step that the help names in passing as "(word: ...)".
#   cmake -DSHOT=pennora-shot -DPAGE=docs/man/pennora-shot.1 -P manual_page_test.cmake
execute_process(COMMAND ${SHOT} --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pennora-shot --help failed (${result})")
endif()
file(READ ${PAGE} page)

string(REGEX MATCHALL "\n  [^ \n]+" leading "${help}")
string(FIND "${help}" "\nScript steps" steps_start)
string(SUBSTRING "${help}" ${steps_start} -1 steps)
string(REGEX MATCHALL "\\([a-z]+:" in_passing "${steps}")
set(words)
foreach(match IN LISTS leading in_passing)
  string(REGEX REPLACE "^[\n (]+|[,:]$" "" word "${match}")
  list(APPEND words ${word})
endforeach()
list(REMOVE_DUPLICATES words)
list(LENGTH words count)
if(count LESS 10)
  message(FATAL_ERROR "found only ${words} in the help:\n${help}")
endif()

# An entry starts with .TP; the line after it is the entry's tag, where the page
# writes a hyphen as \-. A word has an entry when it stands in a tag as a word of
# its own: ".BI \-o \" file\"", ".BR \-h \", \" \-\-help", ".B minimise".
string(REGEX MATCHALL "\n\\.TP\n[^\n]*" tags "${page}")
set(missing)
foreach(word IN LISTS words)
  string(REPLACE "-" "\\-" written "${word}")
  set(found FALSE)
  foreach(tag IN LISTS tags)
    string(FIND "${tag} " " ${written} " at)
    if(at GREATER -1)
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    list(APPEND missing ${word})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the manual page has no entry for: ${missing}")
endif()
message(STATUS "the manual page has an entry for each of: ${words}")
