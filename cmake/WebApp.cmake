# The browser build: the game as WebAssembly plus the page's static files, gathered in dist/ so that the
# folder can be served as is (index.html, doodle-derby.js/.wasm/.data, manifest, service worker, icons).
# The browser backend links the platform interfaces only; the page's entry point wires it to the game.
file(GLOB DD_WEB_PLATFORM_SRC CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(dd_web STATIC ${DD_WEB_PLATFORM_SRC})
dd_layer_headers(dd_web PUBLIC "platform/web/*.h")
target_link_libraries(dd_web PUBLIC dd_store)
file(GLOB DD_WEB_SRC CONFIGURE_DEPENDS src/app/web/*.cpp)
# The JavaScript the C++ calls lives beside it as Emscripten libraries (linted and formatted as
# JavaScript by the browser tests).
file(GLOB DD_WEB_JS CONFIGURE_DEPENDS src/platform/web/*.js src/app/web/*.js)
set(DD_WEB_DIST ${CMAKE_BINARY_DIR}/dist)
file(GLOB_RECURSE DD_WEB_ASSETS CONFIGURE_DEPENDS ${DD_ASSETS_DIR}/Resources/*)
file(GLOB DD_WEB_STATIC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)

find_program(DD_NODE NAMES node nodejs)
if(NOT DD_NODE)
  message(FATAL_ERROR "node not found: install the Debian package nodejs")
endif()

# The assets as the page gets them (see web/pack-assets.mjs): packed into doodle-derby.data, except the
# sound clips, which the page fetches after the first frame from dist/assets/.
set(DD_WEB_PACKED ${CMAKE_BINARY_DIR}/packed-assets)
add_custom_command(OUTPUT ${DD_WEB_PACKED}/stamp
  COMMAND ${DD_NODE} ${CMAKE_SOURCE_DIR}/web/pack-assets.mjs ${DD_ASSETS_DIR}/Resources ${DD_WEB_PACKED}/Resources
          ${DD_WEB_PACKED}/streamed
  COMMAND ${CMAKE_COMMAND} -E touch ${DD_WEB_PACKED}/stamp
  DEPENDS ${DD_WEB_ASSETS} ${CMAKE_SOURCE_DIR}/web/pack-assets.mjs
  COMMENT "Packing the assets for the browser"
  VERBATIM)
add_custom_target(web-assets DEPENDS ${DD_WEB_PACKED}/stamp)

# The page's constants of the drawing vocabulary, made from the list the C++ is built from.
set(DD_DRAW_OPS_JS ${CMAKE_BINARY_DIR}/DrawOps.js)
dd_draw_ops_js(web-draw-ops)

add_executable(doodle-derby src/app/web_main.cpp ${DD_WEB_SRC})
dd_layer_headers(doodle-derby PRIVATE "app/*.h" "app/web/*.h")
target_link_libraries(doodle-derby PRIVATE dd_session dd_web)
add_dependencies(doodle-derby web-assets web-draw-ops)
set_target_properties(doodle-derby PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DD_WEB_DIST} SUFFIX ".js"
                      LINK_DEPENDS "${DD_WEB_PACKED}/stamp;${DD_WEB_JS};${DD_DRAW_OPS_JS}")
target_link_options(doodle-derby PRIVATE "SHELL:--pre-js ${DD_DRAW_OPS_JS}")
foreach(js ${DD_WEB_JS})
  target_link_options(doodle-derby PRIVATE "SHELL:--js-library ${js}")
endforeach()
target_link_options(doodle-derby PRIVATE
  # The whole program is optimised for size at link time: the download is what a phone waits for.
  -Oz
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # The small allocator: the game allocates little after a scene is built.
  -sMALLOC=emmalloc
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXIT_RUNTIME=0
  "SHELL:--preload-file ${DD_WEB_PACKED}/Resources@/assets/Resources")

# The page's icons, made from the game's one SVG icon like the desktop's.
include(${CMAKE_SOURCE_DIR}/cmake/Icons.cmake)
set(DD_WEB_ICONS ${CMAKE_BINARY_DIR}/icons)
dd_icon_png(${DD_WEB_ICONS}/icon-192.png 192)
dd_icon_png(${DD_WEB_ICONS}/icon-512.png 512)
add_custom_command(OUTPUT ${DD_WEB_ICONS}/icon.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${DD_ICON_SVG} ${DD_WEB_ICONS}/icon.svg
  DEPENDS ${DD_ICON_SVG}
  VERBATIM)
add_custom_target(web-icons DEPENDS ${DD_WEB_ICONS}/icon-192.png ${DD_WEB_ICONS}/icon-512.png ${DD_WEB_ICONS}/icon.svg)

# Copies the page's files and icons next to the program, puts the game's version in the manifest and
# stamps the service worker with a hash of what it caches, so that a new build replaces the old
# offline copy. Runs on every build (it is cheap).
add_custom_target(web-dist ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web -DICONS=${DD_WEB_ICONS} -DDIST=${DD_WEB_DIST}
          -DSTREAMED=${DD_WEB_PACKED}/streamed -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/WebStage.cmake
  DEPENDS doodle-derby web-icons
  SOURCES ${DD_WEB_STATIC}
  VERBATIM)
