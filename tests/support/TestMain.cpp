// Test entry point: engine log lines go to the log sink only unless
// VELMORA_TEST_LOG is set, so expected failures do not flood the output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::setLogToStderr(std::getenv("VELMORA_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
