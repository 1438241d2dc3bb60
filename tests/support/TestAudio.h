#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <cstring>

namespace testing {

// Set to 1 where a test may open the machine's default sound device (on a desktop: the user's own
// sound server). Unset, the few tests that check a real device skip, saying so.
inline constexpr const char* kRealAudioOptIn = "KESTROVA_TEST_REAL_AUDIO";

// Every test binary's main calls it first: the process, and every program it starts, plays through
// SDL's dummy driver, which runs the real mixer in real time without a device. Whatever SDL_AUDIODRIVER
// said before: no test plays through the developer's speakers or opens a stream on their sound server.
inline void useDummyAudio() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Whether the environment lets a test whose very point is a real device open the default one.
inline bool realAudioAllowed() {
    const char* value = std::getenv(kRealAudioOptIn);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace testing
