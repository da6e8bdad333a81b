// The daily race button and the share control of the main menu.
#include "game/race/RaceMenu.h"

#include "game/menus/MainMenuManager.h"
#include "game/race/RaceSession.h"
#include "platform/Services.h"
#include "platform/Sharer.h"
#include "platform/Trace.h"

namespace game {

void RaceMenu::Start() {
    // Read once when the menu starts: sharing needs both the code of a finished race and a
    // platform sharer.
    const bool canShare = !RaceSession::LastCode().empty() && platform::GetServices().sharer;
    if (shareButton) {
        shareButton->GetElement()->SetActive(canShare);
        shareButton->onClick.AddListener([this] { Share(); });
    }
    if (shareLabel) shareLabel->text = SHARE_TEXT;
    if (dailyButton) dailyButton->onClick.AddListener([this] { StartDaily(); });
}

void RaceMenu::Share() {
    platform::Sharer* sharer = platform::GetServices().sharer;
    // Share is public and can be called without the button, so it checks both conditions again.
    if (!sharer || RaceSession::LastCode().empty()) return;
    platform::ShareItem item{RaceSession::LastCode(), RaceSession::LastSummary()};
    std::string note = sharer->Share(item);
    // An empty note from the sharer leaves the label's current text in place.
    if (shareLabel && !note.empty()) shareLabel->text = note;
    if (platform::Trace::Enabled())
        platform::Trace::Emit("share", {{"code", item.code}, {"text", item.text}, {"note", note}});
}

void RaceMenu::StartDaily() {
    // The plan has to be stored before the scene changes, since BeginScene takes whatever is
    // planned at that moment. Without a menu instance it simply waits for the next game scene.
    RaceSession::PlanDaily(RaceSession::Today());
    if (auto* menu = MainMenuManager::Instance()) menu->GoToMainMenu();
}

}  // namespace game
