# Makes OUT with the command given after "--", or copies it from CACHE when a
# file was made there before from the same RECIPE (the tools' versions and
# what the command does, without paths) and inputs of the same content. A
# fresh clone or build tree then renders none of the pictures again.
#   cmake -DOUT=... -DCACHE=... -DRECIPE=... -DINPUTS=a|b -P cached.cmake -- <command...>
set(key "${RECIPE}")
string(REPLACE "|" ";" inputs "${INPUTS}")
foreach(input IN LISTS inputs)
  file(SHA256 ${input} digest)
  string(APPEND key ";${digest}")
endforeach()
string(SHA256 key "${key}")
get_filename_component(name ${OUT} NAME)
set(cached ${CACHE}/${key}-${name})
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
if(EXISTS ${cached})
  file(COPY_FILE ${cached} ${OUT} RESULT copied)
  if(copied STREQUAL "0")
    return()
  endif()
endif()

set(command)
set(after_separator FALSE)
foreach(index RANGE ${CMAKE_ARGC})
  if(after_separator AND index LESS CMAKE_ARGC)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif("${CMAKE_ARGV${index}}" STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
execute_process(COMMAND ${command} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${OUT}: ${failed}")
endif()

# Kept for the next tree: written under a name of its own, then renamed into
# place, so that no tree ever copies half a file. A cache that cannot take it
# changes nothing here.
string(RANDOM LENGTH 12 suffix)
execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${CACHE} RESULT_VARIABLE no_cache ERROR_QUIET)
if(no_cache)
  return()
endif()
file(COPY_FILE ${OUT} ${cached}.${suffix} RESULT copied)
if(copied STREQUAL "0")
  file(RENAME ${cached}.${suffix} ${cached} RESULT renamed)
endif()
file(REMOVE ${cached}.${suffix})
