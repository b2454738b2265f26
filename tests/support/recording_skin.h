/*
 * Stands in for the skin routines: each attach and tint call is appended, with its arguments, to
 * its own log under one mutex and answered with 1. Tests read the logs back in call order through
 * the getters, which return copies taken under the lock, so calls may come from any thread.
 */
#pragma once

#include "program/skin_routines.h"

#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace brisma::test {

// Skin routines that only record their calls.
class RecordingSkin : public program::SkinRoutines
{
public:
    int attachEx(const Text& skinFile, const Text& reserved) override
    {
        std::lock_guard lock(m_mutex);
        m_attaches.emplace_back(skinFile, reserved);
        return 1;
    }

    int adjustHSV(int hue, int saturation, int value) override
    {
        std::lock_guard lock(m_mutex);
        m_tints.emplace_back(hue, saturation, value);
        return 1;
    }

    std::vector<std::pair<Text, Text>> attaches() const
    {
        std::lock_guard lock(m_mutex);
        return m_attaches;
    }

    std::vector<std::tuple<int, int, int>> tints() const
    {
        std::lock_guard lock(m_mutex);
        return m_tints;
    }

private:
    // Mutable so the const getters can lock it; it guards both logs.
    mutable std::mutex m_mutex;
    std::vector<std::pair<Text, Text>> m_attaches;
    std::vector<std::tuple<int, int, int>> m_tints;
};

} // namespace brisma::test
