# moc through a cache (cmake/moc_cache.py), beside ccache: a fresh clone gets
# AUTOMOC's results from earlier builds of the same tree instead of running moc
# on every file again. Call qm_use_moc_cache() once every target is defined.
# QM_PYTHON3 (cmake/Testing.cmake) is the system's Python: it starts once per moc run.

function(qm_targets_with_automoc out folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    qm_targets_with_automoc(more ${child})
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qm_use_moc_cache)
  if(NOT QM_CCACHE OR NOT QM_PYTHON3 OR NOT TARGET Qt5::moc)
    return()
  endif()
  get_target_property(moc Qt5::moc IMPORTED_LOCATION)
  # Beside ccache's results, so that emptying ccache's folder empties it too;
  # CCACHE_DIR at build time wins, as it does for ccache.
  set(wrapper ${PROJECT_BINARY_DIR}/moc-cache)
  file(CONFIGURE OUTPUT ${wrapper} @ONLY CONTENT
"#!/bin/sh
: \"\${QM_MOC_CACHE_DIR:=\${CCACHE_DIR:-${QM_CCACHE_DIR}}/moc}\"
export QM_MOC_CACHE_DIR
exec '${QM_PYTHON3}' -S '${PROJECT_SOURCE_DIR}/cmake/moc_cache.py' '${PROJECT_SOURCE_DIR}' '${PROJECT_BINARY_DIR}' '${moc}' -- \"$@\"
")
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  qm_targets_with_automoc(targets ${PROJECT_SOURCE_DIR})
  set_target_properties(${targets} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
endfunction()
