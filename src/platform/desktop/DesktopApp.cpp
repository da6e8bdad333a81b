// The SDL2 window, its event loop and frame pacing, and the hand-over of frames from cairo to the screen.
#include "platform/desktop/DesktopApp.h"

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/desktop/CairoPainter.h"
#include "platform/desktop/DesktopLayout.h"
#include "platform/desktop/SdlAudioDevice.h"
#include "platform/desktop/SdlRumbleBridge.h"

namespace platform {
namespace {

// While idle with delayed actions pending, the loop wakes this often (milliseconds) so that they fire on
// time; with none pending it sleeps until input or the next check.
constexpr Uint32 IDLE_WAIT_MS = 10;
// While idle a small check frame is drawn this often (seconds), to notice changes that no other sign
// announces (a behaviour that changes what it shows on its own).
constexpr double IDLE_CHECK_S = 0.25;
// Check frames are drawn at this fraction of the screen size, which is enough to see a change.
constexpr int CHECK_DIVISOR = 2;
// Frames with no input, no animation and an unchanged picture before the loop goes idle.
constexpr int STILL_FRAMES_TO_IDLE = 2;
constexpr float MAX_DT = 0.1f;
// The bars around the picture when the window's shape is not 9:16.
constexpr Uint8 BAR_R = 0x14, BAR_G = 0x18, BAR_B = 0x22;

std::atomic<bool> g_quitRequested{false};
SdlAudioDevice* g_audio = nullptr;
SdlRumbleBridge* g_rumble = nullptr;

// DD_DESKTOP_VERBOSE=1 logs the renderer chosen, the time to the first frame and the peak memory.
bool Verbose() {
    static const bool verbose = [] {
        const char* v = std::getenv("DD_DESKTOP_VERBOSE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return verbose;
}

// Milliseconds since the process started: from $DD_T0 (a shell's $EPOCHREALTIME taken just before the
// start) when set, else from the kernel's start time of the process (in 10 ms steps).
double MsSinceProcessStart() {
    if (const char* t0 = std::getenv("DD_T0"); t0 && *t0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - std::strtod(t0, nullptr)) * 1000.0;
    }
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));  // fields from the third (state) on
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 -
           double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Sends the engine's frame into a caller's pixel buffer (the locked texture) instead of the painter's own
// surface; everything else goes straight to the cairo painter.
class TexturePainter final : public Painter {
  public:
    TexturePainter(CairoPainter& p, void* pixels, int pitch) : _p(p), _pixels(pixels), _pitch(pitch) {}
    void BeginFrame(int w, int h, Color clear) override { _p.BeginFrameInto(_pixels, w, h, _pitch, clear); }
    void EndFrame() override { _p.EndFrame(); }
    void Save() override { _p.Save(); }
    void Restore() override { _p.Restore(); }
    void Translate(float x, float y) override { _p.Translate(x, y); }
    void Scale(float sx, float sy) override { _p.Scale(sx, sy); }
    void Rotate(float radians) override { _p.Rotate(radians); }
    void MultiplyAlpha(float alpha) override { _p.MultiplyAlpha(alpha); }
    void ClipRect(RectF r) override { _p.ClipRect(r); }
    void FillRoundedRect(RectF r, float radius, Color c) override { _p.FillRoundedRect(r, radius, c); }
    void StrokeRoundedRect(RectF r, float radius, float width, Color c) override {
        _p.StrokeRoundedRect(r, radius, width, c);
    }
    void FillShadow(RectF r, float radius, float blur, Color c) override {
        _p.FillShadow(r, radius, blur, c);
    }
    void FillCircle(float cx, float cy, float radius, Color c) override { _p.FillCircle(cx, cy, radius, c); }
    void FillRingSector(float cx, float cy, float outer, float inner, float start, float sweep,
                        Color c) override {
        _p.FillRingSector(cx, cy, outer, inner, start, sweep, c);
    }
    void StrokePolyline(const float* xy, int count, float width, Color c) override {
        _p.StrokePolyline(xy, count, width, c);
    }
    void FillPolygon(const float* xy, int count, Color c) override { _p.FillPolygon(xy, count, c); }
    void DrawText(std::string_view utf8, RectF box, const TextStyle& style) override {
        _p.DrawText(utf8, box, style);
    }
    float MeasureText(std::string_view utf8, float sizePx) override { return _p.MeasureText(utf8, sizePx); }
    void DrawSvg(std::string_view key, std::string_view svg, RectF r, Color tint) override {
        _p.DrawSvg(key, svg, r, tint);
    }

  private:
    CairoPainter& _p;
    void* _pixels;
    int _pitch;
};

// A fast fingerprint of a frame's pixels, to tell whether anything on screen changed.
uint64_t HashPixels(const void* pixels, int pitch, int w, int h) {
    uint64_t hash = 0xcbf29ce484222325ull;
    const size_t rowWords = size_t(w) * 4 / 8;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitch);
        for (size_t i = 0; i < rowWords; ++i) {
            uint64_t word;
            std::memcpy(&word, row + i * 8, 8);
            hash = (hash ^ word) * 0x100000001b3ull;
        }
        if (w % 2) {
            uint32_t last;
            std::memcpy(&last, row + size_t(w - 1) * 4, 4);
            hash = (hash ^ last) * 0x100000001b3ull;
        }
    }
    return hash;
}

std::optional<engine::Key> KeyFor(const SDL_Keysym& k) {
    switch (k.sym) {
        case SDLK_1:
        case SDLK_KP_1:
            return engine::Key::Num1;
        case SDLK_2:
        case SDLK_KP_2:
            return engine::Key::Num2;
        case SDLK_3:
        case SDLK_KP_3:
            return engine::Key::Num3;
        case SDLK_4:
        case SDLK_KP_4:
            return engine::Key::Num4;
        case SDLK_f:
            return engine::Key::F;
        case SDLK_SPACE:
            return engine::Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::Key::Enter;
        case SDLK_ESCAPE:
            return engine::Key::Escape;
        case SDLK_BACKSPACE:
            return engine::Key::Backspace;
        case SDLK_F11:
            return engine::Key::F11;
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_HOME:
            return engine::Key::Home;
        case SDLK_END:
            return engine::Key::End;
        case SDLK_DELETE:
            return engine::Key::Delete;
        default:
            return std::nullopt;
    }
}

// The editing commands of Ctrl with a letter (select all, copy, paste, cut).
std::optional<engine::Key> CtrlKeyFor(const SDL_Keysym& k) {
    switch (k.sym) {
        case SDLK_a:
            return engine::Key::SelectAll;
        case SDLK_c:
            return engine::Key::Copy;
        case SDLK_v:
            return engine::Key::Paste;
        case SDLK_x:
            return engine::Key::Cut;
        default:
            return std::nullopt;
    }
}

// Keys that act again while held down.
bool Repeats(engine::Key k) {
    return k == engine::Key::Backspace || k == engine::Key::Delete || k == engine::Key::Left ||
           k == engine::Key::Right;
}

// True when the machine has a graphics device node that a hardware renderer could use.
bool HasGpuDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// True when an OpenGL renderer runs on the CPU (llvmpipe and the like, as under Xvfb or in a bare VM).
bool IsSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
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
        if (r && !userChoice && IsSoftwareGl(r)) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
    if (!r) r = CreateSoftwareRenderer(window);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    return r;
}

// The frame texture's format. Cairo's ARGB32 frames are opaque, so the X byte of XRGB8888 (RGB888 in
// SDL's names) holds the same bytes; it is preferred because copying it to a 24-bit window is a plain copy,
// where ARGB8888 goes through SDL's slow per-pixel conversion.
Uint32 TextureFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

class DesktopWindow {
  public:
    explicit DesktopWindow(const DesktopConfig& cfg) : _cfg(cfg) {}
    ~DesktopWindow() { Shutdown(); }

    // Opens the window and renderer; on failure says why.
    bool Open(std::string& why);
    void Run();

  private:
    // Handles one event; returns true when it is input or a change that should wake the loop.
    bool Handle(const SDL_Event& ev);
    void Relayout();
    // Draws the engine's frame into the texture; returns its fingerprint if asked, or nothing.
    std::optional<uint64_t> Draw(bool fingerprint);
    // Draws a small frame into a buffer of its own, only for its fingerprint.
    std::optional<uint64_t> DrawCheck();
    std::optional<uint64_t> DrawInto(void* pixels, int pitch, int w, int h, bool fingerprint);
    void Present();
    void SyncTextInput();
    void ReleasePointer();
    engine::Vec2 ToEngine(float windowX, float windowY) const;
    double RefreshPeriod() const;
    // Runs a hook or frame step; an exception is logged (a few times) instead of ending the loop.
    template <class Fn>
    void Guarded(const char* what, Fn&& fn);
    void Shutdown();

    const DesktopConfig& _cfg;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureW = 0, _textureH = 0;
    PixelRect _viewport;
    float _pixelScaleX = 1.f, _pixelScaleY = 1.f;
    CairoPainter _painter;
    std::vector<uint32_t> _checkPixels;

    bool _quit = false;
    bool _force = true;  // the next frame must be drawn and presented
    bool _mouseHeld = false;
    bool _fingerHeld = false;
    SDL_FingerID _finger = 0;
    int _errors = 0;
};

bool DesktopWindow::Open(std::string& why) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(_cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(_cfg.width, 90), std::max(_cfg.height, 160), flags);
    if (!_window) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 90, 160);
    _renderer = CreateRenderer(_window);
    if (!_renderer) {
        why = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    if (Verbose()) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(_renderer, &info);
        Log::Write(std::string("desktop: video ") + SDL_GetCurrentVideoDriver() + ", renderer " + info.name +
                   ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " without vsync") +
                   ", window " + SDL_GetPixelFormatName(SDL_GetWindowPixelFormat(_window)) + ", frames " +
                   SDL_GetPixelFormatName(TextureFormat(_renderer)));
    }
    // Text input is on by default on desktops; it follows the focused input field instead.
    SDL_StopTextInput();
    Relayout();
    return true;
}

void DesktopWindow::Shutdown() {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    _texture = nullptr;
    _renderer = nullptr;
    _window = nullptr;
}

template <class Fn>
void DesktopWindow::Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        if (++_errors <= 5) Log::Write(std::string("desktop: ") + what + " failed: " + e.what());
    } catch (...) {
        if (++_errors <= 5) Log::Write(std::string("desktop: ") + what + " failed");
    }
}

void DesktopWindow::Relayout() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    if (SDL_GetRendererOutputSize(_renderer, &dw, &dh) != 0 || dw <= 0 || dh <= 0)
        SDL_GetWindowSize(_window, &dw, &dh);
    SDL_GetWindowSize(_window, &ww, &wh);
    _pixelScaleX = ww > 0 ? float(dw) / float(ww) : 1.f;
    _pixelScaleY = wh > 0 ? float(dh) / float(wh) : 1.f;
    _viewport = PortraitViewport(dw, dh);
    if (!_texture || _textureW != _viewport.w || _textureH != _viewport.h) {
        if (_texture) SDL_DestroyTexture(_texture);
        _texture = SDL_CreateTexture(_renderer, TextureFormat(_renderer), SDL_TEXTUREACCESS_STREAMING,
                                     _viewport.w, _viewport.h);
        if (_texture)
            SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        else
            Log::Write(std::string("desktop: cannot make the frame texture: ") + SDL_GetError());
        _textureW = _viewport.w;
        _textureH = _viewport.h;
    }
    engine::Engine::Get().SetScreenSize(_viewport.w, _viewport.h);
    _force = true;
}

engine::Vec2 DesktopWindow::ToEngine(float windowX, float windowY) const {
    EnginePoint p = WindowToEngine(windowX, windowY, _pixelScaleX, _pixelScaleY, _viewport);
    return {p.x, p.y};
}

void DesktopWindow::ReleasePointer() {
    // Released off screen, so that a press cut short by losing focus clicks nothing.
    if (_mouseHeld || _fingerHeld) engine::Engine::Get().PointerUp({-1.f, -1.f});
    _mouseHeld = _fingerHeld = false;
}

bool DesktopWindow::Handle(const SDL_Event& ev) {
    auto& eng = engine::Engine::Get();
    switch (ev.type) {
        case SDL_QUIT:
            _quit = true;
            return true;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _quit = true;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    Relayout();
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    _force = true;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleasePointer();
                    return true;
                default:
                    return false;
            }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (_texture) SDL_DestroyTexture(_texture);
            _texture = nullptr;
            Relayout();
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || _fingerHeld)
                return false;
            _mouseHeld = true;
            eng.PointerDown(ToEngine(float(ev.button.x), float(ev.button.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !_mouseHeld)
                return false;
            _mouseHeld = false;
            eng.PointerUp(ToEngine(float(ev.button.x), float(ev.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || _fingerHeld) return false;
            eng.PointerMove(ToEngine(float(ev.motion.x), float(ev.motion.y)));
            return _mouseHeld;  // hovering changes nothing on screen
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(_window, &ww, &wh);
            engine::Vec2 p = ToEngine(ev.tfinger.x * float(ww), ev.tfinger.y * float(wh));
            if (ev.type == SDL_FINGERDOWN) {
                if (_fingerHeld || _mouseHeld) return false;
                _fingerHeld = true;
                _finger = ev.tfinger.fingerId;
                eng.PointerDown(p);
            } else if (!_fingerHeld || ev.tfinger.fingerId != _finger) {
                return false;
            } else if (ev.type == SDL_FINGERUP) {
                _fingerHeld = false;
                eng.PointerUp(p);
            } else {
                eng.PointerMove(p);
            }
            return true;
        }
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = ev.key.keysym;
            if (k.sym == SDLK_F11 && !ev.key.repeat) {
                bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            if (k.mod & (KMOD_ALT | KMOD_GUI)) return false;
            auto key = (k.mod & KMOD_CTRL) ? CtrlKeyFor(k) : KeyFor(k);
            if (!key || (ev.key.repeat && !Repeats(*key))) return false;
            eng.KeyDown(*key);
            return true;
        }
        case SDL_TEXTINPUT:
            eng.TextInput(ev.text.text);
            return true;
        default:
            return false;
    }
}

void DesktopWindow::SyncTextInput() {
    engine::InputField* field = engine::Engine::Get().FocusedField();
    bool active = SDL_IsTextInputActive();
    if (field && !active) {
        // Tell an input method where the field is, in window coordinates.
        engine::Rect r = field->GetElement()->WorldRect();
        float s = engine::CanvasScale();
        SDL_Rect rect{int((float(_viewport.x) + r.x * s) / _pixelScaleX),
                      int((float(_viewport.y + _viewport.h) - (r.y + r.h) * s) / _pixelScaleY),
                      int(r.w * s / _pixelScaleX), int(r.h * s / _pixelScaleY)};
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
    } else if (!field && active) {
        SDL_StopTextInput();
    }
}

std::optional<uint64_t> DesktopWindow::DrawInto(void* pixels, int pitch, int w, int h, bool fingerprint) {
    std::optional<uint64_t> hash;
    bool drawn = false;
    Guarded("drawing a frame", [&] {
        TexturePainter painter(_painter, pixels, pitch);
        engine::Engine::Get().Render(painter, w, h);
        drawn = true;
        if (fingerprint) hash = HashPixels(pixels, pitch, w, h);
    });
    if (!drawn) _painter.EndFrame();  // a frame cut short: close it before the buffer goes away
    return hash;
}

std::optional<uint64_t> DesktopWindow::Draw(bool fingerprint) {
    if (!_texture) return std::nullopt;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_texture, nullptr, &pixels, &pitch) != 0) {
        if (++_errors <= 5)
            Log::Write(std::string("desktop: cannot lock the frame texture: ") + SDL_GetError());
        return std::nullopt;
    }
    std::optional<uint64_t> hash = DrawInto(pixels, pitch, _viewport.w, _viewport.h, fingerprint);
    SDL_UnlockTexture(_texture);
    return hash;
}

std::optional<uint64_t> DesktopWindow::DrawCheck() {
    int w = std::max(1, _viewport.w / CHECK_DIVISOR), h = std::max(1, _viewport.h / CHECK_DIVISOR);
    _checkPixels.resize(size_t(w) * size_t(h));
    return DrawInto(_checkPixels.data(), w * 4, w, h, true);
}

void DesktopWindow::Present() {
    SDL_SetRenderDrawColor(_renderer, BAR_R, BAR_G, BAR_B, 255);
    // Only the bars need paint; the picture covers the rest.
    int dw = _viewport.x * 2 + _viewport.w, dh = _viewport.y * 2 + _viewport.h;
    SDL_GetRendererOutputSize(_renderer, &dw, &dh);
    SDL_Rect bars[4] = {
        {0, 0, _viewport.x, dh},
        {_viewport.x + _viewport.w, 0, dw - _viewport.x - _viewport.w, dh},
        {_viewport.x, 0, _viewport.w, _viewport.y},
        {_viewport.x, _viewport.y + _viewport.h, _viewport.w, dh - _viewport.y - _viewport.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(_renderer, &bar);
    SDL_Rect dst{_viewport.x, _viewport.y, _viewport.w, _viewport.h};
    if (_texture) SDL_RenderCopy(_renderer, _texture, nullptr, &dst);
    SDL_RenderPresent(_renderer);
}

double DesktopWindow::RefreshPeriod() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20)
        return 1.0 / double(mode.refresh_rate);
    return 1.0 / 60.0;
}

void DesktopWindow::Run() {
    auto& eng = engine::Engine::Get();
    const double freq = double(SDL_GetPerformanceFrequency());
    auto seconds = [freq](Uint64 ticks) { return double(ticks) / freq; };
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 lastCheck = last;
    double period = RefreshPeriod();
    bool idle = false, firstShown = false, devicesOpen = false;
    int stillFrames = 0;
    std::optional<uint64_t> lastHash;
    bool haveBaseline = false;
    uint64_t checkBaseline = 0;

    while (!_quit && !g_quitRequested) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        bool input = false;
        SDL_Event ev;
        if (idle) {
            double untilCheck = IDLE_CHECK_S - seconds(frameStart - lastCheck);
            // Never longer than the longest frame step, so game time keeps up with real time.
            int waitMs = eng.PendingDelayCount() > 0 ? int(IDLE_WAIT_MS) : int(untilCheck * 1000.0) + 1;
            waitMs = std::clamp(waitMs, 1, int(MAX_DT * 1000.f));
            if (SDL_WaitEventTimeout(&ev, waitMs)) input |= Handle(ev);
        }
        while (SDL_PollEvent(&ev)) input |= Handle(ev);
        if (_quit || g_quitRequested) break;

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = std::clamp(float(seconds(now - last)), 0.f, MAX_DT);
        last = now;

        size_t delaysBefore = eng.PendingDelayCount();
        engine::Scene* sceneBefore = eng.CurrentScene();
        if (_cfg.beforeFrame) Guarded("the before-frame hook", _cfg.beforeFrame);
        Guarded("running a frame", [&] { eng.RunFrame(dt); });
        if (_cfg.afterFrame) Guarded("the after-frame hook", _cfg.afterFrame);
        SyncTextInput();
        if (g_audio) g_audio->Update();

        bool animating = eng.IsAnimating();
        bool changedState = eng.PendingDelayCount() != delaysBefore || eng.CurrentScene() != sceneBefore;
        bool forced = _force;
        bool wake = !idle || input || forced || animating || changedState;
        if (!wake && seconds(now - lastCheck) >= IDLE_CHECK_S) {
            // Idle: a small frame shows whether anything changed since the loop went idle.
            lastCheck = now;
            std::optional<uint64_t> check = DrawCheck();
            if (!check) {
                wake = true;
            } else if (!haveBaseline) {
                haveBaseline = true;
                checkBaseline = *check;
            } else {
                wake = *check != checkBaseline;
            }
        }
        if (wake) {
            _force = false;
            // While something animates the picture changes anyway: no fingerprint needed.
            std::optional<uint64_t> hash = Draw(!animating);
            bool changed = !hash || !lastHash || *hash != *lastHash;
            lastHash = hash;
            if (changed || forced) {
                Present();
                if (!firstShown) {
                    firstShown = true;
                    if (Verbose()) {
                        char line[96];
                        std::snprintf(line, sizeof line, "desktop: first frame on screen %.1f ms after start",
                                      MsSinceProcessStart());
                        Log::Write(line);
                    }
                    if (_cfg.onFirstFrame) Guarded("the first-frame hook", _cfg.onFirstFrame);
                }
            }
            bool still = !input && !animating && !changed && !forced && !changedState;
            stillFrames = still ? stillFrames + 1 : 0;
            idle = stillFrames >= STILL_FRAMES_TO_IDLE;
            haveBaseline = false;
            lastCheck = now;
            if (forced) period = RefreshPeriod();
        }
        // Sound and controllers start after the first frame is up, so that they never delay it.
        if (firstShown && !devicesOpen) {
            devicesOpen = true;
            if (g_audio && !g_audio->Open())
                Log::Write("desktop: " + g_audio->Error() + "; playing silently");
            if (g_rumble) g_rumble->Open();
        }
        // Vsync paces presented frames; frames that were not presented (or a renderer without vsync)
        // wait out the rest of the display's refresh period here.
        if (!idle) {
            double elapsed = seconds(SDL_GetPerformanceCounter() - frameStart);
            int waitMs = int((period - elapsed) * 1000.0);
            if (waitMs >= 1) SDL_Delay(Uint32(waitMs));
        }
    }
}

}  // namespace

int RunDesktop(const DesktopConfig& config) {
    g_quitRequested = false;
    std::string why;
    if (!DesktopDisplayAvailable(&why)) {
        std::fprintf(stderr, "%s\n", DesktopNoDisplayMessage(why).c_str());
        return 2;
    }
    int rc = 0;
    {
        SdlAudioDevice audio;
        SdlRumbleBridge rumble;
        Services& services = GetServices();
        Services saved = services;
        if (config.installServices) {
            services.audio = &audio;
            services.bridge = &rumble;
        }
        g_audio = &audio;
        g_rumble = &rumble;
        {
            DesktopWindow window(config);
            if (!window.Open(why)) {
                std::fprintf(stderr, "%s\n", DesktopNoDisplayMessage(why).c_str());
                rc = 2;
            } else {
                bool ready = true;
                if (config.onReady) {
                    try {
                        config.onReady();
                    } catch (const std::exception& e) {
                        std::fprintf(stderr, "doodle-derby: start-up failed: %s\n", e.what());
                        ready = false;
                        rc = 1;
                    }
                }
                if (ready) window.Run();
                if (Verbose()) {
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    Log::Write("desktop: peak memory " + std::to_string(usage.ru_maxrss / 1024) + " MB");
                }
                if (config.onQuit) {
                    try {
                        config.onQuit();
                    } catch (const std::exception& e) {
                        std::fprintf(stderr, "doodle-derby: saving on quit failed: %s\n", e.what());
                        rc = rc ? rc : 1;
                    }
                }
            }
        }
        g_audio = nullptr;
        g_rumble = nullptr;
        if (config.installServices) {
            services.audio = saved.audio;
            services.bridge = saved.bridge;
        }
    }
    SDL_Quit();
    return rc;
}

void RequestDesktopQuit() {
    g_quitRequested = true;
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
    }
}

bool DesktopDisplayAvailable(std::string* why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        if (why) *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    return true;
}

std::string DesktopNoDisplayMessage(const std::string& why) {
    return "doodle-derby: " + why +
           "; try ./play --web (the browser build) or ./play --headless (a demo race)";
}

SdlAudioDevice* DesktopAudio() {
    return g_audio;
}
SdlRumbleBridge* DesktopRumble() {
    return g_rumble;
}

}  // namespace platform
