// The game in progress kept for the next run: its record and its encoding.
#include "game/kept_game.h"

#include "game/flow_state.h"
#include "game/search.h"
#include "platform/platform.h"

#include <algorithm>

namespace kalonde {

namespace {

constexpr std::uint8_t MAGIC[4] = {'K', 'L', 'D', 'G'};
constexpr std::size_t VERSION_AT = 4;
constexpr std::size_t LEVEL_AT = 5;
constexpr std::size_t FLAGS_AT = 6;
constexpr std::size_t COUNT_AT = 7;
// The check sum fills the last four bytes and covers everything before them.
constexpr std::size_t CRC_AT = KEPT_GAME_BYTES - 4;
constexpr std::uint8_t PASSED_FLAG = 1;
constexpr int CELLS_PER_BYTE = 4;
constexpr int CELL_BITS = 2;
constexpr std::uint8_t CELL_MASK = 3;

static_assert(KEPT_GAME_BYTES <= platform::KEPT_RECORD_CAPACITY);
static_assert(TAKE_BACK_CAPACITY <= 255, "the history's count is one byte");

struct KeptGameState {
    bool looked = false; // this run has looked for a kept game
    // Scratch space: each keep overwrites it, and a failed decode can leave it half written, so
    // nothing may rely on it between calls.
    KeptGame game;       // the game being kept or restored
    KeptGameBytes bytes{};
    std::uint8_t read[platform::KEPT_RECORD_CAPACITY] = {}; // what the host had kept, of any size
};

KeptGameState kept;

// The common reflected CRC-32, worked out bit by bit without a table; the ASCII digits 123456789
// give CBF43926 in hexadecimal.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// The first cell of each four goes into the lowest two bits: cells 1, 2, 0, 1 become 1 + 8 + 0 +
// 64 = 73.
void pack_board(const Board& board, std::uint8_t* out)
{
    for (std::size_t i = 0; i < PACKED_BOARD_BYTES; ++i) {
        std::uint8_t byte = 0;
        for (int k = 0; k < CELLS_PER_BYTE; ++k) {
            byte = static_cast<std::uint8_t>(byte | (board[i * CELLS_PER_BYTE + k] & CELL_MASK) << (k * CELL_BITS));
        }
        out[i] = byte;
    }
}

// False when a cell holds no disc code.
bool unpack_board(const std::uint8_t* in, Board& board)
{
    for (std::size_t i = 0; i < PACKED_BOARD_BYTES; ++i) {
        for (int k = 0; k < CELLS_PER_BYTE; ++k) {
            const std::uint8_t cell = (in[i] >> (k * CELL_BITS)) & CELL_MASK;
            if (cell > HumanDisc) {
                return false;
            }
            board[i * CELLS_PER_BYTE + k] = cell;
        }
    }
    return true;
}

} // namespace

// The history's count must not exceed TAKE_BACK_CAPACITY, or the boards would run over the check
// sum and past the end.
void encode_kept_game(const KeptGame& game, KeptGameBytes& out)
{
    // The buffer is used again for each keep, so without this the boards of a longer, earlier
    // history would stay in the unused places.
    out.fill(0);
    std::copy(std::begin(MAGIC), std::end(MAGIC), out.begin());
    out[VERSION_AT] = KEPT_GAME_VERSION;
    out[LEVEL_AT] = static_cast<std::uint8_t>(game.level);
    out[FLAGS_AT] = game.last_turn_passed ? PASSED_FLAG : 0;
    out[COUNT_AT] = static_cast<std::uint8_t>(game.history.count);
    std::uint8_t* at = out.data() + KEPT_GAME_HEADER_BYTES;
    pack_board(game.board, at);
    for (int i = 0; i < game.history.count; ++i) {
        // Place 0 is the current board, so history board i sits one place later: at 25 bytes a
        // board, board 0 starts at byte 33 and board 1 at 58.
        pack_board(game.history.boards[i], at + PACKED_BOARD_BYTES * static_cast<std::size_t>(1 + i));
    }
    // Comes last, since any byte changed afterwards would make the record fail its own check.
    const std::uint32_t crc = crc32(out.data(), CRC_AT);
    for (int k = 0; k < 4; ++k) {
        // Low byte first whatever the host's byte order; decode_kept_game puts it together the
        // same way.
        out[CRC_AT + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (8 * k));
    }
}

bool decode_kept_game(const std::uint8_t* bytes, std::size_t size, KeptGame& game, const char*& why)
{
    // The size is tested first, so the bytes are not read at all when it is wrong, and every fixed
    // offset below lies inside the record.
    if (size != KEPT_GAME_BYTES || !std::equal(std::begin(MAGIC), std::end(MAGIC), bytes)) {
        why = "it is not a kept game of this program";
        return false;
    }
    if (bytes[VERSION_AT] != KEPT_GAME_VERSION) {
        why = "it was kept by another version of the game";
        return false;
    }
    std::uint32_t crc = 0;
    for (int k = 0; k < 4; ++k) {
        crc |= static_cast<std::uint32_t>(bytes[CRC_AT + static_cast<std::size_t>(k)]) << (8 * k);
    }
    if (crc != crc32(bytes, CRC_AT)) {
        why = "it is damaged (its check sum does not match)";
        return false;
    }
    const int level = bytes[LEVEL_AT];
    const int count = bytes[COUNT_AT];
    // A matching check sum does not prove the values usable: a count above the capacity would
    // index past the history's boards below.
    if (level < MIN_SEARCH_LEVEL || level > MAX_SEARCH_LEVEL || count > TAKE_BACK_CAPACITY ||
        (bytes[FLAGS_AT] & ~PASSED_FLAG) != 0) {
        why = "it is damaged (a value is out of range)";
        return false;
    }
    const std::uint8_t* at = bytes + KEPT_GAME_HEADER_BYTES;
    bool cells_valid = unpack_board(at, game.board);
    // Clears boards left from an earlier use of the same game, so those beyond the count are
    // blank.
    game.history = TakeBackHistory{};
    for (int i = 0; i < count && cells_valid; ++i) {
        cells_valid = unpack_board(at + PACKED_BOARD_BYTES * static_cast<std::size_t>(1 + i), game.history.boards[i]);
    }
    if (!cells_valid) {
        why = "it is damaged (a square holds no disc code)";
        return false;
    }
    game.history.count = static_cast<std::uint16_t>(count);
    game.level = static_cast<std::int16_t>(level);
    game.last_turn_passed = (bytes[FLAGS_AT] & PASSED_FLAG) != 0;
    return true;
}

// The record has no field for the side to move; the game flow calls this with the human to move,
// and sets last_turn_passed beforehand.
void keep_game_in_progress()
{
    kept.game.board = rules.board;
    kept.game.level = search.SearchLevel;
    kept.game.last_turn_passed = flow.last_turn_passed;
    kept.game.history = take_back_history;
    encode_kept_game(kept.game, kept.bytes);
    platform::keep_record(kept.bytes.data(), kept.bytes.size());
}

void forget_kept_game()
{
    platform::keep_record(nullptr, 0);
}

bool restore_kept_game(bool& last_turn_passed)
{
    if (kept.looked) {
        return false;
    }
    // Set before reading, so a refused record is not tried again and a later new game keeps its
    // starting board.
    kept.looked = true;
    const std::size_t size = platform::kept_record(kept.read, sizeof kept.read);
    if (size == 0) {
        return false;
    }
    const char* why = "";
    // Decoding writes only to the scratch game, so a refusal leaves the board, level and history
    // in play untouched.
    if (!decode_kept_game(kept.read, size, kept.game, why)) {
        platform::note_kept_record_refused(why);
        return false;
    }
    set_board(kept.game.board);
    reset_search_level();
    // The argument is a difference, not a level: a kept 5 with 3 now set passes 2.
    change_search_level(kept.game.level - search.SearchLevel);
    restore_take_back(kept.game.history);
    last_turn_passed = kept.game.last_turn_passed;
    return true;
}

void reset_kept_game()
{
    // The other fields need no clearing, as each is filled again before it is read.
    kept.looked = false;
}

} // namespace kalonde
