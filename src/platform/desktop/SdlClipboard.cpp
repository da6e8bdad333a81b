// SDL's clipboard text, copied out of and into SDL's own buffers.
#include "platform/desktop/SdlClipboard.h"

#include <SDL.h>

namespace platform {

std::string SdlClipboard::GetText() {
    char* text = SDL_GetClipboardText();  // never null: empty when there is none or on failure
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlClipboard::SetText(const std::string& utf8) {
    SDL_SetClipboardText(utf8.c_str());
}

}  // namespace platform
