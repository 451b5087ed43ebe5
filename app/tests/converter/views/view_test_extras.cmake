# Included right after qm_converter_quick_test(<folder>):
# - the program runs from a bin folder of its own beside ../Resources/translation,
#   where the translator finds the product's English catalogue;
# - <folder>/screenshots.qml runs once more on a private X server with the
#   OpenGL scene graph (the software one draws no shader effects, tinted icons
#   included), saving pictures in <build>/screenshots; skipped without Xvfb,
#   and left out of sanitizer builds, where the OpenGL driver would fail the
#   leak check.
string(REGEX REPLACE "^converter_(.*)_test$" "\\1" view_test_folder ${target})
qm_view_test_catalogue(${target})
if(NOT QM_SANITIZE)
add_test(NAME converter.${view_test_folder}_screenshots
         COMMAND ${QM_XVFB_RUN} $<TARGET_FILE:${target}> -widgets -input ${CMAKE_CURRENT_SOURCE_DIR}/${view_test_folder}/screenshots.qml)
set_tests_properties(converter.${view_test_folder}_screenshots PROPERTIES
  LABELS "converter;${view_test_folder}" ENVIRONMENT "${QM_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb"
  SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
# The QObjects of the test support, for moc.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_dialog_answers.h ${CMAKE_CURRENT_LIST_DIR}/fixture_setup.h)
