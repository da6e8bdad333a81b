# The layers' include paths. Code includes headers by their path under src/ ("engine/Engine.h",
# "platform/cairo/CairoPainter.h"), but no target gets src/ itself: each library publishes only its own
# headers, as links in a folder of the build tree laid out like src/, so a target sees exactly the
# headers of the libraries it links and an include across a forbidden layer does not compile.

# dd_layer_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <glob>...): puts the headers matching each glob
# (relative to src/, such as "engine/*.h" or "platform/cairo/*.h") on the target's include path.
function(dd_layer_headers target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Links of headers that were removed or renamed since the last run must not linger.
  file(REMOVE_RECURSE ${root})
  foreach(pattern ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/${pattern})
    foreach(header ${headers})
      get_filename_component(folder ${root}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${header} ${root}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
