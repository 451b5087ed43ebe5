# QM_SANITIZE=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# QM_SANITIZE=thread with ThreadSanitizer. The two cannot be combined.
set(QM_SANITIZE "" CACHE STRING "Sanitizers to build with: address, thread or empty")
set_property(CACHE QM_SANITIZE PROPERTY STRINGS "" address thread)

# Sanitizer reports need line tables only (-g1), which compile faster than full
# debugging information.
if(QM_SANITIZE)
  add_compile_options(-g1)
endif()
# QM_ADDRESS_SANITIZER and QM_THREAD_SANITIZER tell the sources which one runs,
# whichever compiler builds them.
if(QM_SANITIZE STREQUAL "address")
  # -O1 keeps every check; the tests take a sixth less CPU than unoptimised
  # code. (The ThreadSanitizer tree's took more at -O1, measured: it stays
  # unoptimised.)
  add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_definitions(QM_ADDRESS_SANITIZER)
  add_link_options(-fsanitize=address,undefined)
  # Both sanitizers keep data for every check and every global (a million
  # pointers in a test program), which a position-independent program
  # relocates page by page at each start. Programs at a fixed address have
  # them resolved by the linker. Libraries stay position-independent.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
elseif(QM_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_compile_definitions(QM_THREAD_SANITIZER)
  add_link_options(-fsanitize=thread)
elseif(NOT QM_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QM_SANITIZE must be address, thread or empty, not '${QM_SANITIZE}'")
endif()
