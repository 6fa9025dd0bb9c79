# -DVT_SANITIZE=address or -DVT_SANITIZE=thread instruments everything, JUCE included,
# so that races and bad accesses inside callbacks are seen too. -DVT_SANITIZE=fuzz (with clang)
# adds libFuzzer's coverage to the address and undefined-behaviour checks, for the fuzz targets
# of tests/fuzz; undefined behaviour stops the run there, so that the fuzzer reports it.
if(VT_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VT_SANITIZE STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VT_SANITIZE=fuzz needs clang (scripts/fuzz.sh sets it)")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
elseif(VT_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VT_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VT_SANITIZE must be address, thread, fuzz or empty")
endif()
