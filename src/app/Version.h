// The program's version text.
#pragma once

namespace app {

const char* VersionText();

}  // namespace app
