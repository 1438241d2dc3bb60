// The real delegate launched on the staged resource tree with real audio (SDL's dummy driver): the
// profile's volumes reach the audio service, and losing the window's focus pauses the music and the
// playing effects, which go on where they were when the focus comes back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Driver.h"
#include "InProcessGame.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"

#include "GameSound.h"

namespace {

using cocos2d::Director;
using cocos2d::experimental::AudioEngine;
using cocos2d::experimental::AudioState;

class GameSoundFocusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game = std::make_unique<testing::InProcessGame>("sound-focus", KESTROVA_RESOURCE_DIR);
        GameSound::destroyInstance();
        launched = game->launch();
        // The always-on-top layer's place: a plain node, entered by hand as the launch will do.
        topLayer = cocos2d::Node::create();
        Director::getInstance()->setNotificationNode(topLayer);
        topLayer->onEnter();
        testing::Driver::get().stepFrames(2);
    }

    static void TearDownTestSuite() {
        topLayer->onExit();
        game->close();
        GameSound::destroyInstance();
        game.reset();
    }

    void SetUp() override { ASSERT_TRUE(launched); }
    static testing::Driver& driver() { return testing::Driver::get(); }

    static std::unique_ptr<testing::InProcessGame> game;
    static bool launched;
    static cocos2d::Node* topLayer;
};

std::unique_ptr<testing::InProcessGame> GameSoundFocusTest::game;
bool GameSoundFocusTest::launched = false;
cocos2d::Node* GameSoundFocusTest::topLayer = nullptr;

TEST_F(GameSoundFocusTest, TheLaunchAppliesTheProfilesVolumes) {
    // No save yet: the first player's new-profile volumes.
    EXPECT_FLOAT_EQ(GameSound::getInstance().getMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(GameSound::getInstance().getSoundVolume(), 1.0f);
}

TEST_F(GameSoundFocusTest, LosingFocusPausesTheMusicAndThePlayingEffectsUntilItReturns) {
    GameSound& sound = GameSound::getInstance();
    sound.addToPlaylist("Music/theme_1");
    sound.startPlaylist();
    const int music = sound.getMusicId();
    ASSERT_NE(music, GameSound::getInvalidAudioId());
    const int tool = sound.playEffect("tool_eraser", true);
    ASSERT_NE(tool, GameSound::getInvalidAudioId());
    driver().stepFrames(10);
    const float musicVolume = AudioEngine::getVolume(music);

    driver().focusLost();
    driver().stepFrames(30);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getState(tool), AudioState::PAUSED);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), musicVolume) << "the fade-in waits with the director";

    driver().focusGained();
    driver().stepFrames(2);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(tool), AudioState::PLAYING);
    EXPECT_EQ(sound.getMusicId(), music);
    driver().stepFrames(60);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 0.4f) << "then reaches the music volume";
    sound.stopEffect(tool, false);
}

}  // namespace
