// Where the game's window first opens: the arithmetic, apart from the
// Win32 calls so that it is tested on any host.
#pragma once

namespace platform::win32 {

// The picture's 4:3 unit: the client area is a whole multiple of it.
inline constexpr int WINDOW_UNIT_WIDTH = 320;
inline constexpr int WINDOW_UNIT_HEIGHT = 240;

struct WindowPlace {
    int x, y;          // the outer window's top left
    int width, height; // the outer window's size
};

// In a work area (the monitor less its task bars) at (left, top), width x
// height, a window whose frame adds frame_width x frame_height to its client
// area: the client the largest whole multiple of 320 x 240 that fits with its
// frame, the window centred. Where not even one fits, the client is cut to
// what the work area leaves, so the window is never larger than it.
constexpr WindowPlace first_window_place(int left, int top, int width, int height, int frame_width,
                                         int frame_height)
{
    const int room_w = width - frame_width;
    const int room_h = height - frame_height;
    const int across = room_w / WINDOW_UNIT_WIDTH;
    const int down = room_h / WINDOW_UNIT_HEIGHT;
    const int factor = across < down ? across : down;
    int client_w = factor * WINDOW_UNIT_WIDTH;
    int client_h = factor * WINDOW_UNIT_HEIGHT;
    if (factor < 1) {
        client_w = room_w < WINDOW_UNIT_WIDTH ? room_w : WINDOW_UNIT_WIDTH;
        client_h = room_h < WINDOW_UNIT_HEIGHT ? room_h : WINDOW_UNIT_HEIGHT;
        client_w = client_w > 1 ? client_w : 1;
        client_h = client_h > 1 ? client_h : 1;
    }
    const int outer_w = client_w + frame_width;
    const int outer_h = client_h + frame_height;
    // A frame wider than the work area starts at its edge.
    const int x = outer_w < width ? left + (width - outer_w) / 2 : left;
    const int y = outer_h < height ? top + (height - outer_h) / 2 : top;
    return {x, y, outer_w, outer_h};
}

} // namespace platform::win32
