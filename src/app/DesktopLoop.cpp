// The desktop loop: poll the window, run the session's frame, present, wait out the refresh period; while
// the window is minimised or another window has the keyboard, the game is paused and the loop sleeps.
#include "app/DesktopLoop.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/SdlAudioDevice.h"
#include "platform/desktop/SdlRumbleBridge.h"

namespace app {

int RunDesktopLoop(Session& session, DesktopRun run) {
    platform::DesktopWindow window(run.window);
    std::string why;
    if (!window.Open(why)) {
        std::fprintf(stderr, "%s\n", platform::DesktopNoDisplayMessage(why).c_str());
        return 2;
    }
    int rc = 0;
    {
        platform::SdlAudioDevice audio;
        platform::SdlRumbleBridge rumble;
        platform::Services& services = run.session.services;
        const bool ownAudio = !services.audio, ownRumble = !services.bridge;
        if (ownAudio) services.audio = &audio;
        if (ownRumble) services.bridge = &rumble;
        run.session.widthPx = window.Width();
        run.session.heightPx = window.Height();
        try {
            session.Start(std::move(run.session));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "doodle-derby: start-up failed: %s\n", e.what());
            rc = 1;
        }
        bool devicesOpen = false;
        while (rc == 0 && window.Poll()) {
            // Unseen, the game stands still: the session runs and draws nothing, and the loop sleeps until
            // the window's next event.
            session.SetPaused(PauseCause::Unfocused, !window.Focused());
            session.SetPaused(PauseCause::Minimised, window.Minimised());
            platform::FrameOutput out = session.Frame(window.Events(), window.FrameSeconds(), window.Width(),
                                                      window.Height(), &window.FramePainter());
            if (run.afterFrame) run.afterFrame(window.Events(), out);
            if (session.Paused()) {
                window.Present(out);  // an exposed window shows its picture again, as it was
                window.Wait();
                continue;
            }
            if (ownAudio) audio.Update();
            // Sound and controllers start after the first frame is up, so that they never delay it.
            if (window.Present(out) && !devicesOpen) {
                devicesOpen = true;
                if (ownAudio && !audio.Open())
                    platform::Log::Write("desktop: " + audio.Error() + "; playing silently");
                if (ownRumble) rumble.Open();
            }
            window.Rest();
        }
        session.Stop();
    }
    window.Shutdown();
    return rc;
}

}  // namespace app
