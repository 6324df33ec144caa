// A table of trivially copyable records made once, in memory that comes
// zeroed from the system: a large table is zeroed page by page as it is first
// touched, so that making it at start-up costs next to nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace kalonde {

template <class Record>
class ZeroedTable {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_default_constructible_v<Record>,
                  "zeroed memory holds the records as they are");

public:
    // `count` records, all zero (none for 0); throws std::bad_alloc when the
    // memory cannot be had.
    void make(std::size_t count)
    {
        memory_.reset();
        records_ = nullptr;
        if (count == 0) {
            return;
        }
        // One record more, to start the table on a record's alignment.
        memory_.reset(std::calloc(count + 1, sizeof(Record)));
        if (!memory_) {
            throw std::bad_alloc();
        }
        const auto start = reinterpret_cast<std::uintptr_t>(memory_.get());
        const std::uintptr_t aligned = (start + alignof(Record) - 1) & ~(std::uintptr_t{alignof(Record)} - 1);
        records_ = reinterpret_cast<Record*>(aligned);
    }
    Record* get() const { return records_; }
    Record& operator[](std::size_t index) const { return records_[index]; }

private:
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    std::unique_ptr<void, Free> memory_;
    Record* records_ = nullptr;
};

} // namespace kalonde
