# Header-only dependencies of the browser build. Emscripten must not see the host's /usr/include, so a
# small folder holds links to just the two header trees the code uses (nlohmann-json and glm).
foreach(dep nlohmann glm)
  if(NOT EXISTS /usr/include/${dep})
    if(dep STREQUAL "nlohmann")
      message(FATAL_ERROR "nlohmann-json not found: install the Debian package nlohmann-json3-dev")
    else()
      message(FATAL_ERROR "glm not found: install the Debian package libglm-dev")
    endif()
  endif()
endforeach()
set(DD_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${DD_WEB_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${DD_WEB_INCLUDE}/nlohmann SYMBOLIC)
file(CREATE_LINK /usr/include/glm ${DD_WEB_INCLUDE}/glm SYMBOLIC)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${DD_WEB_INCLUDE}
                      INTERFACE_INCLUDE_DIRECTORIES ${DD_WEB_INCLUDE})
# glm comes through the same folder; an empty value keeps it off the non-system include path.
set(GLM_INCLUDE_DIR "")

# The code throws and catches in a few places (parsers, the bridge guards): keep exception catching on.
add_compile_options(-fwasm-exceptions -flto)
add_link_options(-fwasm-exceptions -flto)
