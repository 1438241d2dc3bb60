#include <gtest/gtest.h>

#include "TestAudio.h"
#include "TestHome.h"

// The unit test binary: a home of its own and SDL's dummy audio driver first, then the tests.
int main(int argc, char** argv) {
    testing::useOwnHome();
    testing::useDummyAudio();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
