# Precompiled headers: the standard library and JSON headers nearly every file includes (and, for the
# test programs, gtest) are parsed once per target instead of once per file. Parsing them is most of
# what a build spends; DD_PRECOMPILE=OFF builds without.
option(DD_PRECOMPILE "Precompile the headers most files include" ON)

set(DD_PRECOMPILED_HEADERS <algorithm> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <utility> <vector> <nlohmann/json.hpp>)

# dd_precompile(TARGET [HEADER...]): precompiles the common headers and the extra ones for TARGET's files.
function(dd_precompile target)
  if(DD_PRECOMPILE)
    target_precompile_headers(${target} PRIVATE ${DD_PRECOMPILED_HEADERS} ${ARGN})
  endif()
endfunction()
