# A Qt Quick Test program of one QML module (<folder>/<folder>_test.cpp with its
# tst_*.qml files beside it) whose engines get the theme component at the URL
# given, run with the widgets application the views need: the GUI module with a test
# theme, the control library with the product theme, the family module.
find_package(Qt5 5.15 REQUIRED COMPONENTS QuickTest)
function(qm_gui_quick_test folder theme)
  qm_add_area_test(gui ${folder}/${folder}_test.cpp quick/quick_engine_setup.h ${QM_QTEST_SUPPORT_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE quillmark::gui Qt5::QuickTest Qt5::Qml Qt5::Quick)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/quick ${PROJECT_SOURCE_DIR}/app/tests)
  add_test(NAME gui.${area} COMMAND ${target} -widgets -input ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  set_tests_properties(gui.${area} PROPERTIES LABELS "gui;${area}" TIMEOUT 300
                       ENVIRONMENT "${QM_QTEST_ENVIRONMENT};QM_QUICK_THEME=${theme}")
endfunction()
qm_gui_quick_test(quick "file://${CMAKE_CURRENT_SOURCE_DIR}/quick/TestTheme.qml")
qm_gui_quick_test(trell "qrc:/gui/Theme.qml")
qm_gui_quick_test(family "file://${CMAKE_CURRENT_SOURCE_DIR}/family/FamilyTheme.qml")
