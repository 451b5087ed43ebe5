# Renders one looping spinner GIF from an SVG whose arc turns by @ANGLE@:
# twelve frames of 30 degrees, rasterised by rsvg-convert and joined by ffmpeg
# with a transparent palette entry.
#   cmake -DSVG=... -DOUT=... -DZOOM=1|2 -DRSVG=... -DFFMPEG=... -P spinner.cmake
get_filename_component(name ${OUT} NAME_WE)
set(work ${OUT}.frames)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(READ ${SVG} source)
foreach(frame RANGE 11)
  math(EXPR angle "${frame} * 30")
  string(REPLACE "@ANGLE@" "${angle}" frame_svg "${source}")
  string(LENGTH "0${frame}" length)
  math(EXPR start "${length} - 2")
  string(SUBSTRING "0${frame}" ${start} 2 number)
  file(WRITE ${work}/frame${number}.svg "${frame_svg}")
  execute_process(COMMAND ${RSVG} -z ${ZOOM} -o ${work}/frame${number}.png ${work}/frame${number}.svg
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert failed on frame ${frame} of ${SVG}")
  endif()
endforeach()
execute_process(
  COMMAND ${FFMPEG} -v error -y -framerate 12 -i ${work}/frame%02d.png
          -filter_complex "split[a][b];[a]palettegen=reserve_transparent=1[p];[b][p]paletteuse=alpha_threshold=128"
          -gifflags -offsetting-transdiff -loop 0 ${OUT}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ffmpeg could not join the frames of ${SVG}")
endif()
file(REMOVE_RECURSE ${work})
