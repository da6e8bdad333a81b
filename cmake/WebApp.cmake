# The browser build: the game as WebAssembly plus the page's static files, gathered in dist/ so that the
# folder can be served as is (index.html, doodle-derby.js/.wasm/.data, manifest, service worker, icons).
file(GLOB DD_WEB_SRC CONFIGURE_DEPENDS src/platform/web/*.cpp src/app/web/*.cpp)
set(DD_WEB_DIST ${CMAKE_BINARY_DIR}/dist)
file(GLOB_RECURSE DD_WEB_ASSETS CONFIGURE_DEPENDS ${DD_ASSETS_DIR}/Resources/*)
file(GLOB DD_WEB_STATIC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)

add_executable(doodle-derby src/app/web_main.cpp src/app/KeyboardShortcuts.cpp ${DD_WEB_SRC})
target_link_libraries(doodle-derby PRIVATE dd_game)
set_target_properties(doodle-derby PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DD_WEB_DIST} SUFFIX ".js"
                      LINK_DEPENDS "${DD_WEB_ASSETS}")
target_link_options(doodle-derby PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXIT_RUNTIME=0
  "SHELL:--preload-file ${DD_ASSETS_DIR}/Resources@/assets/Resources")

# Copies the page's files next to the program and stamps the service worker with a hash of what it
# caches, so that a new build replaces the old offline copy. Runs on every build (it is cheap).
add_custom_target(web-dist ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web -DDIST=${DD_WEB_DIST} -P ${CMAKE_SOURCE_DIR}/cmake/WebStage.cmake
  DEPENDS doodle-derby
  SOURCES ${DD_WEB_STATIC}
  VERBATIM)
