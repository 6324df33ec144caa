// The window backend's window: opening and closing it with its renderer
// and textures, the screen memory and the video modes, and drawing the
// screen into the window letterboxed, at a limited rate, only when it
// changed.
#include "platform/common/driver_services.h"
#include "platform/common/letterbox.h"
#include "platform/common/picture_pacing.h"
#include "platform/common/tick_clock.h"
#include "platform/common/video_memory.h"
#include "platform/common/wait_loops.h"
#include "platform/common/window_logic.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstring>

namespace platform {

namespace {

using common::Nanos;

constexpr int WINDOW_WIDTH = 960;
constexpr int WINDOW_HEIGHT = 720;
constexpr int WINDOW_MIN_WIDTH = 320;
constexpr int WINDOW_MIN_HEIGHT = 240;

struct WindowState {
    common::VideoMemory video; // the screen, the colour registers, the mode

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;   // 320 x 200, the screen in colour
    SDL_Texture* prescaled = nullptr; // the picture enlarged by a whole factor
    int prescale = 0;                 // factor of prescaled; 0 when none
    bool prescale_failed = false;     // render targets unusable: scale directly
    int max_texture_w = 0;
    int max_texture_h = 0;
    bool window_lost = false; // destroyed by someone else: draw no more

    // When a changed picture is drawn.
    common::PicturePacing pacing{common::WINDOW_PICTURE_RATE};
    std::uint32_t argb[256] = {};
    std::uint32_t pixels[SCREEN_BYTES] = {};
};

WindowState state;

// ---- Renderer and textures -------------------------------------------------------

void destroy_textures()
{
    if (state.prescaled) {
        SDL_DestroyTexture(state.prescaled);
        state.prescaled = nullptr;
    }
    state.prescale = 0;
    if (state.picture) {
        SDL_DestroyTexture(state.picture);
        state.picture = nullptr;
    }
}

bool create_picture_texture()
{
    state.picture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!state.picture) {
        return false;
    }
    SDL_SetTextureScaleMode(state.picture, SDL_ScaleModeNearest);
    return true;
}

void destroy_renderer()
{
    destroy_textures();
    if (state.renderer) {
        SDL_DestroyRenderer(state.renderer);
        state.renderer = nullptr;
    }
}

// A renderer with its picture texture: the accelerated one with vertical
// sync where there is one, else the software renderer.
bool create_renderer()
{
    const Uint32 tries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE};
    for (Uint32 flags : tries) {
        state.renderer = SDL_CreateRenderer(state.window, -1, flags);
        if (state.renderer && create_picture_texture()) {
            SDL_RendererInfo info{};
            state.prescale_failed = true;
            state.max_texture_w = state.max_texture_h = 0;
            if (SDL_GetRendererInfo(state.renderer, &info) == 0) {
                state.prescale_failed = (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0;
                state.max_texture_w = info.max_texture_width;
                state.max_texture_h = info.max_texture_height;
            }
            return true;
        }
        destroy_renderer();
    }
    return false;
}

// ---- The window ------------------------------------------------------------------

void close_window()
{
    destroy_renderer();
    if (state.window) {
        sdl::stop_watching_window_system();
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
        sdl::forget_fullscreen();
    }
    state.pacing.forget();
}

// Without a window the program cannot be seen or played: it is told as if
// the user had closed the window, so it ends through its normal exit.
void window_failed(const char* what)
{
    sdl::report_problem(what, SDL_GetError());
    close_window();
    sdl::request_close();
}

// The window flags that the renderer SDL tries first needs (the one the
// user's SDL_RENDER_DRIVER names, else the first accelerated one): a window
// without them, or with them for a renderer that does without, would be
// replaced by a new one when the renderer is made, which the window system
// could show twice.
Uint32 renderer_window_flags()
{
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const int drivers = SDL_GetNumRenderDrivers();
    for (int i = 0; i < drivers; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0) {
            continue;
        }
        const bool chosen = asked != nullptr && *asked != '\0' ? SDL_strcasecmp(info.name, asked) == 0
                                                                : (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        if (chosen) {
            return SDL_strncmp(info.name, "opengl", 6) == 0 ? SDL_WINDOW_OPENGL : 0;
        }
    }
    return 0;
}

void open_window()
{
    if (state.window) {
        return;
    }
    if (!sdl::start_video()) {
        sdl::report_problem("cannot start the window system", SDL_GetError());
        sdl::request_close();
        return;
    }
    const char* title = sdl::window_title();
    // Hidden until its renderer and its first black picture exist, so that it
    // is shown once, as itself.
    state.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_WIDTH,
                                    WINDOW_HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | renderer_window_flags());
    if (!state.window) {
        window_failed("cannot open the window");
        return;
    }
    SDL_SetWindowMinimumSize(state.window, WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT);
    sdl::name_window(state.window, title);
    state.window_lost = false;
    if (!create_renderer()) {
        window_failed("cannot draw in the window");
        return;
    }
    // After the renderer, whose set-up may put in handlers of its own.
    sdl::watch_window_system(state.window);
    // The program draws its own pointer.
    SDL_ShowCursor(SDL_DISABLE);
    // Black at once, rather than whatever the window system left there.
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    SDL_RenderPresent(state.renderer);
    SDL_ShowWindow(state.window);
    state.pacing.redraw();
}

// ---- Presentation ------------------------------------------------------------------

// The enlarged texture for a destination of the given size; none when render
// targets cannot be used, and the picture is then scaled directly.
SDL_Texture* prescaled_texture(int dest_w, int dest_h)
{
    if (state.prescale_failed) {
        return nullptr;
    }
    const int k = common::prescale_factor(dest_w, dest_h, state.max_texture_w, state.max_texture_h);
    if (state.prescaled && state.prescale == k) {
        return state.prescaled;
    }
    if (state.prescaled) {
        SDL_DestroyTexture(state.prescaled);
        state.prescaled = nullptr;
        state.prescale = 0;
    }
    state.prescaled = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        SCREEN_WIDTH * k, SCREEN_HEIGHT * k);
    if (!state.prescaled) {
        state.prescale_failed = true;
        return nullptr;
    }
    SDL_SetTextureScaleMode(state.prescaled, SDL_ScaleModeLinear);
    state.prescale = k;
    return state.prescaled;
}

void draw_window()
{
    common::build_argb_table(state.video.colours.rgb, state.argb);
    for (std::size_t i = 0; i < SCREEN_BYTES; ++i) {
        state.pixels[i] = state.argb[state.video.screen[i]];
    }
    SDL_UpdateTexture(state.picture, nullptr, state.pixels, SCREEN_WIDTH * static_cast<int>(sizeof(std::uint32_t)));

    int out_w = 0;
    int out_h = 0;
    if (SDL_GetRendererOutputSize(state.renderer, &out_w, &out_h) != 0) {
        SDL_GetWindowSize(state.window, &out_w, &out_h);
    }
    const common::Rect box = common::letterbox(out_w, out_h);
    const SDL_Rect dest{box.x, box.y, box.w, box.h};

    SDL_Texture* source = state.picture;
    if (SDL_Texture* big = prescaled_texture(box.w, box.h)) {
        if (SDL_SetRenderTarget(state.renderer, big) == 0 &&
            SDL_RenderCopy(state.renderer, state.picture, nullptr, nullptr) == 0) {
            source = big;
        }
        SDL_SetRenderTarget(state.renderer, nullptr);
    }
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    SDL_RenderCopy(state.renderer, source, nullptr, &dest);
    SDL_RenderPresent(state.renderer);
}

// Whether the window can be drawn in and is seen: not minimised or hidden.
bool window_visible()
{
    if (!state.renderer || state.window_lost) {
        return false;
    }
    const Uint32 flags = SDL_GetWindowFlags(state.window);
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

} // namespace

// ---- Screen and video modes --------------------------------------------------------

void set_graphics_mode()
{
    state.video.set_graphics_mode();
    open_window();
    state.pacing.redraw();
}

void set_text_mode()
{
    state.video.graphics_mode = false;
    close_window();
    sdl::clear_input();
}

common::VideoMemory& common::video_memory()
{
    return state.video;
}

namespace sdl {

SDL_Window* window()
{
    return state.window;
}

void present_if_changed(Nanos now, common::From from)
{
    if (!state.pacing.show_now(state.video, now, from, window_visible())) {
        return;
    }
    draw_window();
    // Measured after drawing, so a present that waited for the display
    // counts in the interval.
    state.pacing.shown(sdl::elapsed());
}

Nanos picture_due()
{
    return state.pacing.picture_due();
}

void redraw_window()
{
    state.pacing.redraw();
}

void toggle_window_fullscreen()
{
    if (!state.window) {
        return;
    }
    toggle_fullscreen(state.window);
    state.pacing.redraw();
}

// Every texture is lost with the device: make them again.
void recreate_textures()
{
    if (state.renderer) {
        destroy_textures();
        state.prescale_failed = false;
        if (!create_picture_texture()) {
            window_failed("cannot draw in the window");
            return;
        }
    }
    state.pacing.redraw();
}

void window_destroyed()
{
    state.window_lost = true;
    request_close();
}

void shut_down()
{
    close_window();
    // After losing the window, shutting the window system down would send
    // it requests that fail where no handler of ours can take them; the
    // process ends now anyway and its connections with it.
    if (!state.window_lost) {
        stop_video();
    }
}

} // namespace sdl
} // namespace platform
