// The platform services the game reaches; the app fills them with one backend's implementations.
#pragma once

namespace platform {

class Painter;
class AudioDevice;
class PreferenceStore;
class NotificationCenter;
class JavaBridge;
class AnalyticsKit;
class Clock;
class Clipboard;
class Sharer;

struct Services {
    AudioDevice* audio = nullptr;
    PreferenceStore* prefs = nullptr;
    NotificationCenter* notifications = nullptr;
    JavaBridge* bridge = nullptr;
    AnalyticsKit* analytics = nullptr;
    Clock* clock = nullptr;
    // Null where input fields edit through the system's own text box (the browser): no copy and paste.
    Clipboard* clipboard = nullptr;
    // Sends a finished race to someone; null where the game cannot (the share control stays hidden).
    Sharer* sharer = nullptr;
    // The system asks for less motion (the browser's prefers-reduced-motion); the front end keeps it
    // current. The player's own switch, when set, decides instead.
    bool reducedMotion = false;
};

// The process-wide services; every pointer but the clipboard must be set before the first scene loads.
Services& GetServices();

}  // namespace platform
