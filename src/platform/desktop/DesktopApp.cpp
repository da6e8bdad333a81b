// The SDL2 window: its events turned into input events, frame pacing, and the hand-over of repainted
// rectangles from cairo to the screen.
#include "platform/desktop/DesktopApp.h"

#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/cairo/CairoPainter.h"

namespace platform {

extern const char* const WINDOW_ICON_SVG;  // made by the build from data/doodle-derby.svg

namespace {

// Runs one SDL window frame by frame: Poll gathers input and measures time, FramePainter gives the
// cairo painter its target, Present shows what changed, and Rest waits out the refresh period
// while still taking events. Open settles how pictures reach the screen, by a renderer with a
// texture or by the window's own framebuffer, and Relayout follows later changes of size. Poll has
// to start the frame, because Rest counts from its time stamp, and events are to be read before
// Present clears them. The flag below lets a quit request reach Poll from outside the window
// object.
std::atomic<bool> g_quitRequested{false};

// The window's smallest size in window units.
constexpr int MIN_WIDTH = 90, MIN_HEIGHT = 160;
// The window frame assumed before the window manager tells its own (a title bar, thin sides).
constexpr WindowFrame FRAME_GUESS{32, 2, 2, 2};
// Polls (about two seconds) to wait for the window manager to tell its frame before leaving the window
// where it is.
constexpr int PLACE_CHECKS = 120;
// The icon's side in pixels, as the window manager is given it.
constexpr int ICON_SIZE = 128;

// The icon as an SDL surface (straight alpha, as SDL wants it); null when it does not render.
SDL_Surface* RenderWindowIcon() {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(WINDOW_ICON_SVG),
                                                   std::strlen(WINDOW_ICON_SVG), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return nullptr;
    }
    cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ICON_SIZE, ICON_SIZE);
    cairo_t* cr = cairo_create(cs);
    RsvgRectangle viewport{0, 0, double(ICON_SIZE), double(ICON_SIZE)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    g_object_unref(handle);
    cairo_surface_flush(cs);
    SDL_Surface* icon =
        drawn ? SDL_CreateRGBSurfaceWithFormat(0, ICON_SIZE, ICON_SIZE, 32, SDL_PIXELFORMAT_ARGB8888)
              : nullptr;
    if (icon) {
        const unsigned char* src = cairo_image_surface_get_data(cs);
        const int stride = cairo_image_surface_get_stride(cs);
        for (int y = 0; y < ICON_SIZE; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(stride));
            auto* out =
                reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
            for (int x = 0; x < ICON_SIZE; ++x) {
                // Cairo's pixels carry premultiplied colour.
                const uint32_t p = in[x], a = p >> 24;
                auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
                out[x] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
            }
        }
    }
    cairo_surface_destroy(cs);
    return icon;
}

// DD_DESKTOP_VERBOSE=1 logs the renderer chosen, the time to the first frame and the peak memory.
bool Verbose() {
    // The variable is read once, at the first call. Unset, empty and "0" mean off, and any other
    // value means on.
    static const bool verbose = [] {
        const char* v = std::getenv("DD_DESKTOP_VERBOSE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return verbose;
}

// Milliseconds since the process started: from $DD_T0 (a shell's $EPOCHREALTIME taken just before the
// start) when set, else from the kernel's start time of the process (in 10 ms steps).
double MsSinceProcessStart() {
    // Both sides are seconds since the epoch, so this branch needs the real-time clock, while the
    // one below counts from boot.
    if (const char* t0 = std::getenv("DD_T0"); t0 && *t0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - std::strtod(t0, nullptr)) * 1000.0;
    }
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program's name in parentheses, which may itself hold spaces or a
    // ')'. Counting fields is reliable only after the last ')'.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));  // fields from the third (state) on
    std::string field;
    unsigned long long startTicks = 0;
    // Field 22 is the start time in clock ticks since boot. With 100 ticks a second, 12345 ticks
    // are 123450 ms.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    timespec now{};
    // The boot clock also counts time spent suspended, as the kernel's start time does; the
    // monotonic clock would not match it.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 -
           double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

std::optional<Key> KeyFor(const SDL_Keysym& k) {
    // Matched by the key's meaning in the current layout, not its place on the keyboard. Keypad
    // digits and the keypad's Enter count as the main ones. Typed characters come separately, as
    // text events.
    switch (k.sym) {
        case SDLK_1:
        case SDLK_KP_1:
            return Key::Num1;
        case SDLK_2:
        case SDLK_KP_2:
            return Key::Num2;
        case SDLK_3:
        case SDLK_KP_3:
            return Key::Num3;
        case SDLK_4:
        case SDLK_KP_4:
            return Key::Num4;
        case SDLK_f:
            return Key::F;
        case SDLK_g:
            return Key::G;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_F11:
            return Key::F11;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_DELETE:
            return Key::Delete;
        default:
            return std::nullopt;
    }
}

// The editing commands of Ctrl with a letter (select all, copy, paste, cut).
std::optional<Key> CtrlKeyFor(const SDL_Keysym& k) {
    // For any other key with Ctrl the result is empty and Handle drops the press, so Ctrl+F does
    // not act as F.
    switch (k.sym) {
        case SDLK_a:
            return Key::SelectAll;
        case SDLK_c:
            return Key::Copy;
        case SDLK_v:
            return Key::Paste;
        case SDLK_x:
            return Key::Cut;
        default:
            return std::nullopt;
    }
}

// Shift with a caret key extends the selection.
std::optional<Key> ShiftKeyFor(const SDL_Keysym& k) {
    // For any other key the result is empty and Handle falls back to KeyFor, so Shift+F still acts
    // as F.
    switch (k.sym) {
        case SDLK_LEFT:
            return Key::SelectLeft;
        case SDLK_RIGHT:
            return Key::SelectRight;
        case SDLK_HOME:
            return Key::SelectHome;
        case SDLK_END:
            return Key::SelectEnd;
        default:
            return std::nullopt;
    }
}

// A game controller's button as a key: the D-pad moves the focus, A taps it, B goes back (as Escape
// does), Start taps to start and to go on.
std::optional<Key> ControllerKeyFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::FocusUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::FocusDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::FocusLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::FocusRight;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::Activate;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::Escape;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::Space;
        default:
            return std::nullopt;
    }
}

// Keys that act again while held down.
bool Repeats(Key k) {
    // Handle drops the repeats of keys not listed here, so holding Enter or Space acts once.
    return k == Key::Backspace || k == Key::Delete || k == Key::Left || k == Key::Right ||
           k == Key::SelectLeft || k == Key::SelectRight;
}

// True when the machine has a graphics device node that a hardware renderer could use.
bool HasGpuDevice() {
    std::error_code ec;
    // With the error code given, a missing directory yields an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// True when an OpenGL renderer runs on the CPU (llvmpipe and the like, as under Xvfb or in a bare VM).
bool IsSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Compares six letters, so "opengl", "opengles" and "opengles2" all pass. Other renderers have
    // no GL string to ask for.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up through SDL, so the program need not link to OpenGL. The call needs the renderer's
    // context to be current, so the check follows directly on creating it.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (text.find(soft) != std::string::npos) return true;
    return false;
}

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
    // Straight to the X or Wayland shared-memory framebuffer, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // -1 lets SDL take the first driver that has the flags asked for.
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// A vsync GPU renderer where there is a GPU, else SDL's software renderer: OpenGL emulated on the CPU
// costs several times the CPU of a plain framebuffer copy, and long to start. SDL_RENDER_DRIVER overrides.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool userChoice = chosen && *chosen;
    SDL_Renderer* r = nullptr;
    if (userChoice || HasGpuDevice()) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // A renderer the user named is kept even when it runs on the CPU.
        if (r && !userChoice && IsSoftwareGl(r)) {
            // A window can have one renderer at a time, so this one must go before another is
            // made.
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
    if (!r) r = CreateSoftwareRenderer(window);
    // The last resort asks for no particular features; null is returned if this fails too.
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    return r;
}

// The frame texture's format. Cairo's ARGB32 frames are opaque, so the X byte of XRGB8888 (RGB888 in
// SDL's names) holds the same bytes; it is preferred because copying it to a 24-bit window is a plain copy,
// where ARGB8888 goes through SDL's slow per-pixel conversion.
Uint32 TextureFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // If the renderer cannot be asked, ARGB8888 is used. Both formats take 4 bytes a pixel, which
    // Show relies on when it computes offsets.
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

SDL_Rect ToSdl(const RectF& r) {
    // Fractions are cut off, so rectangles should lie on whole pixels: x 10.5 with width 4 becomes
    // 10 to 14 and misses the last half pixel.
    return {int(r.x), int(r.y), int(r.w), int(r.h)};
}

}  // namespace

class DesktopWindow::Impl {
  public:
    // Only stores the settings; nothing of SDL is touched before Open.
    explicit Impl(DesktopWindowConfig cfg) : _cfg(std::move(cfg)) {}
    ~Impl() { Shutdown(); }

    // Opens the window and the way to present into it; on failure says why.
    bool Open(std::string& why);
    bool Poll();
    Painter& FramePainter();
    bool Present(const FrameOutput& out);
    void Rest();
    void Shutdown();
    int Width() const { return _width; }
    int Height() const { return _height; }

    std::vector<InputEvent> _events;
    double _dt = 0;
    bool _focused = true;
    bool _minimised = false;
    std::vector<SDL_GameController*> _controllers;
    int _stick[2] = {0, 0};  // the left stick's x and y: -1, 0 or 1 (pushed past the middle)
    WindowPlace _place;      // the last place while neither maximised nor fullscreen

  private:
    // Handles one event: input becomes an input event, window changes are acted on.
    void Handle(const SDL_Event& ev);
    void Relayout();
    // Where the window opens: as asked, as left last time, or fitted to the display's usable area.
    WindowPlace FirstPlace(const WindowFrame& frame) const;
    // Keeps the window's place while it is a plain window (not maximised, fullscreen or minimised).
    void KeepPlace();
    // Places the window again once the window manager's frame is known: some place the frame, not the
    // window, where asked, and a frame other than the one assumed changes what fits.
    void PlaceInFrame();
    // Shows the painter's picture: only `damage`, or all of it.
    void Show(const std::vector<RectF>& damage, bool all);
    void SyncTextInput(const FocusedField* field);
    void ReleasePointer();
    void Pointer(InputEvent::Kind kind, float windowX, float windowY, int clicks = 1);
    double RefreshPeriod() const;
    double Seconds(Uint64 ticks) const { return double(ticks) / _freq; }

    DesktopWindowConfig _cfg;
    SDL_Window* _window = nullptr;
    // With a GPU: a renderer and a streaming texture. Without: the window's framebuffer, no renderer.
    SDL_Renderer* _renderer = nullptr;
    // Used only along with _renderer, and kept at the size of _width x _height by Relayout.
    SDL_Texture* _texture = nullptr;
    // Belongs to the window and is not freed here. SDL replaces it when the window's size changes,
    // so Relayout fetches it again.
    SDL_Surface* _windowSurface = nullptr;
    SDL_Surface* _frame = nullptr;  // the painter's pixels seen by SDL
    // The pixels _frame was made over; Show compares them with the painter's current ones to see
    // whether _frame still fits.
    unsigned char* _frameData = nullptr;
    int _width = 1, _height = 1;  // the game's screen: the window in drawable pixels
    // Drawable pixels per window unit, 2 where a window of 400 units is 800 pixels wide. SDL
    // reports the pointer in window units.
    float _pixelScaleX = 1.f, _pixelScaleY = 1.f;
    CairoPainter _painter;
    // Kept between frames so that its memory is reused.
    std::vector<SDL_Rect> _rects;
    double _freq = 1, _period = 1.0 / 60.0;
    Uint64 _last = 0, _frameStart = 0;
    bool _firstShown = false;

    bool _quit = false;
    bool _presentAll = true;  // the next present shows the whole picture (exposed, new texture)
    bool _mouseHeld = false;
    bool _fingerHeld = false;
    SDL_FingerID _finger = 0;
    int _errors = 0;
    int _placeChecks = 0;  // polls left to wait for the window manager's frame
};

bool DesktopWindow::Impl::Open(std::string& why) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const WindowPlace first = FirstPlace(FRAME_GUESS);
    _window = SDL_CreateWindow(_cfg.title.c_str(), first.x, first.y, first.w, first.h, flags);
    if (!_window) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(_window, MIN_WIDTH, MIN_HEIGHT);
    if (SDL_Surface* icon = RenderWindowIcon()) {
        SDL_SetWindowIcon(_window, icon);
        SDL_FreeSurface(icon);
    }
    _placeChecks = _cfg.sizeAsked || _cfg.fullscreen ? 0 : PLACE_CHECKS;
    KeepPlace();
    // A GPU renderer where there is a GPU; otherwise the window's framebuffer, updated rectangle by
    // rectangle, which costs less than any renderer's full copy of every frame.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((chosen && *chosen) || HasGpuDevice()) {
        _renderer = CreateRenderer(_window);
        SDL_RendererInfo info{};
        if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
            !(chosen && *chosen)) {
            SDL_DestroyRenderer(_renderer);
            _renderer = nullptr;
        }
    }
    if (!_renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _windowSurface = SDL_GetWindowSurface(_window);
        if (!_windowSurface) {
            why = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
    }
    if (Verbose()) {
        std::string how = "the window's framebuffer";
        if (_renderer) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(_renderer, &info);
            how = std::string("renderer ") + info.name +
                  ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " without vsync");
        }
        Log::Write(std::string("desktop: video ") + SDL_GetCurrentVideoDriver() + ", presenting through " +
                   how + ", window " + SDL_GetPixelFormatName(SDL_GetWindowPixelFormat(_window)));
    }
    // Text input is on by default on desktops; it follows the focused input field instead.
    SDL_StopTextInput();
    Relayout();
    _freq = double(SDL_GetPerformanceFrequency());
    _period = RefreshPeriod();
    _last = SDL_GetPerformanceCounter();
    return true;
}

WindowPlace DesktopWindow::Impl::FirstPlace(const WindowFrame& frame) const {
    const int w = std::max(_cfg.width, MIN_WIDTH), h = std::max(_cfg.height, MIN_HEIGHT);
    std::vector<WindowPlace> usable;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            usable.push_back({r.x, r.y, r.w, r.h});
    }
    if (usable.empty()) return {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), w, h};
    if (_cfg.sizeAsked) {
        const WindowPlace& u = usable[0];
        return {u.x + (u.w - w) / 2, u.y + std::max(frame.top, (u.h - h) / 2), w, h};
    }
    if (!_cfg.placeFile.empty())
        if (auto kept = ReadWindowPlace(_cfg.placeFile))
            if (auto p = PlaceOnDisplays(*kept, usable, frame, MIN_WIDTH, MIN_HEIGHT)) return *p;
    return FitWindow(usable[0], w, h, frame);
}

void DesktopWindow::Impl::PlaceInFrame() {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(_window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
        frame.top + frame.left + frame.bottom + frame.right == 0) {
        --_placeChecks;
        return;
    }
    _placeChecks = 0;
    if (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))
        return;
    const WindowPlace want = FirstPlace(frame);
    WindowPlace now;
    SDL_GetWindowPosition(_window, &now.x, &now.y);
    SDL_GetWindowSize(_window, &now.w, &now.h);
    if (now == want) return;
    SDL_SetWindowSize(_window, want.w, want.h);
    SDL_SetWindowPosition(_window, want.x, want.y);
    Relayout();  // a new size asks for a new framebuffer before the next present
}

void DesktopWindow::Impl::KeepPlace() {
    if (!_window) return;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                 SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return;
    WindowPlace p;
    SDL_GetWindowPosition(_window, &p.x, &p.y);
    SDL_GetWindowSize(_window, &p.w, &p.h);
    if (p.w > 0 && p.h > 0) _place = p;
}

void DesktopWindow::Impl::Shutdown() {
    if (_window && !_cfg.placeFile.empty() && _place.w > 0) {
        std::string error;
        if (!WriteWindowPlace(_cfg.placeFile, _place, &error)) Log::Write("desktop: " + error);
    }
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    // Closed here while the controller subsystem is up; quitting it closes every controller itself.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (SDL_GameController* gc : _controllers) SDL_GameControllerClose(gc);
    _controllers.clear();
    if (_frame) SDL_FreeSurface(_frame);
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    _frame = nullptr;
    _texture = nullptr;
    _renderer = nullptr;
    _window = nullptr;
}

void DesktopWindow::Impl::Relayout() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    if (_renderer) {
        // Falls back to the window's size when the renderer cannot tell its own or reports an
        // empty one.
        if (SDL_GetRendererOutputSize(_renderer, &dw, &dh) != 0 || dw <= 0 || dh <= 0) {
            dw = ww;
            dh = wh;
        }
    } else {
        _windowSurface = SDL_GetWindowSurface(_window);
        dw = _windowSurface ? _windowSurface->w : ww;
        dh = _windowSurface ? _windowSurface->h : wh;
    }
    // An empty window gives a scale of 1 instead of a division by zero.
    _pixelScaleX = ww > 0 ? float(dw) / float(ww) : 1.f;
    _pixelScaleY = wh > 0 ? float(dh) / float(wh) : 1.f;
    // At least one pixel, so that a texture of this size can be made.
    _width = std::max(dw, 1);
    _height = std::max(dh, 1);
    if (_renderer) {
        int tw = 0, th = 0;
        if (_texture) SDL_QueryTexture(_texture, nullptr, nullptr, &tw, &th);
        // A texture of the right size is kept. Handle sets _texture to null after a device reset
        // to force a new one even at the same size.
        if (!_texture || tw != _width || th != _height) {
            if (_texture) SDL_DestroyTexture(_texture);
            _texture = SDL_CreateTexture(_renderer, TextureFormat(_renderer), SDL_TEXTUREACCESS_STREAMING,
                                         _width, _height);
            // The frames are opaque, so blending would be wasted work.
            if (_texture)
                SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
            else
                Log::Write(std::string("desktop: cannot make the frame texture: ") + SDL_GetError());
        }
    }
    // A new texture or window surface does not hold the picture yet, so damage alone would leave
    // gaps.
    _presentAll = true;
}

void DesktopWindow::Impl::ReleasePointer() {
    // Released off screen, so that a press cut short by losing focus clicks nothing.
    if (_mouseHeld || _fingerHeld)
        _events.push_back(InputEvent::Pointer(InputEvent::Kind::PointerUp, -1.f, -1.f));
    // With both flags cleared, the real release that may still arrive later is ignored.
    _mouseHeld = _fingerHeld = false;
}

void DesktopWindow::Impl::Pointer(InputEvent::Kind kind, float windowX, float windowY, int clicks) {
    // Input events have y growing upwards from the bottom edge, in pixels. At scale 2 and _height
    // 1600, a window y of 100 becomes 1600 - 200 = 1400.
    _events.push_back(
        InputEvent::Pointer(kind, windowX * _pixelScaleX, float(_height) - windowY * _pixelScaleY, clicks));
}

void DesktopWindow::Impl::Handle(const SDL_Event& ev) {
    using Kind = InputEvent::Kind;
    switch (ev.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _quit = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    Relayout();
                    KeepPlace();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    KeepPlace();
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    _minimised = false;
                    _presentAll = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    _presentAll = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    _minimised = true;
                    ReleasePointer();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _focused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    _focused = false;
                    ReleasePointer();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (_texture) SDL_DestroyTexture(_texture);
            _texture = nullptr;
            Relayout();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || _fingerHeld)
                break;
            _mouseHeld = true;
            Pointer(Kind::PointerDown, float(ev.button.x), float(ev.button.y), ev.button.clicks);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !_mouseHeld)
                break;
            _mouseHeld = false;
            Pointer(Kind::PointerUp, float(ev.button.x), float(ev.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || _fingerHeld) break;
            Pointer(Kind::PointerMove, float(ev.motion.x), float(ev.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(_window, &ww, &wh);
            float x = ev.tfinger.x * float(ww), y = ev.tfinger.y * float(wh);
            if (ev.type == SDL_FINGERDOWN) {
                if (_fingerHeld || _mouseHeld) break;
                _fingerHeld = true;
                _finger = ev.tfinger.fingerId;
                Pointer(Kind::PointerDown, x, y);
            } else if (!_fingerHeld || ev.tfinger.fingerId != _finger) {
                break;
            } else if (ev.type == SDL_FINGERUP) {
                _fingerHeld = false;
                Pointer(Kind::PointerUp, x, y);
            } else {
                Pointer(Kind::PointerMove, x, y);
            }
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = ev.key.keysym;
            if (k.sym == SDLK_F11 && !ev.key.repeat) {
                bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            if (k.mod & (KMOD_ALT | KMOD_GUI)) break;
            if (k.sym == SDLK_q && (k.mod & KMOD_CTRL)) {
                _quit = true;
                break;
            }
            std::optional<Key> key = (k.mod & KMOD_CTRL) ? CtrlKeyFor(k) : std::nullopt;
            if (!(k.mod & KMOD_CTRL) && (k.mod & KMOD_SHIFT)) key = ShiftKeyFor(k);
            if (!key && !(k.mod & KMOD_CTRL)) key = KeyFor(k);
            if (!key || (ev.key.repeat && !Repeats(*key))) break;
            _events.push_back(InputEvent::KeyDown(*key));
            break;
        }
        case SDL_TEXTINPUT:
            _events.push_back(InputEvent::Typed(Kind::Text, ev.text.text));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which)) _controllers.push_back(gc);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = _controllers.begin(); it != _controllers.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == ev.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    _controllers.erase(it);
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (auto key = ControllerKeyFor(ev.cbutton.button)) _events.push_back(InputEvent::KeyDown(*key));
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // The stick moves the focus once each time it is pushed past halfway, and again only after it
            // came back near the middle.
            const bool x = ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (!x && ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            int& state = _stick[x ? 0 : 1];
            const int v = ev.caxis.value;
            if (state == 0 && (v > 16384 || v < -16384)) {
                state = v > 0 ? 1 : -1;
                const Key key = x ? (state > 0 ? Key::FocusRight : Key::FocusLeft)
                                  : (state > 0 ? Key::FocusDown : Key::FocusUp);  // SDL's y grows downwards
                _events.push_back(InputEvent::KeyDown(key));
            } else if (state != 0 && v < 9830 && v > -9830) {
                state = 0;
            }
            break;
        }
        default:
            break;
    }
}

void DesktopWindow::Impl::SyncTextInput(const FocusedField* field) {
    // No field and an inactive field both mean off. SDL is called only when the state changes, not
    // in every frame.
    bool want = field && field->active;
    bool active = SDL_IsTextInputActive();
    if (want && !active) {
        // Tell an input method where the field is, in window coordinates.
        SDL_Rect rect{int(field->rect.x / _pixelScaleX), int(field->rect.y / _pixelScaleY),
                      int(field->rect.w / _pixelScaleX), int(field->rect.h / _pixelScaleY)};
        // Set before text input starts, so that an input method can open in the right place.
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
    } else if (!want && active) {
        SDL_StopTextInput();
    }
}

void DesktopWindow::Impl::Show(const std::vector<RectF>& damage, bool all) {
    cairo_surface_t* cs = _painter.Surface();
    // The rectangles below assume a picture as large as the screen. With another size nothing is
    // shown, which avoids reading past the painter's pixels.
    if (!cs || _painter.Width() != _width || _painter.Height() != _height) return;
    unsigned char* data = cairo_image_surface_get_data(cs);
    const int stride = cairo_image_surface_get_stride(cs);
    _rects.clear();
    if (all)
        _rects.push_back({0, 0, _width, _height});
    else
        for (const RectF& r : damage) _rects.push_back(ToSdl(r));
    if (_renderer) {
        if (!_texture) return;
        // SDL wants the address of the rectangle's first pixel and the stride of the whole
        // picture. For x 10, y 2 and a stride of 3200, that is 2 * 3200 + 10 * 4 = 6440 bytes in.
        for (const SDL_Rect& r : _rects)
            SDL_UpdateTexture(_texture, &r, data + size_t(r.y) * size_t(stride) + size_t(r.x) * 4, stride);
        // The whole texture is drawn even for small damage, because the renderer's back buffer is
        // not kept from one present to the next; the texture is.
        SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
        SDL_RenderPresent(_renderer);
        return;
    }
    if (!_windowSurface) return;
    // When the painter drew straight into the window's surface, there is nothing to copy and only
    // the update below remains.
    if (data != static_cast<unsigned char*>(_windowSurface->pixels)) {
        // _frame wraps the painter's pixels without copying them, so it must be made anew when
        // they move or change size.
        if (!_frame || _frameData != data || _frame->w != _width || _frame->h != _height) {
            if (_frame) SDL_FreeSurface(_frame);
            _frame = SDL_CreateRGBSurfaceWithFormatFrom(data, _width, _height, 32, stride,
                                                        SDL_PIXELFORMAT_ARGB8888);
            _frameData = data;
            if (!_frame) return;
            // A surface with an alpha channel is blended by default; this makes it a plain copy.
            SDL_SetSurfaceBlendMode(_frame, SDL_BLENDMODE_NONE);
        }
        for (SDL_Rect r : _rects) {
            // The blit writes the clipped rectangle back into its target argument, so it gets a
            // copy and _rects stays unchanged for the update that follows.
            SDL_Rect dst = r;
            SDL_BlitSurface(_frame, &r, _windowSurface, &dst);
        }
    }
    // Updates just the listed rectangles. The counter rises only on a failure, so a lasting error
    // fills the log with five lines at most.
    if (SDL_UpdateWindowSurfaceRects(_window, _rects.data(), int(_rects.size())) != 0 && ++_errors <= 5)
        Log::Write(std::string("desktop: cannot update the window: ") + SDL_GetError());
}

double DesktopWindow::Impl::RefreshPeriod() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(_window);
    // A rate of 0 means unknown to SDL. That and any rate under 20 Hz are taken as 60 Hz; 144 Hz
    // gives about 6.9 ms.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20)
        return 1.0 / double(mode.refresh_rate);
    return 1.0 / 60.0;
}

bool DesktopWindow::Impl::Poll() {
    _frameStart = SDL_GetPerformanceCounter();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Handle(ev);
    if (_quit || g_quitRequested) return false;
    if (_placeChecks > 0) PlaceInFrame();
    _dt = Seconds(_frameStart - _last);
    _last = _frameStart;
    return true;
}

// To be called after Poll, since a resize handled there replaces the window's surface and the
// painter must be given the new one.
Painter& DesktopWindow::Impl::FramePainter() {
    // Without a GPU the painter draws straight into the window's framebuffer where its pixels are laid
    // out as cairo's; presenting is then only telling the window which rectangles changed.
    const bool direct = _windowSurface && _windowSurface->format->BytesPerPixel == 4 &&
                        (_windowSurface->format->format == SDL_PIXELFORMAT_RGB888 ||
                         _windowSurface->format->format == SDL_PIXELFORMAT_ARGB8888) &&
                        !SDL_MUSTLOCK(_windowSurface);
    // The pixels of a surface that needs locking are valid only while it is locked, so such a
    // window, like one with another pixel layout, gets its picture by the blit in Show.
    if (direct)
        _painter.SetRetainedBuffer(_windowSurface->pixels, _windowSurface->w, _windowSurface->h,
                                   _windowSurface->pitch);
    else
        _painter.SetRetainedBuffer(nullptr, 0, 0, 0);
    return _painter;
}

bool DesktopWindow::Impl::Present(const FrameOutput& out) {
    static const std::vector<RectF> none;
    _events.clear();  // the frame took them; what comes while resting goes to the next one
    // Comes before the early return, so that a change of focus takes effect even when nothing was
    // repainted.
    SyncTextInput(out.field);
    const std::vector<RectF>& damage = out.damage ? *out.damage : none;
    // The screen already shows the current picture, so nothing is copied or presented.
    if (damage.empty() && !_presentAll) return false;
    Show(damage, _presentAll || !out.damage);
    _presentAll = false;
    // Later presents leave here with false; the method returns true once, for the first frame.
    if (_firstShown) return false;
    _firstShown = true;
    if (Verbose()) {
        char line[96];
        std::snprintf(line, sizeof line, "desktop: first frame on screen %.1f ms after start",
                      MsSinceProcessStart());
        Log::Write(line);
    }
    return true;
}

void DesktopWindow::Impl::Rest() {
    // The rest of the display's refresh period is slept out. Input that comes meanwhile waits in the
    // queue for the next frame's poll, which is where it would be taken anyway; waking for each event
    // (every motion of the mouse) would only pump the queue more often.
    for (;;) {
        double left = _period - Seconds(SDL_GetPerformanceCounter() - _frameStart);
        if (left < 0.001) break;
        SDL_Delay(Uint32(std::max(1, int(left * 1000.0))));
    }
}

void DesktopWindow::Wait() {
    SDL_WaitEvent(nullptr);
}

bool DesktopWindow::Focused() const {
    return _impl->_focused;
}

bool DesktopWindow::Minimised() const {
    return _impl->_minimised;
}

WindowPlace DesktopWindow::LastPlace() const {
    return _impl->_place;
}

DesktopWindow::DesktopWindow(DesktopWindowConfig config) : _impl(std::make_unique<Impl>(std::move(config))) {}
DesktopWindow::~DesktopWindow() {
    // Does nothing more if the caller has already shut the window down.
    Shutdown();
}

bool DesktopWindow::Open(std::string& why) {
    // Clears a request left over from before, which would otherwise end the new window at its
    // first Poll.
    g_quitRequested = false;
    // Besides checking, this starts SDL's video system, so Impl::Open finds it running.
    if (!DesktopDisplayAvailable(&why)) return false;
    return _impl->Open(why);
}

bool DesktopWindow::Poll() {
    return _impl->Poll();
}

std::span<const InputEvent> DesktopWindow::Events() const {
    // A view, not a copy: Present empties the list and Poll or Rest may move it, so it must not be
    // kept past the frame.
    return _impl->_events;
}

double DesktopWindow::FrameSeconds() const {
    return _impl->_dt;
}

int DesktopWindow::Width() const {
    return _impl->Width();
}

int DesktopWindow::Height() const {
    return _impl->Height();
}

Painter& DesktopWindow::FramePainter() {
    return _impl->FramePainter();
}

bool DesktopWindow::Present(const FrameOutput& out) {
    return _impl->Present(out);
}

void DesktopWindow::Rest() {
    _impl->Rest();
}

void DesktopWindow::Shutdown() {
    // Once this has run, _impl is null and the other methods that use it must not be called.
    if (!_impl) return;
    if (Verbose()) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Linux reports the peak in kilobytes, so dividing by 1024 gives megabytes.
        Log::Write("desktop: peak memory " + std::to_string(usage.ru_maxrss / 1024) + " MB");
    }
    // Destroys the window and what hangs on it while SDL is still running; SDL_Quit has to come
    // after.
    _impl.reset();
    SDL_Quit();
}

void RequestDesktopQuit() {
    // The flag alone is enough for the next Poll. The event below also wakes Rest, which would
    // otherwise wait out its time.
    g_quitRequested = true;
    // Events can be pushed only while SDL's event system is running.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
    }
}

namespace {

// How long the display has to answer before the game gives up on it.
constexpr int DISPLAY_ANSWER_SECONDS = 15;

// Ends the program with exit status 2 and `message` when Done is not called in time.
class DisplayWatchdog {
  public:
    explicit DisplayWatchdog(std::string message)
        : _message(std::move(message)), _thread([this] {
              std::unique_lock lock(_mutex);
              if (_done.wait_for(lock, std::chrono::seconds(DISPLAY_ANSWER_SECONDS),
                                 [this] { return _finished; }))
                  return;
              std::fprintf(stderr, "%s\n", _message.c_str());
              std::fflush(stderr);
              std::_Exit(2);
          }) {}
    ~DisplayWatchdog() { Done(); }
    DisplayWatchdog(const DisplayWatchdog&) = delete;
    DisplayWatchdog& operator=(const DisplayWatchdog&) = delete;
    void Done() {
        {
            std::lock_guard lock(_mutex);
            _finished = true;
        }
        _done.notify_all();
        if (_thread.joinable()) _thread.join();
    }

  private:
    std::string _message;
    std::mutex _mutex;
    std::condition_variable _done;
    bool _finished = false;
    std::thread _thread;
};

}  // namespace

bool IsInvisibleVideoDriver(const char* name) {
    if (!name) return false;
    for (const char* invisible : {"dummy", "offscreen", "evdev"})
        if (SDL_strcasecmp(name, invisible) == 0) return true;
    return false;
}

bool DesktopDisplayAvailable(std::string* why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    auto value = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    const bool asked = !value("SDL_VIDEODRIVER").empty();
    const std::string x11 = value("DISPLAY"), wayland = value("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty() && !asked) {
        if (why) *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // SDL would fall back to a driver that draws into memory when the display does not answer, and the
    // game would run unseen: only the drivers of the displays named are tried, unless one is asked for.
    if (!asked) {
        std::string drivers;
        for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i) {
            const char* name = SDL_GetVideoDriver(i);
            // The driver of each display named; no console driver, which would take over the screen.
            const bool wanted = name && ((SDL_strcasecmp(name, "x11") == 0 && !x11.empty()) ||
                                         (SDL_strcasecmp(name, "wayland") == 0 && !wayland.empty()));
            if (!wanted) continue;
            drivers += (drivers.empty() ? "" : ",") + std::string(name);
        }
        if (drivers.empty()) {
            if (why)
                *why = std::string("this build of SDL cannot show a window on ") +
                       (x11.empty() ? "Wayland" : "X11");
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    const std::string where = !x11.empty() ? "the display " + x11 : "the Wayland display " + wayland;
    // A server that takes the connection and never answers would hold the start for ever.
    DisplayWatchdog watchdog(DesktopNoDisplayMessage("no answer from " + where + " in " +
                                                     std::to_string(DISPLAY_ANSWER_SECONDS) + " s"));
    const int initialised = SDL_InitSubSystem(SDL_INIT_VIDEO);
    watchdog.Done();
    // What SDL set up on the way (its D-Bus connection) goes too, when nothing else of SDL is in use.
    auto quitSdl = [] {
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    };
    if (initialised != 0) {
        if (why) *why = "nothing answers at " + where + " (SDL: " + SDL_GetError() + ")";
        quitSdl();
        return false;
    }
    if (!asked && IsInvisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (why) *why = "nothing answers at " + where;
        quitSdl();
        return false;
    }
    return true;
}

std::string DesktopNoDisplayMessage(const std::string& why) {
    return "doodle-derby: " + why +
           "; doodle-derby --headless plays a demo race without a window, and doodle-derby --help lists the "
           "options";
}

}  // namespace platform
