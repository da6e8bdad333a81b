// The page's input as plain input events: the primary pointer (mouse, pen or touch), the keys the game
// knows, and an HTML <input> laid over the focused text field so that a phone shows its keyboard.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/InputEvent.h"

namespace platform {

class WebInput {
  public:
    // The text field under a point (device pixels from the bottom-left of the canvas), if any. Asked on
    // a release, inside the gesture, because a phone raises its keyboard only for a box focused there.
    using FieldAt = std::function<std::optional<FocusedField>(float x, float y)>;

    // Installs the page's listeners on its canvas (the page and the painter must be set up first). The
    // page has one: a second one replaces the first. `onEvent` is called after each event is queued (a
    // page that stopped asking for frames while nothing moved starts again).
    WebInput(FieldAt fieldAt, std::function<void()> onEvent);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The events since the last ClearEvents, oldest first.
    const std::vector<InputEvent>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }

    // After a frame: keeps the text box over the focused field, shows the text the field kept, and
    // closes the box when no field has the keyboard any more.
    void SyncField(const FocusedField* field);

    // Called by the page's listeners.
    void OnPointer(InputEvent::Kind kind, float x, float y, bool cancelled);
    void OnKey(Key key) {
        _events.push_back(InputEvent::KeyDown(key));
        Queued();
    }
    void OnNode(InputEvent::Kind kind, uint64_t node) {
        _events.push_back(InputEvent::OnNode(kind, node));
        Queued();
    }
    void OnBoxText(const char* utf8);
    void OnBoxClosed();
    // Something else changed that the next frame should see soon.
    void Wake() { Queued(); }

  private:
    // Queues what was typed before a frame gave the field the keyboard.
    void QueuePendingText();
    void Place(const FocusedField& f, bool open);
    void Queued() {
        if (_onEvent) _onEvent();
    }

    FieldAt _fieldAt;
    std::function<void()> _onEvent;
    std::vector<InputEvent> _events;
    float _pressX = 0, _pressY = 0;
    bool _pressed = false;
    bool _open = false;       // the text box is shown and edits the focused field
    bool _edited = false;     // the box was edited since the last frame
    bool _confirmed = false;  // a frame since the box opened found the field with the keyboard
    bool _pending = false;    // edits made before that, kept in _pendingText
    std::string _pendingText;
    FocusedField _placed;  // where the box was last put, to touch the page only on a change
};

}  // namespace platform
