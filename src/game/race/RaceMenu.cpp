// The daily race button and the share control of the main menu.
#include "game/race/RaceMenu.h"

#include "engine/Tween.h"
#include "game/menus/MainMenuManager.h"
#include "game/race/RaceSession.h"
#include "platform/Services.h"
#include "platform/Sharer.h"
#include "platform/Trace.h"

namespace game {

void RaceMenu::Start() {
    // LastCode loads the stored race when none has finished since launch, so the control can also
    // offer a race from an earlier run.
    const bool canShare = !RaceSession::LastCode().empty() && platform::GetServices().sharer;
    if (shareButton) {
        shareButton->GetElement()->SetActive(canShare);
        shareButton->onClick.AddListener([this] { Share(); });
    }
    if (shareLabel) shareLabel->text = SHARE_TEXT;
    if (dailyButton) dailyButton->onClick.AddListener([this] { StartDaily(); });
    if (dailyLabel) dailyLabel->text = RaceSession::Kind() == RaceKind::Daily ? DAILY_OFF_TEXT : DAILY_TEXT;
    if (note) {
        note->text = RaceSession::MenuNote();
        note->enabled = !note->text.empty();
        if (note->enabled && title) {
            title->GetElement()->rect.anchorMin.y = NOTE_TOP;
            // Scales the current size in place, so running this twice on one title would shrink it
            // twice.
            title->fontSize *= NOTE_TITLE_SCALE;
        }
    }
}

void RaceMenu::Share() {
    platform::Sharer* sharer = platform::GetServices().sharer;
    // Start only hides the control, and Share is public, so both conditions are tested again.
    if (!sharer || RaceSession::LastCode().empty()) return;
    platform::ShareItem item{RaceSession::LastCode(), RaceSession::LastSummary(), RaceSession::LastDaily()};
    std::string said = sharer->Share(item);
    if (shareLabel && !said.empty()) {
        shareLabel->text = said;
        // A tap during an earlier note's fade finds the label partly transparent, so its alpha is
        // restored along with the new text.
        shareLabel->color.a = 1.f;
        // The note fades, and the control offers the race again.
        CancelInvokes();
        // The callbacks run 3 s and about 3.3 s later and work through this copied pointer,
        // without using the menu object.
        engine::Label* label = shareLabel;
        Invoke(NOTE_SECONDS, [label] {
            engine::Tweens::Alpha(label->GetElement(), 0.f, FADE_SECONDS).OnComplete([label] {
                label->text = SHARE_TEXT;
                label->color.a = 1.f;
            });
        });
    }
    if (platform::Trace::Enabled())
        platform::Trace::Emit("share", {{"code", item.code}, {"text", item.text}, {"note", said}});
}

void RaceMenu::StartDaily() {
    // The daily race's own button leaves it again.
    if (RaceSession::Kind() == RaceKind::Daily)
        RaceSession::PlanNormal();
    else
        RaceSession::PlanDaily(RaceSession::Today());
    // The plan has to be in place before the scene reloads, because BeginScene takes it up;
    // without a menu instance it simply waits for the next scene.
    if (auto* menu = MainMenuManager::Instance()) menu->GoToMainMenu();
}

}  // namespace game
