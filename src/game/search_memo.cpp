// The memo's table (search_memo.h): entries of 32 words, each word an atomic
// read and written with relaxed order under the entry's version.
#include "game/search_memo.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace kalonde::memo {

namespace {

// An entry's words: the key, the list's header (with the value without a
// move), the counts without a move, the children's values (four to a word),
// and each child's node searches and polling points (one word each).
constexpr int KEY_WORDS = 4;
constexpr int HEADER_WORD = KEY_WORDS;
constexpr int WITHOUT_MOVE_WORD = HEADER_WORD + 1;
constexpr int VALUE_WORDS = (MAX_CHILDREN + 3) / 4;
constexpr int FIRST_VALUE_WORD = WITHOUT_MOVE_WORD + 1;
constexpr int FIRST_COUNT_WORD = FIRST_VALUE_WORD + VALUE_WORDS;
constexpr int ENTRY_WORDS = FIRST_COUNT_WORD + MAX_CHILDREN;
static_assert(ENTRY_WORDS <= 32, "an entry fits 256 bytes");

struct alignas(64) Entry {
    std::atomic<std::uint64_t> words[32];
};

// A bucket: four entries, and before them one cache line with each entry's
// version and its key's hash, so that a lookup that finds nothing reads that
// line alone.
constexpr int ENTRIES_PER_BUCKET = 4;
constexpr int DEEP_ENTRIES = 2;
struct alignas(64) Bucket {
    struct Tag {
        std::atomic<std::uint64_t> version;
        std::atomic<std::uint64_t> hash;
    };
    Tag tags[ENTRIES_PER_BUCKET];
    Entry entries[ENTRIES_PER_BUCKET];
};
static_assert(sizeof(Bucket::tags) == 64, "the tags fill one cache line");

// The key's third word: the human's discs above bit 63, the plies left, the
// side to move and the generation.
constexpr int PLIES_SHIFT = 36;
constexpr int SIDE_SHIFT = 39;
constexpr int GENERATION_SHIFT = 40;
constexpr std::uint32_t GENERATIONS = 1u << 24;

struct Table {
    std::unique_ptr<Bucket[]> buckets;
    std::size_t bucket_count = 0;
    std::size_t bytes = 0;
    int children = MAX_CHILDREN;
    std::uint32_t generation = 1;
};
Table table;

std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

std::uint64_t low(bitboard::Mask mask)
{
    return static_cast<std::uint64_t>(mask);
}

std::uint64_t high(bitboard::Mask mask)
{
    return static_cast<std::uint64_t>(mask >> 64);
}

int plies_of(std::uint64_t key_word)
{
    return static_cast<int>((key_word >> PLIES_SHIFT) & 7);
}

// The header: the children kept, whether the list is complete, the last
// child's square and the value without a move.
constexpr std::uint64_t COMPLETE_BIT = 0x100;
constexpr int LAST_SQUARE_SHIFT = 16;
constexpr int WITHOUT_MOVE_SHIFT = 32;

std::uint64_t header_of(int count, bool complete, int last_square, std::int16_t without_move)
{
    return static_cast<std::uint64_t>(count) | (complete ? COMPLETE_BIT : 0) |
           (static_cast<std::uint64_t>(last_square) << LAST_SQUARE_SHIFT) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(without_move)) << WITHOUT_MOVE_SHIFT);
}

std::uint64_t counts_word(const SubtreeCount& count)
{
    return count.nodes | (count.polls << 32);
}

bool fits_counts_word(const SubtreeCount& count)
{
    return count.nodes <= UINT32_MAX && count.polls <= UINT32_MAX;
}

std::uint64_t value_bits(std::int16_t value, int slot)
{
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(value)) << (16 * (slot % 4));
}

std::int16_t value_at(const std::uint64_t (&values)[VALUE_WORDS], int slot)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(values[slot / 4] >> (16 * (slot % 4))));
}

// An entry's tag: the high half of its key's hash, the generation and the
// plies left, never 0 (0: never written), so that the tags tell which
// entries may hold a key and which are free or worth least.
constexpr int TAG_GENERATION_SHIFT = 8;

std::uint64_t tag_of(const Key& key)
{
    return (key.hash & 0xffffffff00000000ULL) |
           (static_cast<std::uint64_t>(table.generation) << TAG_GENERATION_SHIFT) |
           (static_cast<std::uint64_t>(plies_of(key.words[2])) << 1) | 1;
}

std::uint32_t tag_generation(std::uint64_t tag)
{
    return static_cast<std::uint32_t>((tag >> TAG_GENERATION_SHIFT) & (GENERATIONS - 1));
}

int tag_plies(std::uint64_t tag)
{
    return static_cast<int>((tag >> 1) & 7);
}

// The bucket from the low half of the hash, scaled to the bucket count.
Bucket& bucket_of(const Key& key)
{
    return table.buckets[((key.hash & 0xffffffffULL) * table.bucket_count) >> 32];
}

bool same_key(const Entry& entry, const Key& key)
{
    for (int w = 0; w < KEY_WORDS; ++w) {
        if (entry.words[w].load(std::memory_order_relaxed) != key.words[w]) {
            return false;
        }
    }
    return true;
}

// The entry a list of `key` is kept in: the one holding the key, else one of
// an earlier search or never written, else the one of the first two with the
// fewer plies left when the key has as many (the deeper subtrees are worth
// more), else one of the last two.
int entry_for(Bucket& bucket, const Key& key)
{
    const std::uint64_t tag = tag_of(key);
    for (int e = 0; e < ENTRIES_PER_BUCKET; ++e) {
        if (bucket.tags[e].hash.load(std::memory_order_relaxed) == tag && same_key(bucket.entries[e], key)) {
            return e;
        }
    }
    // The first two entries keep the deeper subtrees, the last two the latest.
    int shallowest = 0;
    for (int e = 0; e < ENTRIES_PER_BUCKET; ++e) {
        const std::uint64_t kept = bucket.tags[e].hash.load(std::memory_order_relaxed);
        if (kept == 0 || tag_generation(kept) != table.generation) {
            return e;
        }
        if (e < DEEP_ENTRIES && tag_plies(kept) < tag_plies(bucket.tags[shallowest].hash.load(std::memory_order_relaxed))) {
            shallowest = e;
        }
    }
    const std::uint64_t kept = bucket.tags[shallowest].hash.load(std::memory_order_relaxed);
    if (plies_of(key.words[2]) >= tag_plies(kept)) {
        return shallowest;
    }
    return DEEP_ENTRIES + static_cast<int>((key.hash >> 40) % (ENTRIES_PER_BUCKET - DEEP_ENTRIES));
}

} // namespace

Key key_of(const SearchPosition& position, Side side, int plies)
{
    Key key;
    key.words[0] = low(position.human);
    key.words[1] = low(position.computer);
    key.words[2] = high(position.human) | (static_cast<std::uint64_t>(plies) << PLIES_SHIFT) |
                   (static_cast<std::uint64_t>(side == Side::Human) << SIDE_SHIFT) |
                   (static_cast<std::uint64_t>(table.generation) << GENERATION_SHIFT);
    key.words[3] = high(position.computer);
    key.hash = mix(key.words[0] ^ mix(key.words[1] ^ mix(key.words[2] ^ (key.words[3] << 24))));
    return key;
}

void make_table(std::size_t bytes, int children)
{
    children = std::clamp(children, 1, MAX_CHILDREN);
    if (bytes == table.bytes && children == table.children) {
        return;
    }
    const std::size_t count = std::min<std::size_t>(bytes / sizeof(Bucket), UINT32_MAX);
    table.buckets.reset();
    table.buckets = count == 0 ? nullptr : std::make_unique<Bucket[]>(count);
    table.bucket_count = count;
    table.bytes = bytes;
    table.children = children;
    table.generation = 1;
}

bool in_use()
{
    return table.bucket_count != 0;
}

std::size_t entries()
{
    return table.bucket_count * ENTRIES_PER_BUCKET;
}

void begin_search()
{
    if (++table.generation == GENERATIONS) {
        // Every stamp has been used: the entries are cleared once.
        for (std::size_t b = 0; b < table.bucket_count; ++b) {
            for (auto& tag : table.buckets[b].tags) {
                tag.hash.store(0, std::memory_order_relaxed);
            }
        }
        table.generation = 1;
    }
}

void prefetch(const Key& key)
{
    __builtin_prefetch(&bucket_of(key).tags[0]);
}

bool find(const Key& key, ChildList& list)
{
    Bucket& bucket = bucket_of(key);
    const std::uint64_t tag = tag_of(key);
    for (int e = 0; e < ENTRIES_PER_BUCKET; ++e) {
        if (bucket.tags[e].hash.load(std::memory_order_relaxed) != tag) {
            continue;
        }
        const std::uint64_t version = bucket.tags[e].version.load(std::memory_order_acquire);
        const Entry& entry = bucket.entries[e];
        if ((version & 1) != 0 || !same_key(entry, key)) {
            continue;
        }
        const std::uint64_t header = entry.words[HEADER_WORD].load(std::memory_order_relaxed);
        const std::uint64_t without = entry.words[WITHOUT_MOVE_WORD].load(std::memory_order_relaxed);
        std::uint64_t values[VALUE_WORDS];
        for (int w = 0; w < VALUE_WORDS; ++w) {
            values[w] = entry.words[FIRST_VALUE_WORD + w].load(std::memory_order_relaxed);
        }
        const int count = std::min(static_cast<int>(header & 0xff), MAX_CHILDREN);
        for (int k = 0; k < count; ++k) {
            const std::uint64_t counts = entry.words[FIRST_COUNT_WORD + k].load(std::memory_order_relaxed);
            list.children[k] = {value_at(values, k), counts & UINT32_MAX, counts >> 32};
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (bucket.tags[e].version.load(std::memory_order_relaxed) != version) {
            return false; // written meanwhile: missed
        }
        list.count = count;
        list.all_tried = (header & COMPLETE_BIT) != 0;
        if (count > 0) {
            list.squares[count - 1] = static_cast<std::uint8_t>(header >> LAST_SQUARE_SHIFT);
        }
        const auto without_value = static_cast<std::int16_t>(static_cast<std::uint16_t>(header >> WITHOUT_MOVE_SHIFT));
        list.without_move = {without_value, without & UINT32_MAX, without >> 32};
        return true;
    }
    return false;
}

void store(const Key& key, const ChildList& list)
{
    const int count = std::min(list.count, table.children);
    const bool complete = list.all_tried && count == list.count;
    if ((count == 0 && !complete) || (complete && !fits_counts_word(list.without_move))) {
        return;
    }
    for (int k = 0; k < count; ++k) {
        if (!fits_counts_word(list.children[k])) {
            return;
        }
    }
    Bucket& bucket = bucket_of(key);
    const int e = entry_for(bucket, key);
    if (e < 0) {
        return; // every entry holds deeper subtrees
    }
    std::atomic<std::uint64_t>& version = bucket.tags[e].version;
    std::uint64_t seen = version.load(std::memory_order_relaxed);
    if ((seen & 1) != 0 || !version.compare_exchange_strong(seen, seen + 1, std::memory_order_acquire)) {
        return; // another thread is writing it
    }
    std::atomic_thread_fence(std::memory_order_release);
    Entry& entry = bucket.entries[e];
    bucket.tags[e].hash.store(tag_of(key), std::memory_order_relaxed);
    for (int w = 0; w < KEY_WORDS; ++w) {
        entry.words[w].store(key.words[w], std::memory_order_relaxed);
    }
    entry.words[HEADER_WORD].store(
        header_of(count, complete, count > 0 ? list.squares[count - 1] : 0, complete ? list.without_move.value : 0),
        std::memory_order_relaxed);
    entry.words[WITHOUT_MOVE_WORD].store(complete ? counts_word(list.without_move) : 0, std::memory_order_relaxed);
    std::uint64_t values[VALUE_WORDS] = {};
    for (int k = 0; k < count; ++k) {
        values[k / 4] |= value_bits(list.children[k].value, k);
        entry.words[FIRST_COUNT_WORD + k].store(counts_word(list.children[k]), std::memory_order_relaxed);
    }
    for (int w = 0; w < VALUE_WORDS; ++w) {
        entry.words[FIRST_VALUE_WORD + w].store(values[w], std::memory_order_relaxed);
    }
    version.store(seen + 2, std::memory_order_release);
}

} // namespace kalonde::memo
