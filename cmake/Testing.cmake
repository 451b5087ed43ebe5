include(CTest)
include(GoogleTest)

# Every test gets its own HOME and XDG folders, so nothing reads or writes the
# user's real configuration.
set(QM_TEST_HOME ${PROJECT_BINARY_DIR}/test-home)

# The tests run the system's python3 (a package the set-up installs): a
# version manager's shim ahead of it on PATH costs 0.4 s of CPU at each start,
# and the tests start Python hundreds of times (encoders, loopback servers).
# A folder that holds only it comes first on the tests' PATH (the one CMake
# was configured with).
find_program(QM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(QM_PYTHON3 python3)
set(QM_TEST_PATH $ENV{PATH})
if(QM_PYTHON3)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/test-tools)
  file(CREATE_LINK ${QM_PYTHON3} ${PROJECT_BINARY_DIR}/test-tools/python3 SYMBOLIC)
  set(QM_TEST_PATH ${PROJECT_BINARY_DIR}/test-tools:${QM_TEST_PATH})
endif()

set(QM_TEST_ENVIRONMENT
  PATH=${QM_TEST_PATH}
  QM_MEDIA_FIXTURES=${PROJECT_BINARY_DIR}/fixtures/media
  QM_TOOLS_DIR=${PROJECT_BINARY_DIR}/bin
  QM_SCREENSHOTS_DIR=${PROJECT_BINARY_DIR}/screenshots
  HOME=${QM_TEST_HOME}
  XDG_CONFIG_HOME=${QM_TEST_HOME}/config
  XDG_DATA_HOME=${QM_TEST_HOME}/data
  XDG_CACHE_HOME=${QM_TEST_HOME}/cache)

# qm_add_area_test(<library> <source> <extra sources...>) makes the executable
# <library>_<area>_test of one "<area>_test.cpp" and adds it to <library>_tests;
# it sets area and target in the caller.
function(qm_add_area_test library source)
  get_filename_component(test_area ${source} NAME_WE)
  string(REGEX REPLACE "_test$" "" test_area ${test_area})
  set(test_target ${library}_${test_area}_test)
  add_executable(${test_target} ${source} ${ARGN})
  if(NOT TARGET ${library}_tests)
    add_custom_target(${library}_tests)
  endif()
  add_dependencies(${library}_tests ${test_target})
  set(area ${test_area} PARENT_SCOPE)
  set(target ${test_target} PARENT_SCOPE)
endfunction()

# QM_TEST_AREAS, when set, holds "<library>.<area>" entries: of each library
# named there, only those areas go into its combined program and ctest (a
# pass that runs six of a library's thirty-six areas compiles six). Other
# libraries keep every area, as do areas of a program of their own.
set(QM_TEST_AREAS "" CACHE STRING "The only <library>.<area>s to build of the libraries named (empty: every area)")

# qm_area_wanted(<out> <library> <area>): whether QM_TEST_AREAS keeps the area.
function(qm_area_wanted out library area)
  set(wanted ON)
  foreach(entry IN LISTS QM_TEST_AREAS)
    if(entry STREQUAL "${library}.${area}")
      set(${out} ON PARENT_SCOPE)
      return()
    elseif(entry MATCHES "^${library}\\.")
      set(wanted OFF)
    endif()
  endforeach()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# qm_add_combined_area(<library> <area> <source>) puts the area into the
# caller's combined program: its source into all_area_sources, and into
# area_sources and areas where QM_TEST_AREAS keeps it.
macro(qm_add_combined_area library area source)
  list(APPEND all_area_sources ${source})
  qm_area_wanted(wanted ${library} ${area})
  if(wanted)
    list(APPEND area_sources ${source})
    list(APPEND areas ${area})
  endif()
endmacro()

# qm_add_gtest_dir(<library> DIR <folder> LIBS <targets...> [LABELS <extra...>]
#                  [FIXTURES <ctest fixtures required...>] [DEPENDS <targets...>]
#                  [PROCESS_PER_CASE <areas...>] [OWN_PROGRAM <areas...>]
#                  [SOURCES <files...>])
#
# One test program, <library>_gtest, holds every "<area>_test.cpp" of the
# folder (built by <library>_tests), so that a library's test files compile in
# batches (QM_UNITY_TESTS) and link once. ctest runs each area as one test,
# <library>.<area> (the program with --area=<area>), with the labels <library>
# and <area> plus any LABELS given; its output lists every case, and a single
# case runs with --gtest_filter. One process per area, not per case: a
# sanitized process costs about half a second to start and end, over a
# thousand times a pass. The areas named in PROCESS_PER_CASE test what a
# process does once (its log): each is a program of its own,
# <library>_<area>_test, and runs each case as a test of its own,
# <library>.<area>.<suite>.<case>. The areas named in OWN_PROGRAM set something
# for their whole process (a sanitizer's options) and are programs of their
# own, <library>_<area>_test, each run as one test. DEPENDS names what the
# tests run besides themselves (tools), built with them; SOURCES adds files
# that every program of the folder needs besides its areas.
function(qm_add_gtest_dir library)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS;FIXTURES;DEPENDS;PROCESS_PER_CASE;OWN_PROGRAM;SOURCES" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp)
  if(NOT TARGET ${library}_tests)
    add_custom_target(${library}_tests)
  endif()

  set(area_sources "")
  set(all_area_sources "")
  set(areas "")
  foreach(source IN LISTS test_sources)
    get_filename_component(area ${source} NAME_WE)
    string(REGEX REPLACE "_test$" "" area ${area})
    if(area IN_LIST ARG_OWN_PROGRAM)
      qm_add_area_test(${library} ${source} ${ARG_SOURCES})
      qm_link_gtest_program(${target} GTest::gtest_main)
      qm_add_area_ctest(${library} ${area} ${target})
    elseif(area IN_LIST ARG_PROCESS_PER_CASE)
      qm_add_area_test(${library} ${source} ${ARG_SOURCES})
      qm_link_gtest_program(${target} GTest::gtest_main)
      gtest_discover_tests(${target}
        TEST_PREFIX "${library}.${area}."
        TEST_LIST ${target}_TESTS
        DISCOVERY_TIMEOUT 60)
      # gtest_discover_tests flattens list-valued PROPERTIES, so labels and the
      # environment are set by a script that ctest reads after the discovered list.
      set(labels ${library} ${area} ${ARG_LABELS})
      set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
      file(WRITE ${properties_file}
        "if(${target}_TESTS)\n"
        "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
        "    LABELS \"${labels}\"\n"
        "    ENVIRONMENT \"${QM_TEST_ENVIRONMENT}\"\n"
        "    FIXTURES_REQUIRED \"${ARG_FIXTURES}\"\n"
        "    TIMEOUT 300)\n"
        "endif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
    else()
      qm_add_combined_area(${library} ${area} ${source})
    endif()
  endforeach()
  if(NOT areas)
    return()
  endif()

  set(program ${library}_gtest)
  if(QM_UNITY_TESTS)
    qm_unity_sources(units ${CMAKE_CURRENT_BINARY_DIR}/${program}_units ${all_area_sources} ONLY ${area_sources})
    # The files themselves are listed for editors, compiled through the units.
    set_source_files_properties(${area_sources} PROPERTIES HEADER_FILE_ONLY ON)
    qm_quiet_unity_units(${units})
  else()
    set(units "")
  endif()
  add_executable(${program} ${units} ${area_sources} ${ARG_SOURCES}
    ${PROJECT_SOURCE_DIR}/sdk/tests/support/gtest_area_main.cpp)
  qm_link_gtest_program(${program})
  add_dependencies(${library}_tests ${program})
  foreach(area IN LISTS areas)
    qm_add_area_ctest(${library} ${area} ${program} --area=${area})
  endforeach()
endfunction()

# The test <library>.<area>: <command...>, with the caller's LABELS, FIXTURES
# and environment.
macro(qm_add_area_ctest library area)
  add_test(NAME ${library}.${area} COMMAND ${ARGN})
  set(area_labels ${library} ${area} ${ARG_LABELS})
  set_tests_properties(${library}.${area} PROPERTIES
    LABELS "${area_labels}"
    ENVIRONMENT "${QM_TEST_ENVIRONMENT}"
    FIXTURES_REQUIRED "${ARG_FIXTURES}"
    TIMEOUT 900)
endmacro()

# What every gtest program of qm_add_gtest_dir links and sees (the caller's
# ARG_LIBS and ARG_DEPENDS), besides <extra libraries...>.
macro(qm_link_gtest_program program)
  target_link_libraries(${program} PRIVATE ${ARG_LIBS} GTest::gtest ${ARGN} Threads::Threads)
  if(ARG_DEPENDS)
    add_dependencies(${program} ${ARG_DEPENDS})
  endif()
  # Shared test helpers include as "support/...".
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/sdk/tests)
endmacro()

# Qt Test puts the build folder into every object that includes it, for a
# lookup our tests do not use: without it the objects hold no path of their
# checkout, and the compiler cache built in one serves every other. What a test
# needs of its tree comes in the environment (support/test_environment.h).
get_target_property(qt_test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")

# Qt tests of the application side run without a desktop. Every Qt program of
# the tests links the sanitizer suppressions for the system's Qt.
set(QM_QTEST_SUPPORT_SOURCES
  ${PROJECT_SOURCE_DIR}/app/tests/support/qt_tsan_suppressions.cpp
  ${PROJECT_SOURCE_DIR}/app/tests/support/qt_lsan_suppressions.cpp)
set(QM_QTEST_ENVIRONMENT ${QM_TEST_ENVIRONMENT} QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software)

# Put before a test's command: runs it on a private X server, or skips it
# (exit 77, for SKIP_RETURN_CODE) where Xvfb is missing.
set(QM_XVFB_RUN ${PROJECT_SOURCE_DIR}/app/tests/support/private_x_server.sh -s "-screen 0 1280x1024x24")

# qm_add_qtest_helpers(<target> <headers...>) makes the object library that the
# Qt test programs of a folder link: its helper headers, which may declare
# QObjects, moc'd and compiled once for all of them rather than in each, and the
# sanitizer suppressions. It brings Qt Test, and "support/..." under app/tests
# (helpers shared by the Qt tests of every library).
function(qm_add_qtest_helpers target)
  add_library(${target} OBJECT ${ARGN} ${QM_QTEST_SUPPORT_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PUBLIC Qt5::Test Threads::Threads)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/app/tests)
endfunction()

# qm_add_qtest_dir(<library> DIR <folder> LIBS <targets...> [LABELS <extra...>]
#                  [SESSION_BUS <areas...>] [OWN_PROGRAM <areas...>])
#
# The Qt Test counterpart of qm_add_gtest_dir: one program, <library>_qtest
# (built by <library>_tests), holds the "<area>_test.cpp" files of the folder,
# compiled in batches (support/qtest_area.h; with QM_UNITY_TESTS off, one file
# to a unit), and ctest runs each area as the test <library>.<area> (the
# program with --area=<area>) with the labels <library> and <area>. A file with
# a main of its own, and the areas named in OWN_PROGRAM (which lay out a tree
# around their program), are programs of their own, <library>_<area>_test.
# Test classes live in the .cpp, so moc runs on the test files too. The areas
# named in SESSION_BUS run on a private D-Bus session bus of their own.
function(qm_add_qtest_dir library)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS;SESSION_BUS;OWN_PROGRAM" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp)
  file(GLOB test_headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  set(helpers ${library}_qtest_helpers)
  qm_add_qtest_helpers(${helpers} ${test_headers})
  target_link_libraries(${helpers} PUBLIC ${ARG_LIBS})
  target_include_directories(${helpers} PUBLIC ${ARG_DIR})

  set(area_sources "")
  set(all_area_sources "")
  set(areas "")
  foreach(source IN LISTS test_sources)
    get_filename_component(area ${source} NAME_WE)
    string(REGEX REPLACE "_test$" "" area ${area})
    file(STRINGS ${source} own_main REGEX "^int main\\(")
    if(own_main OR area IN_LIST ARG_OWN_PROGRAM)
      qm_add_area_test(${library} ${source})
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      target_link_libraries(${target} PRIVATE ${helpers})
      qm_add_qtest_ctest(${library} ${area} $<TARGET_FILE:${target}>)
    else()
      qm_add_combined_area(${library} ${area} ${source})
    endif()
  endforeach()
  if(NOT areas)
    return()
  endif()

  set(program ${library}_qtest)
  if(NOT TARGET ${library}_tests)
    add_custom_target(${library}_tests)
  endif()
  set(batch 1)
  if(QM_UNITY_TESTS)
    set(batch ${QM_UNITY_BATCH_SIZE})
  endif()
  qm_unity_sources(units ${CMAKE_CURRENT_BINARY_DIR}/${program}_units
    PREAMBLE "#include \"support/qtest_area.h\"\n" BATCH ${batch} ${all_area_sources} ONLY ${area_sources})
  # Listed for moc and editors, compiled through the units.
  set_source_files_properties(${area_sources} PROPERTIES HEADER_FILE_ONLY ON)
  qm_quiet_unity_units(${units})
  add_executable(${program} ${units} ${area_sources} ${PROJECT_SOURCE_DIR}/app/tests/support/qtest_area_main.cpp)
  set_target_properties(${program} PROPERTIES AUTOMOC ON)
  target_link_libraries(${program} PRIVATE ${helpers})
  # The command line it shares with the gtest programs (support/area_arguments.h).
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/sdk/tests)
  add_dependencies(${library}_tests ${program})
  foreach(area IN LISTS areas)
    qm_add_qtest_ctest(${library} ${area} $<TARGET_FILE:${program}> --area=${area})
  endforeach()
endfunction()

# The test <library>.<area>: <command...>, on a private session bus where the
# caller's SESSION_BUS names the area, with the caller's LABELS.
function(qm_add_qtest_ctest library area)
  if(area IN_LIST ARG_SESSION_BUS)
    add_test(NAME ${library}.${area} COMMAND dbus-run-session -- ${ARGN})
  else()
    add_test(NAME ${library}.${area} COMMAND ${ARGN})
  endif()
  set(area_labels ${library} ${area} ${ARG_LABELS})
  set_tests_properties(${library}.${area} PROPERTIES
    LABELS "${area_labels}"
    ENVIRONMENT "${QM_QTEST_ENVIRONMENT}"
    TIMEOUT 300)
endfunction()

# qm_add_fuzz_target(<library> <target> SOURCES <files...> LIBS <targets...>
#                    [INCLUDES <folders...>])
#
# A target that exports LLVMFuzzerTestOneInput. In a fuzz tree (QM_FUZZ, clang;
# see scripts/fuzz.sh) it links libFuzzer's main. Otherwise it links the replay
# driver instead, is built by <library>_tests (so that every pass compiles it),
# and replays its regression corpus, the folder corpus/<target> beside it, as
# the test <library>.<target> with the labels <library> and fuzz.
function(qm_add_fuzz_target library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  if(QM_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    return()
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/sdk/tests/support/fuzz_replay_main.cpp)
  if(NOT TARGET ${library}_tests)
    add_custom_target(${library}_tests)
  endif()
  add_dependencies(${library}_tests ${target})
  add_test(NAME ${library}.${target} COMMAND ${target} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target})
  # The time-out is the hang guard: every input replays within a second or two.
  set_tests_properties(${library}.${target} PROPERTIES
    LABELS "${library};fuzz"
    ENVIRONMENT "${QM_TEST_ENVIRONMENT}"
    TIMEOUT 60)
endfunction()
