// The game's window: its class and procedure, drawing the picture, the
// pointer and the keys, and fullscreen. The procedure only records what the
// window system reports (into the input queue and the machine's flags) or
// draws the last picture again: the program's own code runs only at polling
// points, so nothing it throws (a new game unwinds the program) can cross
// the window system's call-back.
#include "platform/win32/key_map.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_size.h"

#include <windowsx.h>

#include <cstdio>

namespace platform::win32 {

namespace {

constexpr const wchar_t* WINDOW_CLASS = L"KalondeWindow";
constexpr const wchar_t* WINDOW_TITLE = L"Kalonde"; // until the program names it
constexpr int WINDOW_MIN_WIDTH = WINDOW_UNIT_WIDTH;
constexpr int WINDOW_MIN_HEIGHT = WINDOW_UNIT_HEIGHT;
constexpr DWORD WINDOWED_STYLE = WS_OVERLAPPEDWINDOW;
constexpr DWORD FULLSCREEN_STYLE = WS_POPUP;
constexpr int DEFAULT_DPI = 96;
constexpr int ICON_RESOURCE = 1;
// During a modal loop the program runs at least this often (the system's
// shortest timer).
constexpr UINT_PTR MODAL_TIMER = 1;
constexpr UINT MODAL_TIMER_MILLIS = USER_TIMER_MINIMUM;
// The system command that a lone Alt or F10 sends to open the menu bar.
constexpr WPARAM SYSTEM_COMMAND_MASK = 0xFFF0;
// Windows' repeat bit of a key message: the key was already down.
constexpr LPARAM KEY_WAS_DOWN = LPARAM{1} << 30;

// The picture enlarged by a whole factor, as the window's GDI shrinks it
// the last bit to its place; sized for the largest factor.
constexpr int MAX_PRESCALED_PIXELS = SCREEN_WIDTH * common::MAX_PRESCALE * SCREEN_HEIGHT * common::MAX_PRESCALE;

struct Picture {
    std::uint32_t source[SCREEN_BYTES] = {}; // the last picture shown, in colour
    bool valid = false;
    std::uint32_t pixels[MAX_PRESCALED_PIXELS] = {};
    int factor = 0; // of pixels; 0 when they are to be made again
};
Picture picture;

struct Fullscreen {
    bool on = false;
    WINDOWPLACEMENT placement{}; // where the window was before
};
Fullscreen fullscreen;

// The system's DPI functions of Windows 10, looked up so that the program
// starts on older systems too.
using DpiForWindow = UINT(WINAPI*)(HWND);
using DpiForSystem = UINT(WINAPI*)();
using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <class Function>
Function user_function(const char* name)
{
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

UINT system_dpi()
{
    static const auto function = user_function<DpiForSystem>("GetDpiForSystem");
    const UINT dpi = function ? function() : 0;
    return dpi > 0 ? dpi : DEFAULT_DPI;
}

UINT window_dpi(HWND window)
{
    static const auto function = user_function<DpiForWindow>("GetDpiForWindow");
    const UINT dpi = function ? function(window) : 0;
    return dpi > 0 ? dpi : system_dpi();
}

// The scale of a monitor (Windows 8.1 on; the system's otherwise).
UINT monitor_dpi(HMONITOR monitor)
{
    using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto function = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<DpiForMonitor>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    UINT x = 0;
    UINT y = 0;
    constexpr int EFFECTIVE_DPI = 0;
    if (function && function(monitor, EFFECTIVE_DPI, &x, &y) == S_OK && y > 0) {
        return y;
    }
    return system_dpi();
}

// The outer size of a window whose client area is w x h at a DPI.
SIZE outer_size(int w, int h, DWORD style, UINT dpi)
{
    static const auto adjust = user_function<AdjustForDpi>("AdjustWindowRectExForDpi");
    RECT r{0, 0, w, h};
    if (!adjust || !adjust(&r, style, FALSE, 0, dpi)) {
        AdjustWindowRectEx(&r, style, FALSE, 0);
    }
    return {r.right - r.left, r.bottom - r.top};
}

// ---- Drawing -----------------------------------------------------------------------

void take_picture(const std::uint8_t* screen, const std::uint8_t* rgb)
{
    std::uint32_t argb[256];
    common::build_argb_table(rgb, argb);
    for (std::size_t i = 0; i < SCREEN_BYTES; ++i) {
        picture.source[i] = argb[screen[i]];
    }
    picture.valid = true;
    picture.factor = 0;
}

void prescale(int k)
{
    const int width = SCREEN_WIDTH * k;
    std::uint32_t* out = picture.pixels;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint32_t* row = picture.source + y * SCREEN_WIDTH;
        std::uint32_t* first = out;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const std::uint32_t colour = row[x];
            for (int i = 0; i < k; ++i) {
                *out++ = colour;
            }
        }
        for (int i = 1; i < k; ++i) {
            std::copy(first, first + width, out);
            out += width;
        }
    }
    picture.factor = k;
}

void fill_black(HDC dc, int left, int top, int right, int bottom)
{
    if (right > left && bottom > top) {
        const RECT r{left, top, right, bottom};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

// The last picture taken, letterboxed in the client area: enlarged by whole
// pixels, then shrunk the rest of the way by GDI's halftone stretching,
// which averages the pixels it joins.
void paint(HDC dc)
{
    RECT client{};
    GetClientRect(machine.window, &client);
    const common::Rect box = common::letterbox(client.right, client.bottom);
    fill_black(dc, 0, 0, client.right, box.y);
    fill_black(dc, 0, box.y + box.h, client.right, client.bottom);
    fill_black(dc, 0, box.y, box.x, box.y + box.h);
    fill_black(dc, box.x + box.w, box.y, client.right, box.y + box.h);
    if (!picture.valid) {
        fill_black(dc, box.x, box.y, box.x + box.w, box.y + box.h);
        return;
    }
    const int k = common::prescale_factor(box.w, box.h);
    if (picture.factor != k) {
        prescale(k);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = SCREEN_WIDTH * k;
    info.bmiHeader.biHeight = -SCREEN_HEIGHT * k; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, box.x, box.y, box.w, box.h, 0, 0, SCREEN_WIDTH * k, SCREEN_HEIGHT * k, picture.pixels, &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

// ---- Input -------------------------------------------------------------------------

void queue_pointer(common::InputKind kind, LPARAM position, bool left_down)
{
    if (!machine.mouse_present) {
        return;
    }
    RECT client{};
    GetClientRect(machine.window, &client);
    const common::DriverPoint p =
        common::window_to_driver_point(GET_X_LPARAM(position), GET_Y_LPARAM(position), client.right, client.bottom);
    machine.delivery.input.push({kind, p.x, p.y, left_down ? common::LEFT_BUTTON : std::uint16_t{0}});
}

bool held(int vk)
{
    return GetKeyState(vk) < 0;
}

// Keys wait in the pointer's queue, so that they keep their order with it.
// Keys held with Alt or the Windows key belong to the desktop.
void queue_key(WPARAM vk, LPARAM flags)
{
    if (!machine.mouse_present || held(VK_MENU) || held(VK_LWIN) || held(VK_RWIN)) {
        return;
    }
    const auto code = static_cast<std::uint32_t>(vk);
    const char32_t unshifted = is_layout_key(code) ? MapVirtualKeyW(code, MAPVK_VK_TO_CHAR) & 0xFFFF : 0;
    Key key{};
    if (!game_key(code, unshifted, key, held(VK_CONTROL)) || ((flags & KEY_WAS_DOWN) != 0 && !is_arrow(key))) {
        return;
    }
    machine.delivery.input.push({common::InputKind::Key, 0, 0, machine.delivery.mouse.buttons, key});
}

// ---- Fullscreen --------------------------------------------------------------------

// A borderless window over the whole monitor the window is on, and back to
// the old place and size.
void toggle_fullscreen()
{
    HWND w = machine.window;
    if (!fullscreen.on) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        fullscreen.placement.length = sizeof fullscreen.placement;
        if (!GetWindowPlacement(w, &fullscreen.placement) ||
            !GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &monitor)) {
            return;
        }
        const RECT& r = monitor.rcMonitor;
        SetWindowLongPtrW(w, GWL_STYLE, FULLSCREEN_STYLE | WS_VISIBLE);
        SetWindowPos(w, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        fullscreen.on = true;
    } else {
        SetWindowLongPtrW(w, GWL_STYLE, WINDOWED_STYLE | WS_VISIBLE);
        SetWindowPlacement(w, &fullscreen.placement);
        SetWindowPos(w, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullscreen.on = false;
    }
    machine.pacing.redraw();
}

// ---- Modal loops -------------------------------------------------------------------

void enter_modal_loop(HWND w)
{
    if (machine.message_fiber != nullptr && SetTimer(w, MODAL_TIMER, MODAL_TIMER_MILLIS, nullptr) != 0) {
        machine.in_modal_loop = true;
    }
}

void leave_modal_loop(HWND w)
{
    if (machine.in_modal_loop) {
        KillTimer(w, MODAL_TIMER);
        machine.in_modal_loop = false;
    }
}

// From the modal loop's timer: the program runs until it takes messages or
// sleeps again, which switches back here.
void run_program()
{
    if (machine.in_modal_loop && machine.on_message_fiber) {
        machine.on_message_fiber = false;
        SwitchToFiber(machine.program_fiber);
    }
}

void CALLBACK message_fiber_main(LPVOID) noexcept
{
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        machine.on_message_fiber = false;
        SwitchToFiber(machine.program_fiber);
    }
}

// Once: the program's thread becomes its fiber, and the messages get theirs.
bool fibers_ready()
{
    if (!machine.fibers_tried) {
        machine.fibers_tried = true;
        machine.program_fiber = ConvertThreadToFiber(nullptr);
        if (machine.program_fiber != nullptr) {
            machine.message_fiber = CreateFiber(0, message_fiber_main, nullptr);
        }
    }
    return machine.message_fiber != nullptr;
}

// ---- The window procedure ------------------------------------------------------------

LRESULT on_key_down(HWND w, UINT message, WPARAM vk, LPARAM flags)
{
    if (vk == VK_RETURN && held(VK_MENU)) {
        if ((flags & KEY_WAS_DOWN) == 0) {
            toggle_fullscreen();
        }
        return 0;
    }
    if (message == WM_KEYDOWN) {
        queue_key(vk, flags);
        return 0;
    }
    return DefWindowProcW(w, message, vk, flags); // Alt+F4, the window menu
}

LRESULT CALLBACK window_procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) noexcept
{
    switch (message) {
    case WM_CLOSE:
        machine.delivery.close_requested = true;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        paint(dc);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the painting covers every pixel
    case WM_SIZE:
        machine.pacing.redraw();
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
            SetCursor(nullptr); // the program draws its own pointer
            return TRUE;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        const SIZE least = outer_size(WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT, WINDOWED_STYLE, window_dpi(w));
        info->ptMinTrackSize = {least.cx, least.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        const auto* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(w, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_MOUSEMOVE:
        queue_pointer(common::InputKind::Move, lp, (wp & MK_LBUTTON) != 0);
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(w); // motion outside the window while held goes to the edge
        queue_pointer(common::InputKind::Press, lp, true);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        queue_pointer(common::InputKind::Release, lp, false);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return on_key_down(w, message, wp, lp);
    case WM_SYSCHAR:
        if (wp == VK_RETURN) {
            return 0; // Alt+Enter: no beep for a key without a menu
        }
        break;
    case WM_SYSCOMMAND:
        // A lone Alt or F10 would put the window into menu mode, where the
        // game's keys go to a menu bar it does not have; Alt+Space still
        // opens the system menu.
        if ((wp & SYSTEM_COMMAND_MASK) == SC_KEYMENU && lp == 0) {
            return 0;
        }
        break;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        enter_modal_loop(w);
        break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        leave_modal_loop(w);
        break;
    case WM_TIMER:
        if (wp == MODAL_TIMER) {
            run_program();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(w, message, wp, lp);
}

// Without a window the program cannot be seen or played: it is told as if
// the user had closed the window, so it ends through its normal exit, and
// the user is told why.
void report_window_problem(const char* what)
{
    char line[160];
    std::snprintf(line, sizeof line, "kalonde: %s (Windows error %lu)", what, GetLastError());
    print_problem(line);
    machine.delivery.close_requested = true;
}

// The first place: on the primary monitor, where the system opens a window
// with no owner, in its work area and at its scale.
WindowPlace first_place()
{
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RECT work{};
    if (GetMonitorInfoW(monitor, &info)) {
        work = info.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    const SIZE outer = outer_size(WINDOW_UNIT_WIDTH, WINDOW_UNIT_HEIGHT, WINDOWED_STYLE, monitor_dpi(monitor));
    return first_window_place(work.left, work.top, work.right - work.left, work.bottom - work.top,
                              outer.cx - WINDOW_UNIT_WIDTH, outer.cy - WINDOW_UNIT_HEIGHT);
}

} // namespace

bool register_window_class()
{
    if (machine.window_class_ready) {
        return true;
    }
    machine.instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = window_procedure;
    c.hInstance = machine.instance;
    c.hIcon = LoadIconW(machine.instance, MAKEINTRESOURCEW(ICON_RESOURCE));
    c.hCursor = nullptr;
    c.lpszClassName = WINDOW_CLASS;
    machine.window_class_ready = RegisterClassExW(&c) != 0;
    return machine.window_class_ready;
}

void open_window()
{
    if (machine.window) {
        return;
    }
    if (!register_window_class()) {
        report_window_problem("cannot register the window's class");
        return;
    }
    const WindowPlace place = first_place();
    wchar_t title[WIDE_TITLE_SIZE];
    if (!machine.title[0] || !to_wide(machine.title, title, WIDE_TITLE_SIZE)) {
        lstrcpynW(title, WINDOW_TITLE, WIDE_TITLE_SIZE);
    }
    machine.window = CreateWindowExW(0, WINDOW_CLASS, title, WINDOWED_STYLE, place.x, place.y, place.width,
                                     place.height, nullptr, nullptr, machine.instance, nullptr);
    if (!machine.window) {
        report_window_problem("cannot open the window");
        return;
    }
    fullscreen = Fullscreen{};
    picture.valid = false;
    ShowWindow(machine.window, SW_SHOW);
    UpdateWindow(machine.window);
    SetForegroundWindow(machine.window);
    machine.pacing.redraw();
}

void close_window()
{
    if (machine.window) {
        leave_modal_loop(machine.window);
        DestroyWindow(machine.window);
        machine.window = nullptr;
    }
    fullscreen = Fullscreen{};
    picture.valid = false;
    machine.pacing.forget();
}

void draw_window(const std::uint8_t* screen, const std::uint8_t* rgb)
{
    take_picture(screen, rgb);
    HDC dc = GetDC(machine.window);
    if (dc) {
        paint(dc);
        ReleaseDC(machine.window, dc);
    }
}

void pump_messages()
{
    if (fibers_ready()) {
        if (!machine.on_message_fiber) {
            machine.on_message_fiber = true;
            SwitchToFiber(machine.message_fiber);
        }
        return;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace platform::win32
