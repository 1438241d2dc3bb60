// Money reads "$" everywhere: in every label that shows a sum and on every coin the player sees (the
// gallery's flying coin, the museum's coin, the conveyor's coin). Each coin is drawn on the real
// engine and its mark compared, shape for shape, with a "$" and a "K" drawn by the game's own font.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Driver.h"
#include "ScreenTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using cocos2d::Vec2;

constexpr float kBox = 200.0f;  // the square each shape is drawn in, over black
constexpr int kGridW = 10;
constexpr int kGridH = 14;

// Which pixels of a square grab are ink, as a grid of the shape's own bounding box: each cell is ink
// when most of it is. Empty when nothing is ink.
std::vector<bool> shapeOf(const cocos2d::Image& drawn, const std::function<bool(int, int)>& ink) {
    int x0 = drawn.getWidth(), y0 = drawn.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < drawn.getHeight(); ++y) {
        for (int x = 0; x < drawn.getWidth(); ++x) {
            if (ink(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    std::vector<bool> grid(kGridW * kGridH);
    for (int gy = 0; gy < kGridH; ++gy) {
        for (int gx = 0; gx < kGridW; ++gx) {
            const int ax = x0 + (x1 - x0 + 1) * gx / kGridW, bx = x0 + (x1 - x0 + 1) * (gx + 1) / kGridW;
            const int ay = y0 + (y1 - y0 + 1) * gy / kGridH, by = y0 + (y1 - y0 + 1) * (gy + 1) / kGridH;
            int inked = 0, all = 0;
            for (int y = ay; y < std::max(by, ay + 1); ++y) {
                for (int x = ax; x < std::max(bx, ax + 1); ++x) {
                    inked += ink(x, y) ? 1 : 0;
                    ++all;
                }
            }
            grid[gy * kGridW + gx] = inked * 2 >= all;
        }
    }
    return grid;
}

// How much two shapes cover the same cells: 0 (nothing shared) to 1 (the same shape).
double overlapOf(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }
    return either > 0 ? static_cast<double>(both) / either : 0.0;
}

int luminance(const cocos2d::Color4B& c) {
    return (c.r * 30 + c.g * 59 + c.b * 11) / 100;
}

class CoinMarkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screentest::useStagedResources(); }

    void SetUp() override {
        _scene = cocos2d::Scene::create();
        _scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255), 1280, 810));
        cocos2d::Director::getInstance()->replaceScene(_scene);
        testing::Driver::get().stepFrames(2);
    }

    void TearDown() override {
        cocos2d::Director::getInstance()->replaceScene(cocos2d::Scene::create());
        testing::Driver::get().stepFrames(2);
    }

    // The node drawn alone over black, scaled to fill the square at the screen's centre.
    cocos2d::RefPtr<cocos2d::Image> drawAlone(cocos2d::Node* node) {
        const cocos2d::Size size = node->getContentSize();
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setScale(kBox / std::max(size.width, size.height));
        node->setPosition(Vec2(640.0f, 405.0f));
        _scene->addChild(node);
        testing::Driver::get().stepFrames(2);
        cocos2d::RefPtr<cocos2d::Image> drawn =
            testing::Driver::get().readPixels(cocos2d::Rect(640.0f - kBox / 2, 405.0f - kBox / 2, kBox, kBox));
        node->removeFromParent();
        return drawn;
    }

    // A glyph in the font every money label uses, white on black.
    std::vector<bool> glyph(const std::string& text) {
        cocos2d::Label* label = cocos2d::Label::createWithTTF(text, "fonts/Arial.ttf", 120.0f);
        EXPECT_NE(label, nullptr) << text;
        if (label == nullptr) {
            return {};
        }
        const cocos2d::RefPtr<cocos2d::Image> drawn = drawAlone(label);
        return shapeOf(*drawn, [&](int x, int y) { return luminance(drawn->getPixel(x, y)) > 128; });
    }

    cocos2d::Scene* _scene = nullptr;
};

TEST_F(CoinMarkTest, EveryCoinIsStruckWithTheMoneyMark) {
    const std::vector<bool> dollar = glyph("$");
    const std::vector<bool> kay = glyph("K");
    ASSERT_FALSE(dollar.empty());
    ASSERT_FALSE(kay.empty());
    struct Coin {
        const char* list;
        const char* frame;
    };
    const Coin coins[] = {
        {"ui/GalleryDynamic/GalleryDynamic_atlas.xml", "gd_coin.png"},
        {"ui/MuseumStatistic/Museum_atlas.xml", "ms_coin_icon.png"},
        {"Minigames/ConveyorPuzzle/Items_atlas.xml", "coin.png"},
    };
    for (const Coin& coin : coins) {
        SCOPED_TRACE(coin.frame);
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(coin.list);
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithSpriteFrameName(coin.frame);
        ASSERT_NE(sprite, nullptr);
        const cocos2d::RefPtr<cocos2d::Image> drawn = drawAlone(sprite);
        testing::Driver::get().saveScreenshot(testing::Driver::outputPath(std::string("coin_") + coin.frame));
        // The mark is the dark strike on the golden face, inside the coin's inner ring.
        const float centre = kBox / 2.0f;
        const std::vector<bool> mark = shapeOf(*drawn, [&](int x, int y) {
            const float dx = static_cast<float>(x) + 0.5f - centre, dy = static_cast<float>(y) + 0.5f - centre;
            return std::sqrt(dx * dx + dy * dy) < kBox * 0.32f && luminance(drawn->getPixel(x, y)) < 125;
        });
        ASSERT_FALSE(mark.empty()) << "no mark on the coin";
        const double asDollar = overlapOf(mark, dollar);
        const double asKay = overlapOf(mark, kay);
        EXPECT_GE(asDollar, 0.6) << "the mark is no $: it matches a $ by " << asDollar << ", a K by " << asKay;
        EXPECT_GT(asDollar, asKay + 0.2) << "the mark matches a $ by " << asDollar << " and a K by " << asKay;
    }
}

}  // namespace
