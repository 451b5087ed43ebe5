# qm_view_test_catalogue(<target>): the test program runs from a bin folder of
# its own beside ../Resources/translation, where the translator finds the
# product's English catalogue (its plural forms: "2 items", not "2 item(s)").
function(qm_view_test_catalogue target)
  set(tree ${CMAKE_CURRENT_BINARY_DIR}/${target}_tree)
  set(catalogue ${tree}/Resources/translation/Audrel_en.qm)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${tree}/bin)
  add_custom_command(OUTPUT ${catalogue}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tree}/Resources/translation
    COMMAND Qt5::lrelease -silent ${PROJECT_SOURCE_DIR}/translations/Audrel_en.ts -qm ${catalogue}
    DEPENDS ${PROJECT_SOURCE_DIR}/translations/Audrel_en.ts)
  add_custom_target(${target}_catalogue DEPENDS ${catalogue})
  add_dependencies(${target} ${target}_catalogue)
endfunction()

# qm_view_test_japanese(<target>): the Japanese catalogue for pictures of the
# views in Japanese (views/japanese_pictures.h), outside the translator's folder,
# handed to the view's tests (its own and its pictures') in QM_JAPANESE_CATALOGUE.
function(qm_view_test_japanese target)
  set(catalogue ${CMAKE_CURRENT_BINARY_DIR}/${target}_japanese/Audrel_ja.qm)
  add_custom_command(OUTPUT ${catalogue}
    COMMAND Qt5::lrelease -silent ${PROJECT_SOURCE_DIR}/translations/Audrel_ja.ts -qm ${catalogue}
    DEPENDS ${PROJECT_SOURCE_DIR}/translations/Audrel_ja.ts)
  add_custom_target(${target}_japanese DEPENDS ${catalogue})
  add_dependencies(${target} ${target}_japanese)
  string(REGEX REPLACE "^converter_(.*)_test$" "\\1" folder ${target})
  foreach(test converter.${folder} converter.${folder}_screenshots)
    if(TEST ${test})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT QM_JAPANESE_CATALOGUE=${catalogue})
    endif()
  endforeach()
endfunction()
