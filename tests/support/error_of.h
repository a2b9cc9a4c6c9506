#pragma once

#include "base/control.h"
#include "base/ports.h"

#include <gtest/gtest.h>

#include <functional>

namespace scalelist {

// The number of the error an action raises, 0 when it raises none.
inline int errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RuntimeError& error) {
        return error.number;
    }
    return 0;
}

// A port operation that must succeed.
inline void expectDone(const PortResult& result) { EXPECT_EQ(result.error, 0) << result.reason; }

}  // namespace scalelist
