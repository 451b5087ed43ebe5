include(CTest)
include(GoogleTest)

# Every test gets its own HOME and XDG folders, so nothing reads or writes the
# user's real configuration.
set(QM_TEST_HOME ${PROJECT_BINARY_DIR}/test-home)
set(QM_TEST_ENVIRONMENT
  QM_MEDIA_FIXTURES=${PROJECT_BINARY_DIR}/fixtures/media
  QM_TOOLS_DIR=${PROJECT_BINARY_DIR}/bin
  HOME=${QM_TEST_HOME}
  XDG_CONFIG_HOME=${QM_TEST_HOME}/config
  XDG_DATA_HOME=${QM_TEST_HOME}/data
  XDG_CACHE_HOME=${QM_TEST_HOME}/cache)

# qm_add_gtest_dir(<library> DIR <folder> LIBS <targets...> [LABELS <extra...>]
#                  [FIXTURES <ctest fixtures required...>] [DEPENDS <targets...>])
#
# Makes one test executable per "<area>_test.cpp" file in the folder, so that a
# failing area can be built and run on its own: the target <library>_<area>_test,
# and <library>_tests builds every area of the library. Each discovered test
# carries the labels <library> and <area>, plus any LABELS given for all of them.
# DEPENDS names what the tests run besides themselves (tools), built with them.
function(qm_add_gtest_dir library)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS;FIXTURES;DEPENDS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp)
  if(NOT TARGET ${library}_tests)
    add_custom_target(${library}_tests)
  endif()
  foreach(source IN LISTS test_sources)
    get_filename_component(area ${source} NAME_WE)
    string(REGEX REPLACE "_test$" "" area ${area})
    set(target ${library}_${area}_test)
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    if(ARG_DEPENDS)
      add_dependencies(${target} ${ARG_DEPENDS})
    endif()
    add_dependencies(${library}_tests ${target})
    # Shared test helpers include as "support/...".
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/sdk/tests)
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
  endforeach()
endfunction()
