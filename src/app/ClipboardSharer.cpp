// The desktop's share control: through the clipboard.
#include "app/ClipboardSharer.h"

#include "platform/Clipboard.h"

namespace app {

std::string PlayPageUrl() {
    return DD_PLAY_URL;  // DD_SITE_URL/play/ of the build
}

std::string ClipboardSharer::Share(const platform::ShareItem& item) {
    // With no clipboard nothing is copied, and the empty result says so.
    if (!_clipboard) return "";
    // A text takes precedence: item.code is then ignored, and a daily only adds its command and
    // link below the text.
    if (!item.text.empty()) {
        std::string text = item.text;
        if (!item.daily.empty())
            text += "\ndoodle-derby --daily " + item.daily + "\n" + _pageUrl + "#daily=" + item.daily;
        _clipboard->SetText(text);
        return "COPIED";
    }
    _clipboard->SetText("doodle-derby --race " + item.code + "\n" + _pageUrl + "#race=" + item.code);
    return "LINK COPIED";
}

}  // namespace app
