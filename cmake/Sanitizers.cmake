# -DVT_SANITIZE=address or -DVT_SANITIZE=thread instruments everything, JUCE included,
# so that races and bad accesses inside callbacks are seen too.
if(VT_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VT_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VT_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VT_SANITIZE must be address, thread or empty")
endif()
