// Shared set-up of the frame tests: a clean machine and clean records, a
// scratch folder to run in, and a set of small data files made here.
#pragma once

#include "frame/program_state.h"
#include "frame/startup.h"
#include "frame/timer.h"
#include "frame/title.h"
#include "game/flow.h"
#include "platform/headless/headless.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/projection.h"
#include "support/scratch_dir.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace frame_test {

using test_support::Bytes;

inline const std::string DATA_FILE_MESSAGE = "Error: Data file(s) not found";
inline const std::string MOUSE_MESSAGE = "Error: mouse driver not found";

// Thrown from a polling hook to stop a run once it has shown what a test needs.
struct StopRun {};

inline Bytes pattern(std::size_t size, unsigned multiplier, unsigned offset)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * multiplier + offset);
    }
    return bytes;
}

inline void put16(Bytes& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

struct DataFiles {
    Bytes palette = pattern(768, 1, 0); // 6-bit levels; the game only loads them
    Bytes board_texture = pattern(51200, 7, 1);
    Bytes frame_texture = pattern(25600, 13, 5);
    Bytes angle_tables;
    Bytes disc_vertices;
    Bytes disc_triangles;
    Bytes title;

    DataFiles()
    {
        for (std::uint8_t& level : palette) {
            level &= 63;
        }
        // Cosines then sines, 16.16, as the renderer expects them.
        angle_tables.resize(2880);
        for (int half = 0; half < 2; ++half) {
            for (int i = 0; i < 360; ++i) {
                double radians = i * std::numbers::pi / 180.0;
                double value = half == 0 ? std::cos(radians) : std::sin(radians);
                auto raw = static_cast<std::int32_t>(std::lround(value * 65536.0));
                std::memcpy(&angle_tables[half * 1440 + i * 4], &raw, 4);
            }
        }
        // A small flat disc: a centre and a ring of 32 around it.
        disc_vertices.resize(198);
        for (int i = 0; i < 33; ++i) {
            double a = i * 2.0 * std::numbers::pi / 32.0;
            auto x = static_cast<std::int16_t>(i == 0 ? 0 : std::lround(40 * std::cos(a)));
            auto z = static_cast<std::int16_t>(i == 0 ? 0 : std::lround(40 * std::sin(a)));
            put16(disc_vertices, i * 6, static_cast<std::uint16_t>(x));
            put16(disc_vertices, i * 6 + 2, static_cast<std::uint16_t>(-10));
            put16(disc_vertices, i * 6 + 4, static_cast<std::uint16_t>(z));
        }
        disc_triangles.resize(288);
        for (int t = 0; t < 48; ++t) {
            int k = t % 32;
            put16(disc_triangles, t * 6, 0);
            put16(disc_triangles, t * 6 + 2, static_cast<std::uint16_t>(1 + (k + 1) % 32));
            put16(disc_triangles, t * 6 + 4, static_cast<std::uint16_t>(1 + k));
        }
        title = make_title(1000);
    }

    // A title file of the given size: header, five pixels of 7, one of 69,
    // zeros, and a palette whose first bytes are 255, 3, 128.
    static Bytes make_title(std::size_t size)
    {
        Bytes file(size, 0);
        file[128] = 0xC5;
        file[129] = 7;
        file[130] = 0x45;
        std::size_t palette = size - 768;
        for (std::size_t i = 0; i < 768; ++i) {
            file[palette + i] = 128;
        }
        file[palette] = 255;
        file[palette + 1] = 3;
        return file;
    }

    void write_all() const
    {
        test_support::write_file("resource/kal3.dat", palette);
        test_support::write_file("resource/kal1.dat", board_texture);
        test_support::write_file("resource/kal2.dat", frame_texture);
        test_support::write_file("resource/kal4.dat", angle_tables);
        test_support::write_file("resource/kal5.dat", disc_vertices);
        test_support::write_file("resource/kal6.dat", disc_triangles);
        test_support::write_file("resource/kal8.dat", title);
    }
};

inline Bytes bytes_of(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    return Bytes(p, p + size);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::reset_machine();
        kalonde::reset_program_state();
    }

    void TearDown() override { platform::headless::reset_machine(); }

    // Runs the program from its entry; the exit code, or -1 when a hook
    // stopped it with StopRun.
    static int run_start_up(const char* tail = "")
    {
        try {
            kalonde::start_up(tail);
        } catch (const platform::ProgramTerminated& end) {
            return end.code;
        } catch (const StopRun&) {
            return -1;
        }
    }

    // Both exits leave the machine as start-up found it, apart from the screen.
    static void expect_installations_undone()
    {
        EXPECT_FALSE(platform::headless::mouse_callback_installed());
        EXPECT_TRUE(platform::headless::tick_vector_is_original());
        EXPECT_EQ(platform::headless::open_file_count(), 0);
    }

    test_support::ScratchDir dir_;
    DataFiles files_;
};

} // namespace frame_test
