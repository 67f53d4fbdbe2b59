# kestrona_add_fuzzer(NAME SOURCES... LIBS...): a libFuzzer target named fuzz_NAME whose seed
# corpus is the folder corpus/ beside it.
function(kestrona_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
