// The names of the keys that scripts press ("key NAME"), written once for the parser and the runner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/InputEvent.h"

namespace app {

// The key a script name stands for; nullopt for an unknown name.
std::optional<platform::Key> KeyByName(std::string_view name);
// Every name in order, for messages: "1-4, F, Space, ..., Ctrl+X".
std::string KeyNameList();

}  // namespace app
