# Unity builds of our own: a unit is a generated file that includes several
# sources, so that the headers and templates they share are parsed and
# instantiated once for all of them. CMake's UNITY_BUILD includes by absolute
# path; these units include by relative path, so their objects hold no path of
# the checkout (ccache shares them between clones).

option(QM_UNITY_TESTS "Compile a library's gtest areas in batches, several files per unit" ON)
set(QM_UNITY_BATCH_SIZE 8 CACHE STRING "Test files per unit when QM_UNITY_TESTS is on")

# qm_unity_sources(<out> <folder> [PREAMBLE <text>] [BATCH <size>] <sources...>
#                  [ONLY <sources kept...>])
# writes units that each include up to BATCH (default QM_UNITY_BATCH_SIZE) of the
# sources, after PREAMBLE, into <folder>, and sets <out> to them. Most of a test
# file's compile time goes into the same gtest, Qt, Boost.Asio and Beast
# templates; a batch instantiates them once. With ONLY, each unit includes
# just the kept sources of its batch (and one that keeps none is left out):
# files that never shared a unit do not meet in a smaller selection either.
function(qm_unity_sources out folder)
  cmake_parse_arguments(UNITY "" "PREAMBLE;BATCH" "ONLY" ${ARGN})
  if(NOT UNITY_BATCH)
    set(UNITY_BATCH ${QM_UNITY_BATCH_SIZE})
  endif()
  set(units "")
  set(batch "${UNITY_PREAMBLE}")
  set(in_batch 0)
  set(kept_in_batch 0)
  set(index 0)
  list(LENGTH UNITY_UNPARSED_ARGUMENTS remaining)
  foreach(source IN LISTS UNITY_UNPARSED_ARGUMENTS)
    if(NOT DEFINED UNITY_ONLY OR source IN_LIST UNITY_ONLY)
      file(RELATIVE_PATH relative ${folder} ${source})
      string(APPEND batch "#include \"${relative}\"\n")
      math(EXPR kept_in_batch "${kept_in_batch} + 1")
    endif()
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR remaining "${remaining} - 1")
    if(in_batch EQUAL UNITY_BATCH OR remaining EQUAL 0)
      if(kept_in_batch GREATER 0)
        set(unit ${folder}/unit_${index}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "${batch}" @ONLY)
        list(APPEND units ${unit})
      endif()
      math(EXPR index "${index} + 1")
      set(batch "${UNITY_PREAMBLE}")
      set(in_batch 0)
      set(kept_in_batch 0)
    endif()
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# GCC takes an included file for a header, and warns of every class there
# that has a member of a type in the file's anonymous namespace.
function(qm_quiet_unity_units)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()

option(QM_UNITY_LIBRARIES "Compile each library's sources in batches, several files per unit" ON)
set(QM_UNITY_LIBRARY_BATCH_SIZE 8 CACHE STRING "Library sources per unit when QM_UNITY_LIBRARIES is on")

# qm_unity_library(<target>), called once the library's sources are all
# listed, compiles its C++ sources through units of QM_UNITY_LIBRARY_BATCH_SIZE.
# Most of the libraries' files are short and spend their time in the same
# Boost, FFmpeg and Qt headers. Generated sources and those marked
# SKIP_UNITY_BUILD_INCLUSION compile on their own.
function(qm_unity_library target)
  if(NOT QM_UNITY_LIBRARIES)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(included "")
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(generated ${source} GENERATED)
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT generated AND NOT skip)
      list(APPEND included ${source})
    endif()
  endforeach()
  list(LENGTH included count)
  if(count LESS 2)
    return()
  endif()
  qm_unity_sources(units ${CMAKE_CURRENT_BINARY_DIR}/${target}_units BATCH ${QM_UNITY_LIBRARY_BATCH_SIZE} ${included})
  # Listed for moc and editors, compiled through the units.
  set_source_files_properties(${included} PROPERTIES HEADER_FILE_ONLY ON)
  qm_quiet_unity_units(${units})
  target_sources(${target} PRIVATE ${units})
endfunction()
