/*
 * Tests the sprite frame cache against plist frame lists written into a temporary folder per test,
 * beside a 64 by 32 sheet image. The two string helpers build frame entries and whole lists, the
 * fixture writes them to disk, and each test loads them through the cache singleton. Each test
 * then checks the frames, their textures, the record of loaded lists and the captured log. The
 * singleton is destroyed before and after every test, so no frames or list records carry over. The
 * cases cover where the image comes from, when a list is read again, names shared by two lists,
 * dropping unused frames, malformed lists and bad frames.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../HeadlessEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::Rect;
using cocos2d::RefPtr;
using cocos2d::Size;
using cocos2d::Sprite;
using cocos2d::SpriteFrame;
using cocos2d::SpriteFrameCache;
using cocos2d::Vec2;

// One frame entry of a list in the resource tree's format.
std::string frameEntry(const std::string& name, const std::string& rect, bool rotated = false,
                       const std::string& offset = "{0,0}", const std::string& sourceSize = "") {
    // The entry is a dict holding frame, offset and rotated; sourceSize is written only when
    // given. For example, frameEntry("a", "{{0,0},{8,8}}") has no sourceSize, so the cache falls
    // back to the frame's own size as the original size.
    std::string xml = "    <key>" + name + "</key>\n    <dict>\n      <key>frame</key><string>" + rect +
                      "</string>\n      <key>offset</key><string>" + offset +
                      "</string>\n      <key>rotated</key>" + (rotated ? "<true/>" : "<false/>") + "\n";
    if (!sourceSize.empty()) {
        xml += "      <key>sourceSize</key><string>" + sourceSize + "</string>\n";
    }
    return xml + "    </dict>\n";
}

// Wraps the entries in the top-level frames dict and closes the plist.
std::string frameList(const std::string& entries, const std::string& textureFileName) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  "
        "<dict>\n" +
        entries + "  </dict>\n";
    // An empty texture name leaves out the whole metadata dict, format included, so tests can
    // reach the fallback to the list's own name with ".png".
    if (!textureFileName.empty()) {
        xml +=
            "  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
            "    <key>textureFileName</key><string>" +
            textureFileName + "</string>\n  </dict>\n";
    }
    return xml + "</dict>\n</plist>\n";
}

class SpriteFrameCacheTest : public enginetest::HeadlessEngine {
protected:
    // The cache is destroyed after the engine is set up, so every test starts from an empty
    // singleton.
    void SetUp() override {
        HeadlessEngine::SetUp();
        SpriteFrameCache::destroyInstance();
        // The folder name carries the process id and the test name, so concurrent runs and
        // different tests never share files; remove_all clears anything a crashed earlier run left
        // behind.
        root = fs::temp_directory_path() / ("kestrova-frames-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Sheet");
        // Every list below names this sheet, and the bounds checks in the bad-frame test are
        // measured against its 64 by 32 size.
        writeImage("Sheet/sheet.png", 64, 32);
    }
    void TearDown() override {
        // The cache goes first, so its frames are released while the engine is still set up.
        SpriteFrameCache::destroyInstance();
        HeadlessEngine::TearDown();
        fs::remove_all(root);
    }

    // Every load, query and removal goes through this, so the cache always sees the same absolute
    // string as its key.
    std::string path(const std::string& relative) const { return (root / relative).string(); }

    void write(const std::string& relative, const std::string& text) const {
        // Binary mode writes the text byte for byte, with no newline translation.
        std::ofstream(path(relative), std::ios::binary) << text;
    }

    void writeImage(const std::string& relative, int w, int h) const {
        // The cast makes the w*h*4 product use size_t rather than int; every byte is 255, which
        // gives an opaque white RGBA image.
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 255);
        cocos2d::Image image;
        // ASSERT in a void helper only returns from the helper; the test itself carries on.
        ASSERT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), w, h, false));
        ASSERT_TRUE(image.saveToFile(path(relative)));
    }

    // After destroyInstance, the next call here yields an empty cache, and the loops that destroy
    // the instance for each case rely on this.
    static SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

    fs::path root;
};

TEST_F(SpriteFrameCacheTest, ListGivesFramesWithRectRotationOffsetAndOriginalSize) {
    write("Sheet/sheet_atlas.xml",
          frameList(frameEntry("plain.png", "{{2,2},{20,10}}") +
                        frameEntry("turned.png", "{{30, 2}, {12, 20}}", true) +
                        frameEntry("trimmed.png", "{{2,14},{10.5,8}}", false, "{3,-2}", "{20,16}"),
                    "sheet.png"));
    cache()->addSpriteFramesWithFile(path("Sheet/sheet_atlas.xml"));
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/sheet_atlas.xml")));

    SpriteFrame* plain = cache()->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(2, 2, 20, 10));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOriginalSize(), Size(20, 10));  // the default: the frame's size

    SpriteFrame* turned = cache()->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect(), Rect(30, 2, 12, 20));

    SpriteFrame* trimmed = cache()->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getRect(), Rect(2, 14, 10.5f, 8));
    EXPECT_EQ(trimmed->getOffset(), Vec2(3, -2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(20, 16));

    // The texture is cached under the list's folder and the metadata name; every frame shares it.
    cocos2d::Texture2D* texture = director()->getTextureCache()->getTextureForKey(path("Sheet/sheet.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(plain->getTexture(), texture);
    EXPECT_EQ(turned->getTexture(), texture);

    // Sprites find frames by name through the cache; an unknown name is null, never an abort.
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    // The content size follows the original size of 20 by 16, not the trimmed 10.5 by 8 rect.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 16));
    EXPECT_EQ(cache()->getSpriteFrameByName("missing.png"), nullptr);
    // Lines are captured only from here on, so the cache lookup above is not counted; the single
    // line expected comes from the failed Sprite creation.
    auto& log = captureLog();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SpriteFrameCacheTest, TheImageComesFromTheArgumentTheMetadataOrThePngBesideTheList) {
    writeImage("Sheet/icons.png", 16, 16);
    writeImage("Sheet/bare.png", 16, 16);
    writeImage("Sheet/other.png", 16, 16);
    // This metadata names an image that does not exist, so only the two-argument load below can
    // succeed.
    write("Sheet/icons.xml", frameList(frameEntry("icon_a", "{{0,0},{8,8}}"), "no_such_image.png"));
    write("Sheet/bare.xml", frameList(frameEntry("bare_a", "{{0,0},{8,8}}"), ""));
    write("Sheet/named.xml", frameList(frameEntry("named_a", "{{0,0},{8,8}}"), "other.png"));

    // Two arguments: the image as given, whatever the metadata says.
    cache()->addSpriteFramesWithFile(path("Sheet/icons.xml"), path("Sheet/icons.png"));
    ASSERT_NE(cache()->getSpriteFrameByName("icon_a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("icon_a")->getTexture()->getPath(), path("Sheet/icons.png"));
    // One argument without metadata: the list's name with ".png".
    cache()->addSpriteFramesWithFile(path("Sheet/bare.xml"));
    ASSERT_NE(cache()->getSpriteFrameByName("bare_a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("bare_a")->getTexture()->getPath(), path("Sheet/bare.png"));
    // One argument with metadata: the metadata name in the list's folder.
    cache()->addSpriteFramesWithFile(path("Sheet/named.xml"));
    ASSERT_NE(cache()->getSpriteFrameByName("named_a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("named_a")->getTexture()->getPath(), path("Sheet/other.png"));

    // A metadata image that does not exist: nothing is added or marked loaded, one line names both.
    auto& log = captureLog();
    // icons.xml is already recorded as loaded by the two-argument call, so this add neither reads
    // the missing metadata image nor logs. That is why the log holds only the lost.xml line.
    cache()->addSpriteFramesWithFile(path("Sheet/icons.xml"));
    EXPECT_TRUE(
        cache()->isSpriteFramesWithFileLoaded(path("Sheet/icons.xml")));  // from the two-argument load
    write("Sheet/lost.xml", frameList(frameEntry("lost_a", "{{0,0},{8,8}}"), "no_such_image.png"));
    cache()->addSpriteFramesWithFile(path("Sheet/lost.xml"));
    EXPECT_EQ(cache()->getSpriteFrameByName("lost_a"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/lost.xml")));
    // The single line comes from lost.xml alone.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no_such_image.png"), std::string::npos);
    EXPECT_NE(log[0].find("lost.xml"), std::string::npos);
}

TEST_F(SpriteFrameCacheTest, ALoadedListIsNotReadAgainUntilItIsRemoved) {
    write("Sheet/sheet_atlas.xml", frameList(frameEntry("a.png", "{{0,0},{10,10}}"), "sheet.png"));
    cache()->addSpriteFramesWithFile(path("Sheet/sheet_atlas.xml"));
    SpriteFrame* first = cache()->getSpriteFrameByName("a.png");
    ASSERT_NE(first, nullptr);

    // The file changes on disk; a second add reads nothing, so nothing changes.
    write("Sheet/sheet_atlas.xml",
          frameList(frameEntry("a.png", "{{5,5},{10,10}}") + frameEntry("b.png", "{{20,0},{10,10}}"),
                    "sheet.png"));
    cache()->addSpriteFramesWithFile(path("Sheet/sheet_atlas.xml"));
    // Same object, not merely an equal rect: the cache kept the frame it already had.
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png"), first);
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), nullptr);

    // Removal forgets the list, so the next add reads the new file (a minigame restarting).
    cache()->removeSpriteFramesFromFile(path("Sheet/sheet_atlas.xml"));
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/sheet_atlas.xml")));
    cache()->addSpriteFramesWithFile(path("Sheet/sheet_atlas.xml"));
    ASSERT_NE(cache()->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getRect(), Rect(5, 5, 10, 10));
    EXPECT_NE(cache()->getSpriteFrameByName("b.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TheFirstFrameOfANameWinsAndStaysWithItsList) {
    write("Sheet/first.xml", frameList(frameEntry("shared.png", "{{0,0},{10,10}}") +
                                           frameEntry("only_first.png", "{{10,0},{4,4}}"),
                                       "sheet.png"));
    write("Sheet/second.xml", frameList(frameEntry("shared.png", "{{30,0},{20,20}}") +
                                            frameEntry("only_second.png", "{{50,0},{4,4}}"),
                                        "sheet.png"));
    cache()->addSpriteFramesWithFile(path("Sheet/first.xml"));
    // shared.png is already taken by first.xml, so second.xml adds only only_second.png.
    cache()->addSpriteFramesWithFile(path("Sheet/second.xml"));
    ASSERT_NE(cache()->getSpriteFrameByName("shared.png"), nullptr);
    // The 10 by 10 rect from first.xml, not the 20 by 20 one from second.xml.
    EXPECT_EQ(cache()->getSpriteFrameByName("shared.png")->getRect(), Rect(0, 0, 10, 10));

    // Removing the second list leaves the first list's frame of the shared name.
    cache()->removeSpriteFramesFromFile(path("Sheet/second.xml"));
    EXPECT_EQ(cache()->getSpriteFrameByName("only_second.png"), nullptr);
    ASSERT_NE(cache()->getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("shared.png")->getRect(), Rect(0, 0, 10, 10));
    // Removing first.xml takes shared.png and only_first.png, leaving no frames at all.
    cache()->removeSpriteFramesFromFile(path("Sheet/first.xml"));
    EXPECT_EQ(cache()->getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    // Removing a list that was never loaded does nothing.
    cache()->removeSpriteFramesFromFile(path("Sheet/never.xml"));
}

TEST_F(SpriteFrameCacheTest, RemovingUnusedFramesKeepsHeldOnesAndForgetsEveryList) {
    write("Sheet/sheet_atlas.xml",
          frameList(frameEntry("held.png", "{{0,0},{10,10}}") + frameEntry("loose.png", "{{10,0},{10,10}}"),
                    "sheet.png"));
    cache()->addSpriteFramesWithFile(path("Sheet/sheet_atlas.xml"));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("held.png");
    ASSERT_TRUE(sprite);
    SpriteFrame* held = cache()->getSpriteFrameByName("held.png");
    // The step matters because removeUnusedSpriteFrames judges use by reference count; pending
    // autorelease references would otherwise keep loose.png alive.
    step();  // drain the autorelease pool: only the cache and the sprite hold frames now

    // loose.png is held only by the cache and goes; held.png survives because the sprite retains
    // it.
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameByName("held.png"), held);
    EXPECT_EQ(cache()->getSpriteFrameByName("loose.png"), nullptr);
    // Every list record is forgotten, even for a list with a frame still cached.
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/sheet_atlas.xml")));

    // The texture leaves the texture cache; the frames and the sprite keep theirs.
    director()->getTextureCache()->removeAllTextures();
    EXPECT_NE(held->getTexture(), nullptr);
    EXPECT_GE(held->getTexture()->getReferenceCount(), 1u);

    // Loading again reads the file and adds only the missing name.
    cache()->addSpriteFramesWithFile(path("Sheet/sheet_atlas.xml"));
    EXPECT_EQ(cache()->getSpriteFrameByName("held.png"), held);
    EXPECT_NE(cache()->getSpriteFrameByName("loose.png"), nullptr);
    // The forgotten list's frames still belong to it.
    cache()->removeSpriteFramesFromFile(path("Sheet/sheet_atlas.xml"));
    // A count of zero means held.png went too, because it is still tied to this list.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    // The sprite's own reference keeps its frame after the cache lets it go.
    EXPECT_EQ(sprite->getSpriteFrame(), held);
}

TEST_F(SpriteFrameCacheTest, AMalformedListAddsNothingAndLogsOneLineNamingTheFile) {
    const std::string good = frameEntry("ok.png", "{{0,0},{8,8}}");
    struct Case {
        const char* what;
        std::string text;
    };
    // The frames key is followed by 100000 unclosed array elements; this must still end in one log
    // line and no frames.
    std::string deep = "<plist><dict><key>frames</key>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<array>";
    }
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", frameList(good, "sheet.png").substr(0, 120)},
        {"not XML", "\x89PNG\r\n\x1a\n\0\0\0garbage"},
        {"another root", "<dict><key>frames</key><dict/></dict>"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames not a dict", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        {"key without value", "<plist><dict><key>frames</key></dict></plist>"},
        {"value without key", "<plist><dict><string>x</string></dict></plist>"},
        {"unknown element", "<plist><dict><key>frames</key><frame/></dict></plist>"},
        {"deep nesting", deep},
        {"mismatched tags", "<plist><dict><key>frames</key><dict></plist></dict>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh cache for each case, so a failure recorded for bad.xml in one case cannot affect
        // the next.
        SpriteFrameCache::destroyInstance();
        write("Sheet/bad.xml", c.text);
        auto& log = captureLog();
        // A valid image is passed explicitly, so any failure comes from the list text alone.
        cache()->addSpriteFramesWithFile(path("Sheet/bad.xml"), path("Sheet/sheet.png"));
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/bad.xml")));
        // ASSERT stops this case before log[0] is read when no line was logged.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("bad.xml"), std::string::npos);
    }
    // A missing list: one line too.
    auto& log = captureLog();
    // One argument only: the list itself is missing.
    cache()->addSpriteFramesWithFile(path("Sheet/absent.xml"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("absent.xml"), std::string::npos);
}

// A screen asks for its frame list each time it is built: a list that failed is remembered as a
// loaded one is, so it is neither read nor reported again until it is removed or forgotten.
TEST_F(SpriteFrameCacheTest, AListThatFailedIsNotReadOrReportedAgainUntilItIsForgotten) {
    // 200000 nested dict elements make the list fail to parse, which gives the first case its
    // failure.
    std::string deep = "<plist><dict><key>frames</key>";
    for (int i = 0; i < 200000; ++i) {
        deep += "<dict>";
    }
    const std::string good = frameList(frameEntry("ok.png", "{{0,0},{8,8}}"), "sheet.png");
    struct Case {
        const char* what;
        std::string text;
        std::string textureFileName;
        // Clears the remembered failure so that the next add reads the file again.
        std::function<void()> forget;
    };
    const Case cases[] = {
        {"a malformed list, removed", deep, "",
         [this] { cache()->removeSpriteFramesFromFile(path("Sheet/bad.xml")); }},
        {"a list whose image is missing, forgotten with every unused frame", good, "no_such_image.png",
         [] { cache()->removeUnusedSpriteFrames(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteFrameCache::destroyInstance();
        write("Sheet/bad.xml", c.text);
        auto& log = captureLog();
        // Three requests stand for a screen being built three times; the failure is remembered
        // after the first, so only one line is logged.
        for (int request = 0; request < 3; ++request) {
            if (c.textureFileName.empty()) {
                cache()->addSpriteFramesWithFile(path("Sheet/bad.xml"));
            } else {
                cache()->addSpriteFramesWithFile(path("Sheet/bad.xml"), path("Sheet/" + c.textureFileName));
            }
        }
        EXPECT_EQ(log.size(), 1u);
        // A remembered failure is not reported as loaded.
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/bad.xml")));

        // Mended on disk: still nothing until the failure is forgotten, then the list loads.
        write("Sheet/bad.xml", good);
        // The file is now valid and the image exists, but the remembered failure still blocks the
        // read.
        cache()->addSpriteFramesWithFile(path("Sheet/bad.xml"), path("Sheet/sheet.png"));
        EXPECT_EQ(cache()->getSpriteFrameByName("ok.png"), nullptr);
        c.forget();
        cache()->addSpriteFramesWithFile(path("Sheet/bad.xml"), path("Sheet/sheet.png"));
        EXPECT_NE(cache()->getSpriteFrameByName("ok.png"), nullptr);
        EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/bad.xml")));
        // The successful load adds no line, so the count stays at the one from the first failure.
        EXPECT_EQ(log.size(), 1u);
    }
}

TEST_F(SpriteFrameCacheTest, BadFramesAreSkippedWithOneLineAndTheRestLoads) {
    // The sheet is 64 x 32.
    const std::string bad[] = {
        frameEntry("short.png", "{{1,2},{3}}"),
        frameEntry("words.png", "{{a,b},{c,d}}"),
        frameEntry("nan.png", "{{nan,0},{4,4}}"),
        frameEntry("huge.png", "{{0,0},{1e300,4}}"),
        frameEntry("negative.png", "{{-1,0},{4,4}}"),
        frameEntry("empty.png", "{{0,0},{0,4}}"),
        frameEntry("outside.png", "{{60,0},{8,8}}"),
        frameEntry("turned_outside.png", "{{0,20},{16,8}}",
                   true),  // unturned it would fit; turned it is 16 high
        frameEntry("bad_offset.png", "{{0,0},{4,4}}", false, "{1}"),
        frameEntry("bad_source.png", "{{0,0},{4,4}}", false, "{0,0}", "{0,-4}"),
        "    <key>no_rect.png</key>\n    <dict><key>offset</key><string>{0,0}</string></dict>\n",
        "    <key>not_dict.png</key><string>{{0,0},{4,4}}</string>\n",
    };
    std::string entries = frameEntry("good.png", "{{0,0},{8,8}}");
    for (const std::string& entry : bad) {
        entries += entry;
    }
    // 56+8 = 64 and 24+8 = 32, so this rect ends exactly on the sheet's edges and is accepted.
    entries += frameEntry("edge.png", "{{56,24},{8,8}}");
    write("Sheet/mixed.xml", frameList(entries, "sheet.png"));
    auto& log = captureLog();
    cache()->addSpriteFramesWithFile(path("Sheet/mixed.xml"));
    EXPECT_NE(cache()->getSpriteFrameByName("good.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("edge.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameCount(), 2u);
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(path("Sheet/mixed.xml")));
    // All twelve skipped frames go into one line, which names the list and the count.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("mixed.xml"), std::string::npos);
    EXPECT_NE(log[0].find("12 frame"), std::string::npos);
}

}  // namespace
