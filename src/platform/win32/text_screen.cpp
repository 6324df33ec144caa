// The text screen's window (text_screen.h).
#include "platform/win32/text_screen.h"
#include "platform/win32/utf16_pieces.h"
#include "platform/win32/win32_machine.h"

namespace platform::win32 {

namespace {

// Gathers text as UTF-16 in one static buffer and, when asked, shows it in a window that holds the
// caller until it closes. Added bytes pass through the converter, whose pieces are appended by
// keep(); showing flushes the converter, ends the buffer with a zero, splits it into lines, sizes
// a window to them and pumps messages until the window procedure sets the closed flag. The lines
// point into the buffer, so no text may be added while the window is up.
constexpr const wchar_t* TEXT_CLASS = L"KalondeText";
// The title tells how the window closes (besides its close button).
constexpr const wchar_t* TEXT_TITLE = L"Kalonde \u2014 press a key or click to close";
constexpr const wchar_t* TEXT_FONT = L"Consolas";
// More than the window's lines hold; text beyond it is not shown.
constexpr std::size_t WIDE_SIZE = 8192 + 1;
constexpr std::size_t PIECE_SIZE = 256;
constexpr std::size_t MAX_LINES = 64;
constexpr int TEXT_COLUMNS = 80; // the text mode's width
constexpr int FONT_POINTS = 11;
constexpr int POINTS_PER_INCH = 72;
constexpr int MARGIN_CHARACTERS = 2;
constexpr COLORREF TEXT_COLOUR = RGB(0xAA, 0xAA, 0xAA); // the text screen's grey on black
constexpr int ICON_RESOURCE = 1;

// Not zero-terminated: the length alone marks the end, and the pointer holds only until the buffer
// is refilled.
struct Line {
    const wchar_t* start;
    int length;
};

struct TextScreen {
    Utf16Pieces<wchar_t, PIECE_SIZE> converter;
    wchar_t wide[WIDE_SIZE] = {}; // the text kept, zero-terminated
    // Counts UTF-16 units without the terminator, so it never passes WIDE_SIZE - 1.
    std::size_t used = 0;
    Line lines[MAX_LINES] = {};
    int line_count = 0;
    HFONT font = nullptr;
    bool closed = false;
};
TextScreen screen;

// The kept text as lines of at most TEXT_COLUMNS characters, as a text
// screen wraps them, with no empty last one.
void split_lines()
{
    screen.line_count = 0;
    wchar_t* p = screen.wide;
    // A run of 100 characters gives lines of 80 and 20. Lines past MAX_LINES are dropped.
    while (*p != L'\0' && screen.line_count < static_cast<int>(MAX_LINES)) {
        wchar_t* end = p;
        while (*end != L'\0' && *end != L'\n' && end - p < TEXT_COLUMNS) {
            ++end;
        }
        screen.lines[screen.line_count++] = {p, static_cast<int>(end - p)};
        // A line break is swallowed even right after 80 characters, so a full line adds no blank
        // one; two breaks in a row still give an empty line.
        p = *end == L'\n' ? end + 1 : end;
    }
}

void draw_text(HWND w, HDC dc)
{
    RECT client{};
    GetClientRect(w, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const HGDIOBJ old = SelectObject(dc, screen.font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TEXT_COLOUR);
    const int margin = metrics.tmAveCharWidth * MARGIN_CHARACTERS;
    for (int i = 0; i < screen.line_count; ++i) {
        // The first line sits one line height down, which leaves the top margin that text_size()
        // counts.
        TextOutW(dc, margin, metrics.tmHeight * (i + 1), screen.lines[i].start, screen.lines[i].length);
    }
    SelectObject(dc, old);
}

LRESULT CALLBACK text_procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) noexcept
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        draw_text(w, dc);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, since draw_text() fills the whole client area itself;
        // this avoids a flicker.
        return 1;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        // Ends the loop by a flag instead of a quit message, which could otherwise stop a later
        // message loop on this thread.
        screen.closed = true;
        return 0;
    default:
        return DefWindowProcW(w, message, wp, lp);
    }
}

// The client size that holds every line with a margin around.
SIZE text_size(HDC dc)
{
    const HGDIOBJ old = SelectObject(dc, screen.font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    LONG widest = 0;
    for (int i = 0; i < screen.line_count; ++i) {
        SIZE s{};
        GetTextExtentPoint32W(dc, screen.lines[i].start, screen.lines[i].length, &s);
        widest = s.cx > widest ? s.cx : widest;
    }
    SelectObject(dc, old);
    // Three lines of height 18 need 18 * 5 = 90: one spare line above and one below.
    return {widest + 2 * metrics.tmAveCharWidth * MARGIN_CHARACTERS, metrics.tmHeight * (screen.line_count + 2)};
}

HWND create_text_window()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = text_procedure;
    c.hInstance = instance;
    c.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ICON_RESOURCE));
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.lpszClassName = TEXT_CLASS;
    // The class stays registered after the first window, so a second showing finds it there and
    // goes on.
    if (!RegisterClassExW(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return nullptr;
    }
    HDC screen_dc = GetDC(nullptr);
    // A negative height asks for the character height without internal leading: 11 points at 96
    // dots per inch give -15.
    const int height = -MulDiv(FONT_POINTS, GetDeviceCaps(screen_dc, LOGPIXELSY), POINTS_PER_INCH);
    screen.font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN, TEXT_FONT);
    const SIZE client = text_size(screen_dc);
    ReleaseDC(nullptr, screen_dc);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT r{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return CreateWindowExW(0, TEXT_CLASS, TEXT_TITLE, style, work.left + ((work.right - work.left) - w) / 2,
                           work.top + ((work.bottom - work.top) - h) / 2, w, h, nullptr, nullptr, instance, nullptr);
}

// Keeps the converted text as far as it fits, never half a pair of
// surrogates.
void keep(const wchar_t* text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < count;
        // With 8191 units kept, a single unit still fits but a pair does not; the last element
        // stays free for the terminator.
        if (screen.used + (pair ? 2 : 1) > WIDE_SIZE - 1) {
            return;
        }
        screen.wide[screen.used++] = text[i];
        if (pair) {
            screen.wide[screen.used++] = text[++i];
        }
    }
}

} // namespace

void text_screen_add(const char* text, std::size_t length)
{
    screen.converter.feed(text, length, keep);
}

void show_text_screen()
{
    // Must come before the test for emptiness, as it may still hand over text.
    screen.converter.finish(keep);
    if (screen.used == 0) {
        return;
    }
    screen.wide[screen.used] = L'\0';
    // The next text starts afresh, while the lines still read this one up to its terminator.
    screen.used = 0;
    split_lines();
    HWND w = create_text_window();
    if (!w) {
        return;
    }
    screen.closed = false;
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    MSG message;
    // The flag is tested first, so the loop does not block once the window is gone; a quit message
    // or an error ends it too.
    while (!screen.closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (screen.font) {
        DeleteObject(screen.font);
        screen.font = nullptr;
    }
}

} // namespace platform::win32
