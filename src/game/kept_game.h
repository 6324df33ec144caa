// The game in progress kept for the next run, where the host keeps one (the
// page, in the browser's storage): the board, the level, whose turn passed
// last and the take-back history, as a fixed-size record with a version and
// a check sum. Hosts that keep nothing change nothing here.
#pragma once

#include "game/board.h"
#include "game/take_back.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kalonde {

// A board at two bits a cell.
inline constexpr std::size_t PACKED_BOARD_BYTES = BOARD_CELLS / 4;
inline constexpr std::uint8_t KEPT_GAME_VERSION = 1;
// "KLDG", the version, the level, the flags, the history's count, the
// board, the history's boards (all of them, unused ones zero), the CRC-32.
inline constexpr std::size_t KEPT_GAME_HEADER_BYTES = 8;
inline constexpr std::size_t KEPT_GAME_BYTES =
    KEPT_GAME_HEADER_BYTES + PACKED_BOARD_BYTES * (1 + TAKE_BACK_CAPACITY) + 4;

using KeptGameBytes = std::array<std::uint8_t, KEPT_GAME_BYTES>;

// What the record holds.
struct KeptGame {
    Board board{};
    std::int16_t level = 0;
    bool last_turn_passed = false;
    TakeBackHistory history{};
};

void encode_kept_game(const KeptGame& game, KeptGameBytes& out);
// The game in `bytes`, or, when they are not a record of this version
// (another size, another program's, damaged, out of range), false with
// `why` saying so in a few words.
bool decode_kept_game(const std::uint8_t* bytes, std::size_t size, KeptGame& game, const char*& why);

// Hands the host the game as it stands now, for the next run.
void keep_game_in_progress();
// Tells the host to forget the kept game (a new game, quit).
void forget_kept_game();
// Once a run, at its first game: the board, level and history kept by an
// earlier run, put in place of the starting ones, and whether the side
// before the human passed. False, changing nothing, when none is kept or it
// cannot be used (said in the host's log); also at every later call.
bool restore_kept_game(bool& last_turn_passed);
// Puts the record back as a fresh process has it: the next
// restore_kept_game() looks again.
void reset_kept_game();

} // namespace kalonde
