# The pictures under "qrc:/image/": every SVG here rasterised by rsvg-convert at
# its own size and as "@2x" at double size (the spinners as looping GIFs), plus
# the application icon at the hicolor sizes for the desktop entry. Included from
# the GUI library's list file so the resources link into quillmark_gui.
find_program(QM_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QM_FFMPEG ffmpeg REQUIRED)

set(artwork_dir ${CMAKE_CURRENT_LIST_DIR})
set(artwork_out ${CMAKE_CURRENT_BINARY_DIR}/artwork)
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
      add_custom_command(OUTPUT ${artwork_out}/${file}
        COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DOUT=${artwork_out}/${file} -DZOOM=${zoom}
                -DRSVG=${QM_RSVG_CONVERT} -DFFMPEG=${QM_FFMPEG} -P ${artwork_dir}/spinner.cmake
        DEPENDS ${svg} ${artwork_dir}/spinner.cmake VERBATIM)
    else()
      set(file ${name}${suffix}.png)
      add_custom_command(OUTPUT ${artwork_out}/${file}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${artwork_out}
        COMMAND ${QM_RSVG_CONVERT} -z ${zoom} -o ${artwork_out}/${file} ${svg}
        DEPENDS ${svg} VERBATIM)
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
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${artwork_icons}/${size}x${size}/apps
    COMMAND ${QM_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${artwork_dir}/application-logo.svg
    DEPENDS ${artwork_dir}/application-logo.svg VERBATIM)
  list(APPEND artwork_icon_files ${icon})
endforeach()
add_custom_target(audrel_app_icon ALL DEPENDS ${artwork_icon_files})
install(DIRECTORY ${artwork_icons} DESTINATION share/icons)
