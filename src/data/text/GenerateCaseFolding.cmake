# Writes Unicode's simple case folding, the mappings of status C (common) and
# S (simple) of CaseFolding.txt, as C++ initialisers, one "{0x0041, 0x0061},"
# a line, headed by the name of the file's version:
#   cmake -DSOURCE=/usr/share/unicode/CaseFolding.txt -DOUTPUT=CaseFoldingTable.inc -P GenerateCaseFolding.cmake
# The full foldings (F, one character to several) and the Turkic ones (T) are
# left out: a fold is one character for one character.
file(READ "${SOURCE}" content)
string(REGEX MATCH "^# ([^\n]*)" version "${content}")
set(version "${CMAKE_MATCH_1}")
# A list in CMake is split at ";", the file's own field separator.
string(REPLACE ";" "," content "${content}")
string(REGEX MATCHALL "\n[0-9A-F]+, [CS], [0-9A-F]+," entries "${content}")
list(LENGTH entries count)
if(count LESS 1000)
  message(FATAL_ERROR "${SOURCE} holds ${count} simple case foldings: it is not Unicode's CaseFolding.txt")
endif()
set(out "// ${count} simple case foldings of ${version}, written by GenerateCaseFolding.cmake.\n")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "\n([0-9A-F]+), [CS], ([0-9A-F]+)," "{0x\\1, 0x\\2}," entry "${entry}")
  string(APPEND out "${entry}\n")
endforeach()
file(WRITE "${OUTPUT}" "${out}")
