# The pictures under "qrc:/image/": every SVG here rasterised by rsvg-convert at
# its own size and as "@2x" at double size (the spinners as looping GIFs), plus
# the application icon at the hicolor sizes for the desktop entry. Included from
# the GUI library's list file so the resources link into quillmark_gui.
find_program(QM_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QM_FFMPEG ffmpeg REQUIRED)

set(artwork_dir ${CMAKE_CURRENT_LIST_DIR})
set(artwork_out ${CMAKE_CURRENT_BINARY_DIR}/artwork)

# The tools' versions, part of what every picture is made from.
execute_process(COMMAND ${QM_RSVG_CONVERT} --version OUTPUT_VARIABLE artwork_rsvg OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${QM_FFMPEG} -version OUTPUT_VARIABLE artwork_ffmpeg)
string(REGEX REPLACE "\n.*" "" artwork_ffmpeg "${artwork_ffmpeg}")

# artwork_output(<file> <recipe> <inputs> COMMAND <command...>) makes <file>
# with the command; with ccache at hand, through a cache beside its results
# (cached.cmake), keyed by the recipe (what the command does, without paths)
# and the content of the inputs ("a|b").
function(artwork_output file recipe inputs)
  cmake_parse_arguments(ARTWORK "" "" "COMMAND" ${ARGN})
  string(REPLACE "|" ";" depends "${inputs}")
  get_filename_component(folder ${file} DIRECTORY)
  if(QM_CCACHE_DIR)
    add_custom_command(OUTPUT ${file}
      COMMAND ${CMAKE_COMMAND} -DOUT=${file} -DCACHE=${QM_CCACHE_DIR}/artwork -DRECIPE=${recipe} -DINPUTS=${inputs}
              -P ${artwork_dir}/cached.cmake -- ${ARTWORK_COMMAND}
      DEPENDS ${depends} ${artwork_dir}/cached.cmake VERBATIM)
  else()
    add_custom_command(OUTPUT ${file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${ARTWORK_COMMAND}
      DEPENDS ${depends} VERBATIM)
  endif()
endfunction()
file(GLOB artwork_svgs CONFIGURE_DEPENDS ${artwork_dir}/*.svg)
set(artwork_spinners spinner white-spinner)
set(artwork_files)
set(artwork_entries)
foreach(svg ${artwork_svgs})
  get_filename_component(name ${svg} NAME_WE)
  foreach(zoom 1 2)
    set(suffix "")
    if(zoom EQUAL 2)
      set(suffix "@2x")
    endif()
    if(name IN_LIST artwork_spinners)
      set(file ${name}${suffix}.gif)
      artwork_output(${artwork_out}/${file} "spinner zoom ${zoom}, ${artwork_rsvg}, ${artwork_ffmpeg}"
        "${svg}|${artwork_dir}/spinner.cmake"
        COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DOUT=${artwork_out}/${file} -DZOOM=${zoom}
                -DRSVG=${QM_RSVG_CONVERT} -DFFMPEG=${QM_FFMPEG} -P ${artwork_dir}/spinner.cmake)
    else()
      set(file ${name}${suffix}.png)
      artwork_output(${artwork_out}/${file} "png zoom ${zoom}, ${artwork_rsvg}" "${svg}"
        COMMAND ${QM_RSVG_CONVERT} -z ${zoom} -o ${artwork_out}/${file} ${svg})
    endif()
    list(APPEND artwork_files ${artwork_out}/${file})
    string(APPEND artwork_entries "        <file>${file}</file>\n")
  endforeach()
endforeach()
file(MAKE_DIRECTORY ${artwork_out})
file(CONFIGURE OUTPUT ${artwork_out}/artwork.qrc
     CONTENT "<RCC>\n    <qresource prefix=\"/image\">\n${artwork_entries}    </qresource>\n</RCC>\n")
set(artwork_cpp ${artwork_out}/qrc_artwork.cpp)
add_custom_command(OUTPUT ${artwork_cpp}
  COMMAND Qt5::rcc --name artwork -o ${artwork_cpp} ${artwork_out}/artwork.qrc
  DEPENDS ${artwork_out}/artwork.qrc ${artwork_files} VERBATIM)
set_source_files_properties(${artwork_cpp} PROPERTIES SKIP_AUTOGEN ON)
target_sources(quillmark_gui PRIVATE ${artwork_cpp})

# The application icon of the desktop entry (audrel.desktop): hicolor PNGs and the scalable source.
set(artwork_icons ${PROJECT_BINARY_DIR}/share/icons/hicolor)
set(artwork_icon_files ${artwork_icons}/scalable/apps/audrel.svg)
add_custom_command(OUTPUT ${artwork_icons}/scalable/apps/audrel.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${artwork_dir}/application-logo.svg ${artwork_icons}/scalable/apps/audrel.svg
  DEPENDS ${artwork_dir}/application-logo.svg VERBATIM)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${artwork_icons}/${size}x${size}/apps/audrel.png)
  artwork_output(${icon} "icon ${size}, ${artwork_rsvg}" "${artwork_dir}/application-logo.svg"
    COMMAND ${QM_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${artwork_dir}/application-logo.svg)
  list(APPEND artwork_icon_files ${icon})
endforeach()
add_custom_target(audrel_app_icon ALL DEPENDS ${artwork_icon_files})
install(DIRECTORY ${artwork_icons} DESTINATION share/icons)
