# Joins files into one, byte for byte and in the order given, at build time:
#   cmake -DOUTPUT=FILE "-DPARTS=A|B|C" -P JoinFiles.cmake
# The parts are separated by "|", since a CMake list's ";" does not survive a custom command.
string(REPLACE "|" ";" parts "${PARTS}")
set(joined "")
foreach(part IN LISTS parts)
  file(READ "${part}" content)
  string(APPEND joined "${content}")
endforeach()
# Written only when it changed, so that what depends on it is not rebuilt for nothing.
file(WRITE "${OUTPUT}.new" "${joined}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
