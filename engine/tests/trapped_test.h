// Engine tests run with the engine's floating-point traps unmasked, so that a
// step which raises division by zero, overflow or invalid fails the test with
// the engine's own report instead of passing a NaN along.
#pragma once

#include "run_errors.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace duxel::testing {

class trapped_test : public ::testing::Test {
protected:
    void SetUp() override { install_floating_point_traps(); }
    void TearDown() override { fedisableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID); }
};

}  // namespace duxel::testing
