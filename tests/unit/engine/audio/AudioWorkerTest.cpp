// The sound's worker thread as the engine uses it: held while the outputs are opened again, so that no
// decode runs meanwhile, and let go of at once when the sound closes, even with a retry still waiting.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "WaitFor.h"
#include "audio/mixer/AudioWorker.h"

namespace {

using cocos2d::audio::AudioWorker;

TEST(AudioWorkerTest, HeldItFinishesTheRunningJobStartsNoOtherAndGoesOnInOrderWhenReleased) {
    AudioWorker worker;
    std::mutex mutex;
    std::vector<int> ran;
    std::atomic<bool> firstStarted{false};
    std::atomic<bool> letFirstEnd{false};
    // What the first job owns is gone by the time the worker counts as idle.
    auto owned = std::make_shared<int>(1);
    std::weak_ptr<int> ownedByFirst = owned;
    worker.post([&, owned = std::move(owned)] {
        firstStarted = true;
        while (!letFirstEnd) {
            std::this_thread::yield();
        }
        std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(*owned);
    });
    ASSERT_TRUE(testing::waitFor("the first job to start", [&] { return firstStarted.load(); }));
    worker.hold();
    for (int job = 2; job <= 3; ++job) {
        worker.post([&, job] {
            std::lock_guard<std::mutex> lock(mutex);
            ran.push_back(job);
        });
    }

    std::atomic<bool> idle{false};
    std::thread waiter([&] {
        worker.awaitIdle();
        idle = true;
    });
    EXPECT_FALSE(idle.load()) << "the first job still runs";
    letFirstEnd = true;
    waiter.join();
    EXPECT_TRUE(ownedByFirst.expired());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(ran, std::vector<int>{1}) << "held: nothing after the running job";
    }

    worker.release();
    ASSERT_TRUE(testing::waitFor("the held jobs", [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return ran.size() == 3;
    }));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(AudioWorkerTest, ClosingDoesNotWaitOutAJobsDelayAndDropsWhatWasNotStarted) {
    auto worker = std::make_unique<AudioWorker>();
    std::atomic<bool> ran{false};
    auto owned = std::make_shared<int>(0);
    std::weak_ptr<int> ownedByJob = owned;
    worker->postAfter(3600.0, [&ran, owned = std::move(owned)] { ran = true; });
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        worker.reset();
        closed = true;
    });
    EXPECT_TRUE(testing::waitFor("the worker to close", [&] { return closed.load(); }));
    closer.join();
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(ownedByJob.expired());
}

}  // namespace
