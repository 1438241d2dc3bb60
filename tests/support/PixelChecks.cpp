/*
 * Makes solid-colour PNG fixtures and reads back rendered pixels through the Driver: the mean
 * colour near a design point, a per-channel tolerance check, and the pixels a node contributes,
 * found by rendering the same frame with and without it. Design points have y up in a 1280 x 810
 * view, while the rectangles passed to readPixels and the image rows count y from the top, so each
 * function flips y against 810.
 */
#include "PixelChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Driver.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Node.h"

namespace testing {

using cocos2d::Color4B;
using cocos2d::Rect;
using cocos2d::RefPtr;
using cocos2d::Vec2;

std::string solidPng(const std::string& name, int w, int h, const Color4B& colour) {
    // The width is widened before the multiply, so the byte count is worked out in size_t rather
    // than int.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = colour.r;
        rgba[i + 1] = colour.g;
        rgba[i + 2] = colour.b;
        rgba[i + 3] = colour.a;
    }
    cocos2d::Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), w, h, false));
    const std::string path = testing::Driver::scratchPath(name);
    EXPECT_TRUE(image.saveToFile(path));
    return path;
}

Color4B colourAt(const Vec2& design, int half) {
    RefPtr<cocos2d::Image> image = testing::Driver::get().readPixels(
        Rect(design.x - half, 810.0f - design.y - half, 2.0f * half, 2.0f * half));
    if (!image) {
        return Color4B(0, 0, 0, 0);
    }
    long sum[3] = {0, 0, 0};
    // Alpha is left out of the mean and the result is made opaque; the integer division truncates,
    // so a mean of 127.9 gives 127.
    const int n = image->getWidth() * image->getHeight();
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const Color4B c = image->getPixel(x, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    }
    return Color4B(static_cast<GLubyte>(sum[0] / n), static_cast<GLubyte>(sum[1] / n),
                   static_cast<GLubyte>(sum[2] / n), 255);
}

void expectColour(const Color4B& actual, int r, int g, int b, const std::string& what) {
    // Each channel is checked on its own with a tolerance of 3: 250 passes for 252, and 248 fails.
    EXPECT_NEAR(actual.r, r, 3) << what;
    EXPECT_NEAR(actual.g, g, 3) << what;
    EXPECT_NEAR(actual.b, b, 3) << what;
}

std::vector<Vec2> drawnPoints(cocos2d::Node* node) {
    Driver& driver = Driver::get();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const Rect window(0, 0, 1280, 810);
    // With the director paused, actions and updates stand still, so the two pictures differ only
    // by this node's visibility.
    director->pause();
    driver.stepFrames(1);
    RefPtr<cocos2d::Image> shown = driver.readPixels(window);
    const bool wasVisible = node->isVisible();
    node->setVisible(false);
    driver.stepFrames(1);
    RefPtr<cocos2d::Image> hidden = driver.readPixels(window);
    // Restores the earlier visibility and renders once more before resuming, so the test goes on
    // with the scene as it was.
    node->setVisible(wasVisible);
    driver.stepFrames(1);
    director->resume();
    std::vector<Vec2> points;
    if (!shown || !hidden) {
        ADD_FAILURE() << "no pixels read";
        return points;
    }
    for (int row = 0; row < shown->getHeight(); ++row) {
        for (int column = 0; column < shown->getWidth(); ++column) {
            const Color4B a = shown->getPixel(column, row);
            const Color4B b = hidden->getPixel(column, row);
            // The threshold applies to the sum over three channels: a difference of (20, 20, 10)
            // gives 50 and counts, while (16, 16, 16) gives 48 and does not.
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 48) {
                // Uses the pixel's centre and flips the row: column 10, row 0 becomes (10.5,
                // 809.5).
                points.emplace_back(static_cast<float>(column) + 0.5f,
                                    810.0f - static_cast<float>(row) - 0.5f);
            }
        }
    }
    return points;
}

}  // namespace testing
