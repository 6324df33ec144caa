// The record of a game kept for the next run: what it holds comes back as it
// went in, and bytes that are not such a record are refused with a reason.
#include "game_fixture.h"

#include "game/kept_game.h"

#include <cstring>
#include <string>

namespace {

using namespace kalonde;

// A game with a partly filled history. The same seed throughout makes the history boards earlier
// positions of the game that leads to the 31-ply board: after 0, 2 and 4 plies, the first being
// StartingBoard itself.
KeptGame sample_game()
{
    KeptGame game;
    game.board = game_test::random_position(7, 31);
    game.level = 6;
    game.last_turn_passed = true;
    game.history.count = 3;
    for (int i = 0; i < game.history.count; ++i) {
        game.history.boards[i] = game_test::random_position(7, 2 * i);
    }
    return game;
}

// Covers a partly filled, a completely filled and an untouched history, since the number of boards
// in use decides which slots must come back and which must be blank.
TEST(KeptGame, WhatGoesInComesBackOut)
{
    KeptGame full = sample_game();
    full.history.count = TAKE_BACK_CAPACITY;
    for (int i = 0; i < TAKE_BACK_CAPACITY; ++i) {
        full.history.boards[i] = game_test::random_position(static_cast<unsigned>(i), i % 60);
    }
    KeptGame fresh;
    fresh.board = StartingBoard;
    fresh.level = MIN_SEARCH_LEVEL;
    for (const KeptGame& game : {sample_game(), full, fresh}) {
        KeptGameBytes bytes{};
        encode_kept_game(game, bytes);
        KeptGame back;
        // Dirties the last slot before decoding. Where the history is not full, decoding has to
        // clear it; where it is full, the stored board has to replace it.
        back.history.boards[TAKE_BACK_CAPACITY - 1][0] = HumanDisc; // must not survive
        const char* why = "";
        ASSERT_TRUE(decode_kept_game(bytes.data(), bytes.size(), back, why)) << why;
        EXPECT_EQ(back.board, game.board);
        EXPECT_EQ(back.level, game.level);
        EXPECT_EQ(back.last_turn_passed, game.last_turn_passed);
        ASSERT_EQ(back.history.count, game.history.count);
        // Runs to the capacity rather than the count, so that the slots beyond the count are
        // compared with an empty board too.
        for (int i = 0; i < TAKE_BACK_CAPACITY; ++i) {
            EXPECT_EQ(back.history.boards[i], i < game.history.count ? game.history.boards[i] : Board{}) << i;
        }
    }
}

// Each case expects its own reason, which also pins the order of the checks: a wrong first byte or
// version is reported as such although the check sum no longer matches either.
TEST(KeptGame, RefusesWhatIsNotARecordOfThisVersion)
{
    KeptGameBytes good{};
    encode_kept_game(sample_game(), good);
    // Alters a copy of the finished record, so the check sum stays that of the unaltered bytes and
    // good is unchanged for the next case.
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        KeptGameBytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Alters the game before encoding, so the check sum agrees with the bad value and decoding
    // gets as far as the checks on levels and squares. This relies on encode_kept_game writing
    // such values without refusing them.
    const auto encoded = [](void (*change)(KeptGame&)) {
        KeptGame game = sample_game();
        change(game);
        KeptGameBytes bytes{};
        encode_kept_game(game, bytes);
        return bytes;
    };
    // The damaged bytes are made by exclusive or with a nonzero mask, which differs from the
    // original whatever it was; a fixed value might happen to equal it. The bad history cell is in
    // board 2, the last of the three in use.
    const struct {
        const char* name;
        KeptGameBytes bytes;
        std::size_t size;
        const char* why;
    } cases[] = {
        {"short", good, KEPT_GAME_BYTES - 1, "it is not a kept game of this program"},
        {"another program's", changed(0, 'X'), KEPT_GAME_BYTES, "it is not a kept game of this program"},
        {"another version", changed(4, 2), KEPT_GAME_BYTES, "it was kept by another version of the game"},
        {"a board byte changed", changed(20, good[20] ^ 0x10), KEPT_GAME_BYTES,
         "it is damaged (its check sum does not match)"},
        {"the check sum changed", changed(KEPT_GAME_BYTES - 1, good[KEPT_GAME_BYTES - 1] ^ 1), KEPT_GAME_BYTES,
         "it is damaged (its check sum does not match)"},
        {"level 0", encoded([](KeptGame& g) { g.level = 0; }), KEPT_GAME_BYTES,
         "it is damaged (a value is out of range)"},
        {"level 8", encoded([](KeptGame& g) { g.level = MAX_SEARCH_LEVEL + 1; }), KEPT_GAME_BYTES,
         "it is damaged (a value is out of range)"},
        {"a cell of code 3", encoded([](KeptGame& g) { g.board[57] = 3; }), KEPT_GAME_BYTES,
         "it is damaged (a square holds no disc code)"},
        {"a history cell of code 3", encoded([](KeptGame& g) { g.history.boards[2][99] = 3; }), KEPT_GAME_BYTES,
         "it is damaged (a square holds no disc code)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptGame game;
        const char* why = "";
        EXPECT_FALSE(decode_kept_game(c.bytes.data(), c.size, game, why));
        // Compares the text, as the pointers may differ for equal strings. Since why starts empty
        // for each case, a refusal that gives no reason fails here.
        EXPECT_STREQ(why, c.why);
    }
}

} // namespace
