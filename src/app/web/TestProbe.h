// Test hooks of the browser build, offered under ?trace=1: where to tap an element, by its name.
#pragma once

namespace app::web {

// Adds Module.dd.elementCenter(name): the centre of the first active element with that name, in the
// page's CSS pixels, or null.
void InstallTestProbe();

}  // namespace app::web
