// A fresh machine for every test, with the device layer's module data reset.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/zq_data.h"
#include "pc98/machine.h"
#include "tests/support/planes.h"

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc98::set_machine(&m);
        zq_reset_state();
    }
    void TearDown() override { pc98::set_machine(nullptr); }

    // Character word and attribute byte of text cell (x, y), both from 1.
    std::uint16_t cell(int x, int y)
    {
        const std::uint8_t* t = m.video().text_vram() + (y - 1) * 160 + (x - 1) * 2;
        return static_cast<std::uint16_t>(t[0] | (t[1] << 8));
    }
    std::uint8_t attr(int x, int y) { return m.video().attribute_vram()[(y - 1) * 160 + (x - 1) * 2]; }

    // Colour number of graphics pixel (x, y) in the drawn bank.
    int pixel(int x, int y, int bank = 0) { return zq_test::pixel(m.video(), bank, x, y); }
    // Every pixel whose colour is not 0, as (x, y) pairs.
    std::vector<std::pair<int, int>> lit()
    {
        std::vector<std::pair<int, int>> v;
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 640; x++)
                if (pixel(x, y) != 0) v.emplace_back(x, y);
        return v;
    }

    // A program started with this environment (entries "NAME=value").
    void start(const std::vector<std::string>& env = {}, const std::string& path = "A:\\ZQCALC")
    {
        m.dos().start_program(path, env);
    }

    pc98::Machine m;
};
