// The page's input fed to the engine: the primary pointer (mouse, pen or touch), the desktop keys, and
// an HTML <input> laid over the engine's focused text field so that a phone shows its keyboard.
#pragma once

namespace app::web {

// Installs the page's listeners (the page and the painter must be set up first).
void InstallInput();
// Adds Module.dd.elementCenter(name) for the browser test: where to tap an element by its name.
void InstallTestProbe();
// Keeps the HTML text box over the focused field, and closes it when the engine's field lost focus.
// Called after every frame.
void SyncTextInput();

}  // namespace app::web
