// The program's version text.
#include "app/Version.h"

namespace app {

const char* VersionText() {
    return "doodle-derby " DD_VERSION;
}

}  // namespace app
