#include "tsl.h"

#include <gtest/gtest.h>

namespace
{
// The suites share one store for the whole run; it goes when they are done, while JUCE still
// runs, so that JUCE's leak checks at shut-down find nothing left. The settings file is not
// written: no test of these suites is about quitting.
struct StoreAtExit : ::testing::Environment
{
    void TearDown() override { Vantry::discardInstance(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new StoreAtExit);
} // namespace
