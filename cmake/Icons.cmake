# The game's icon: one SVG (data/doodle-derby.svg) and PNGs made from it at build time with
# rsvg-convert, for the desktop's icon theme and the web page alike.
find_program(DD_RSVG_CONVERT rsvg-convert)
if(NOT DD_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install the Debian package librsvg2-bin")
endif()
set(DD_ICON_SVG ${CMAKE_SOURCE_DIR}/data/doodle-derby.svg)

# dd_icon_png(OUTPUT SIZE): a rule that renders the icon as a SIZE x SIZE PNG at OUTPUT.
function(dd_icon_png output size)
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${DD_RSVG_CONVERT} --width ${size} --height ${size} --output ${output} ${DD_ICON_SVG}
    DEPENDS ${DD_ICON_SVG}
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
endfunction()
