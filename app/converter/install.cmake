# `cmake --install build --prefix P` puts the bundle in P/lib/audrel/ as the build
# lays it out in build/Audrel/, links P/bin/audrel to its executable and adds the
# desktop entry; the icon tree comes from the artwork. The project's shared
# libraries go to P/lib/audrel/lib, which CMAKE_INSTALL_RPATH ("$ORIGIN/../lib")
# names for bin/, Helpers/ and lib/ alike.
# What the installed program needs from the system beyond the libraries it links
# (the QML modules, Qt's catalogues, the CJK font fonts-noto-cjk for Japanese and
# Chinese) is listed in the README; scripts/install-deps.sh installs it.
set(QM_BUNDLE_INSTALL_DIR lib/audrel)

install(TARGETS audrel RUNTIME DESTINATION ${QM_BUNDLE_INSTALL_DIR}/bin)
install(TARGETS crashpad_handler picture-decoder RUNTIME DESTINATION ${QM_BUNDLE_INSTALL_DIR}/Helpers)
# Resources/ holds the terms and, once built, translation/.
install(DIRECTORY ${QM_BUNDLE_DIR}/Resources ${QM_BUNDLE_DIR}/PlugIns DESTINATION ${QM_BUNDLE_INSTALL_DIR})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${QM_BUNDLE_INSTALL_DIR}/bin/audrel \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/audrel\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/audrel\")")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/resources/audrel.desktop DESTINATION share/applications)

# The project's shared libraries that `targets` load, directly or through the
# libraries they link. Link items that are not targets (system libraries, the
# directory markers of target_link_libraries) and imported targets are skipped.
function(qm_bundle_libraries out)
  set(pending ${ARGN})
  set(seen)
  set(shared)
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND shared ${item})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${item} ${property})
      if(links)
        list(APPEND pending ${links})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES shared)
  set(${out} ${shared} PARENT_SCOPE)
endfunction()

# Libraries and catalogues defined after this folder are only known once the
# whole project is read. What the install copies is built with the program.
function(qm_install_bundle_libraries destination)
  qm_bundle_libraries(libraries audrel crashpad_handler)
  install(TARGETS ${libraries} LIBRARY DESTINATION ${destination})
  # What the install copies carries its installed search path in the build
  # tree too (Audrel/lib links to the tree's lib/): CMake pads a path it is to
  # rewrite at install with empty entries, and the loader takes an empty entry
  # for the current folder, wherever the program is started from.
  set_target_properties(${libraries} audrel crashpad_handler picture-decoder PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  foreach(part audrel_app_icon audrel_translations)
    if(TARGET ${part})
      add_dependencies(audrel ${part})
    endif()
  endforeach()
endfunction()
cmake_language(EVAL CODE
  "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL qm_install_bundle_libraries ${QM_BUNDLE_INSTALL_DIR}/lib)")
