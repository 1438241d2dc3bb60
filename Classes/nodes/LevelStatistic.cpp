/*
 * Fills and animates the end-of-level statistics panel built from JSON. initWithJson wires the ok
 * button to close the enclosing popup and sets the caption. show reads the current profile's
 * record for the picture and the pack data of the profile's current picture. It then flies the
 * reward badge into place and counts each stat line up before flying it into the badge. It also
 * swaps the "fun_facts" placeholder for a rich text of title, author and fact, and hides every lit
 * star. moveStars, called separately, flies up to three star children into the statStars slots,
 * and landStar lights each slot as its star arrives.
 */
#include "nodes/LevelStatistic.h"

#include <new>

#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/ui/RichElement.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Widget.h"

#include "GameSound.h"
#include "PackPicture.h"
#include "PictureProgress.h"
#include "Profile.h"
#include "ProgressQueries.h"
#include "ScrollingNumberAction.h"
#include "Settings.h"
#include "TextTable.h"
#include "ui/PopupScreenBase.h"

using cocos2d::Node;
using cocos2d::Vec2;

namespace {

// Colour of the author-and-year line, set both on that label and on its rich-text element.
const cocos2d::Color3B kAuthorColour(146, 47, 68);

// A radial burst of the stats' star particles at the centre of a node, fading in.
cocos2d::ParticleSystemQuad* starBurst(Node* on, float duration, float fadeSeconds) {
    cocos2d::ParticleSystemQuad* particles = cocos2d::ParticleSystemQuad::create("particles/stars_in_stats.plist");
    if (particles == nullptr) {
        return nullptr;
    }
    // The system removes itself when it finishes, so callers add it and keep no pointer to it.
    particles->setAutoRemoveOnFinish(true);
    particles->setEmitterMode(cocos2d::ParticleSystem::Mode::RADIUS);
    // A duration of zero or less keeps the plist's own duration; landStar passes 0 for that.
    if (duration > 0.0f) {
        particles->setDuration(duration);
    }
    particles->setStartRadius(0.0f);
    particles->setEndRadius(93.0f);
    // Centre of the node's content in its own space, since callers add the burst as a child of
    // that node.
    particles->setPosition(Vec2(on->getContentSize().width, on->getContentSize().height) * 0.5f);
    particles->setScale(0.5f);
    // With fadeSeconds of zero the burst is fully opaque at once.
    if (fadeSeconds > 0.0f) {
        particles->setOpacity(0);
        particles->runAction(cocos2d::FadeIn::create(fadeSeconds));
    }
    return particles;
}

cocos2d::Label* childLabel(Node* node, const std::string& name) {
    // A null node and a child of another type both give null, so callers test a single result.
    return node != nullptr ? dynamic_cast<cocos2d::Label*>(node->getChildByName(name)) : nullptr;
}

}  // namespace

// Two-phase creation: a failed init deletes the object and returns null; on success it is
// autoreleased, so the caller must add or retain it.
LevelStatistic* LevelStatistic::create() {
    auto* panel = new (std::nothrow) LevelStatistic();
    if (panel != nullptr && panel->init()) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

LevelStatistic::~LevelStatistic() {
    cocos2d::log("=== %s ===\n", "LevelStatistic::~LevelStatistic");
}

void LevelStatistic::initWithJson(const rapidjson::Value& element) {
    FactoryNode::initWithJson(element);
    // Without a PopupScreenBase parent the ok button does nothing.
    if (auto* ok = dynamic_cast<cocos2d::ui::Widget*>(getChildByName("ok_btn"))) {
        ok->addClickEventListener([this](cocos2d::Ref*) {
            if (auto* container = dynamic_cast<PopupScreenBase*>(getParent())) {
                container->close();
            }
        });
    }
    if (cocos2d::Label* caption = childLabel(this, "level_stat_caption")) {
        caption->setString(TextTable::getInstance().getText("ui", "level_stat_caption"));
    }
    // Cascading opacity lets a fade run on the panel carry to every child.
    setCascadeOpacityEnabled(true);
    setPosition(Vec2::ZERO);
}

std::string LevelStatistic::formatTime(float seconds) {
    // Seconds are truncated: 125.7 gives secs 125 % 60 = 5 and minutes 2, shown as "2:05", with a
    // zero padded in below 10.
    const int32_t secs = static_cast<int32_t>(seconds) % 60;
    const int32_t minutes = static_cast<int32_t>(seconds / 60.0f);
    return cocos2d::StringUtils::format("%d:%s%d", minutes, secs < 10 ? "0" : "", secs);
}

void LevelStatistic::show(const std::string& pictureName, int32_t reward) {
    _pictureName = pictureName;
    Profile& profile = Settings::getInstance().getCurrentUser();
    // A default record for a picture the profile has no entry for yet, so every counter below
    // reads its defaults.
    static const PictureProgress kNoRecord;
    const auto found = profile.world.pictures.find(pictureName);
    const PictureProgress& record = found != profile.world.pictures.end() ? found->second : kNoRecord;
    PackPicture packPicture;
    // Looked up by the profile's current picture, not by pictureName; with no match the fields
    // stay default-constructed.
    if (const PackPicture* pack = findPackPicture(profile.currentPicture)) {
        packPicture = *pack;
    }

    const TextTable& texts = TextTable::getInstance();
    if (cocos2d::Label* header = childLabel(this, "header")) {
        header->setString(texts.getText("Picture", pictureName));
    }

    if (Node* badge = getChildByName("reward")) {
        badge->setCascadeOpacityEnabled(true);
        // home is read before the badge is moved to reward_place. The MoveTo takes its start point
        // only when the delay ends, so the badge flies from reward_place back to its layout
        // position while it scales from 0.5 to 1.
        const Vec2 home = badge->getPosition();
        badge->runAction(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(kBadgeAfter),
            cocos2d::EaseBackOut::create(cocos2d::Spawn::create(cocos2d::MoveTo::create(0.25f, home),
                                                                cocos2d::ScaleTo::create(0.25f, 1.0f), nullptr)),
            nullptr));
        badge->setScale(0.5f);
        if (Node* place = getChildByName("reward_place")) {
            badge->setPosition(place->getPosition());
        }
        if (cocos2d::Label* label = childLabel(badge, "lbl")) {
            // The reward counts up from $0 after kFlyAfter; a reward of zero or less leaves "$0"
            // shown.
            label->setString("$0");
            if (reward > 0) {
                label->runAction(cocos2d::Sequence::create(
                    cocos2d::DelayTime::create(kFlyAfter),
                    ScrollingNumberAction::create(0, reward, kCountSeconds, "$"), nullptr));
            }
            // Each stat line flies to where the badge sits at this point, which is reward_place
            // when that child exists.
            const Vec2 target = badge->getPosition();
            animateCounter(getChildByName("drops"), record.dropsUsed, target);
            animateCounter(getChildByName("items"), record.restoredCount, target);
            animateCounter(getChildByName("defects"), record.mistakes, target);
            animateCounter(getChildByName("flies"), record.flies, target);
            // The time line flies like the others, but with value 0 it gets no count-up or burst;
            // the "0" written into it is overwritten by formatTime just below.
            animateCounter(getChildByName("time"), 0, target);
        }
    }

    // Runs after the counters, and whether or not the badge exists, so the formatted time is what
    // stays on the line.
    if (cocos2d::Label* time = childLabel(getChildByName("time"), "lbl")) {
        time->setString(formatTime(record.time));
    }

    if (auto* placeholder = dynamic_cast<cocos2d::Label*>(getChildByName("fun_facts"))) {
        const cocos2d::TTFConfig config = placeholder->getTTFConfig();
        // The placeholder's colour is the one its description gives text on that part of the panel: the
        // title takes it too (a light title with a dark shadow all but vanished on the pale parchment).
        const cocos2d::Color3B factColour = placeholder->getColor();
        // The placeholder's width is the wrapping width; a height of 0 lets each label grow as
        // tall as its text needs.
        const float width = placeholder->getDimensions().width;
        const float size = config.fontSize;

        auto makeLabel = [&](const std::string& text, float fontSize) {
            return cocos2d::Label::createWithTTF(text, config.fontFilePath, fontSize, cocos2d::Size(width, 0.0f));
        };
        // The title is half again as large as the placeholder's font.
        cocos2d::Label* title = makeLabel(texts.getText("Picture", pictureName), size * 1.5f);
        cocos2d::Label* author =
            makeLabel(texts.getText("Authors", packPicture.authorId) + ", " + packPicture.year, size);
        cocos2d::Label* fact = makeLabel(texts.getText("FunFacts", pictureName), size);
        // createWithTTF gives null when the font can't be loaded; the placeholder then stays and
        // only a log line records it.
        if (title != nullptr && author != nullptr && fact != nullptr) {
            title->setColor(factColour);
            author->setColor(kAuthorColour);
            fact->setColor(factColour);

            auto* rich = cocos2d::ui::RichText::create();
            rich->setPosition(placeholder->getPosition());
            rich->ignoreContentAdaptWithSize(false);
            rich->setContentSize(placeholder->getContentSize());
            rich->setCascadeOpacityEnabled(true);
            // The same new-line element goes in twice between title and author and twice between
            // author and fact, leaving a blank line in each gap.
            auto* newLine = cocos2d::ui::RichElementText::createNewLine(3, config.fontFilePath, size);
            rich->pushBackElement(cocos2d::ui::RichElementCustomNode::create(1, factColour, 255, title));
            rich->pushBackElement(newLine);
            rich->pushBackElement(newLine);
            rich->pushBackElement(cocos2d::ui::RichElementCustomNode::create(2, kAuthorColour, 255, author));
            rich->pushBackElement(newLine);
            rich->pushBackElement(newLine);
            rich->pushBackElement(cocos2d::ui::RichElementCustomNode::create(3, factColour, 255, fact));
            // The rich text has taken the placeholder's position and size and now replaces it in
            // the tree.
            placeholder->removeFromParent();
            addChild(rich);
        } else {
            cocos2d::log("fun facts: font '%s' not loaded", config.fontFilePath.c_str());
        }
    }

    if (Node* stars = getChildByName("statStars")) {
        stars->setCascadeOpacityEnabled(true);
        // The leading // makes the search recursive, and returning false keeps it going through
        // every StatStar.
        stars->enumerateChildren("//StatStar", [](Node* slot) {
            slot->setCascadeOpacityEnabled(true);
            // Each slot's tag-1 child is its lit star, hidden here until landStar shows it.
            if (Node* lit = slot->getChildByTag(1)) {
                lit->setVisible(false);
            }
            return false;
        });
    }

    Settings::getInstance().addEvidence(packPicture.evidence);
    removeChildByName("ArrowUp");
    removeChildByName("ArrowDown");
}

// Two independent actions. The line waits kFlyAfter, then curves into target while shrinking to
// scale 0. Its lbl child counts up from 0 over kCountSeconds and ends in a star burst. A line
// without lbl still flies.
void LevelStatistic::animateCounter(Node* line, int32_t value, const Vec2& target) {
    if (line == nullptr) {
        return;
    }
    line->setCascadeOpacityEnabled(true);
    cocos2d::ccBezierConfig path;
    path.endPosition = target;
    // Both control points sit 100 points below their ends, left of the start and right of the
    // target, so the path bows downward.
    path.controlPoint_1 = line->getPosition() + Vec2(-100.0f, -100.0f);
    path.controlPoint_2 = target + Vec2(100.0f, -100.0f);
    line->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(kFlyAfter),
        cocos2d::EaseIn::create(cocos2d::Spawn::create(cocos2d::BezierTo::create(0.5f, path),
                                                       cocos2d::ScaleTo::create(0.5f, 0.0f), nullptr),
                                1.0f),
        nullptr));
    cocos2d::Label* label = childLabel(line, "lbl");
    if (label == nullptr) {
        return;
    }
    label->setString("0");
    // Zero or negative values show "0" with no count and no burst.
    if (value > 0) {
        label->runAction(cocos2d::Sequence::create(
            ScrollingNumberAction::create(0, value, kCountSeconds, ""), cocos2d::CallFunc::create([line] {
                // The burst lasts 0.75 s and fades in over 0.25 s at the line's centre.
                if (cocos2d::ParticleSystemQuad* particles = starBurst(line, 0.75f, 0.25f)) {
                    line->addChild(particles, 0);
                }
            }),
            nullptr));
    }
}

// Stars are the panel's children tagged 1 to 3, each paired with the statStars slot of the same
// tag; a pair missing either node is skipped and adds no delay.
void LevelStatistic::moveStars() {
    cocos2d::log("LevelStatistic::moveStars");
    Node* stars = getChildByName("statStars");
    if (stars == nullptr) {
        return;
    }
    // The first star leaves after kFirstStarDelay and each later one kStarStagger after the one
    // before.
    float delay = kFirstStarDelay;
    bool moved = false;
    for (int i = 1; i <= 3; ++i) {
        Node* star = getChildByTag(i);
        Node* slot = stars->getChildByTag(i);
        if (star == nullptr || slot == nullptr) {
            continue;
        }
        moved = true;
        // The container's position is added to move the slot into the panel's space, since the
        // stars are the panel's own children.
        const Vec2 end = stars->getPosition() + slot->getPosition();
        cocos2d::ccBezierConfig path;
        path.endPosition = end;
        path.controlPoint_1 = star->getPosition() + Vec2(-300.0f, 100.0f);
        path.controlPoint_2 = star->getPosition() + Vec2(300.0f, -700.0f);
        // Flight and spin are two actions so they overlap: a 0.5 s curve ending in landStar, and a
        // full turn over the same time.
        star->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(delay),
                                                  cocos2d::BezierTo::create(0.5f, path),
                                                  cocos2d::CallFunc::create([this, star, slot] { landStar(star, slot); }),
                                                  nullptr));
        star->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(delay),
                                                  cocos2d::RotateBy::create(0.5f, 360.0f), nullptr));
        delay += kStarStagger;
        if (cocos2d::ParticleSystemQuad* trail =
                cocos2d::ParticleSystemQuad::create("particles/item_collected.plist")) {
            trail->setAutoRemoveOnFinish(true);
            trail->setDuration(1.0f);
            trail->setPosition(Vec2::ZERO);
            star->addChild(trail);
        }
        // A small jolt of the panel, down-right and back, timed from the already incremented delay
        // plus the 0.5 s flight.
        const Vec2 home = getPosition();
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(delay + 0.5f),
                                            cocos2d::MoveTo::create(0.03f, home + Vec2(2.0f, -3.0f)),
                                            cocos2d::MoveTo::create(0.06f, home), nullptr));
    }
    // The sound plays once, and only when at least one star moved.
    if (moved) {
        GameSound::getInstance().playEffect("stat_stars_fly", false);
    }
}

// Runs when a star's flight ends. The slot's lit star appears with a burst that keeps the plist's
// duration and has no fade. The flying star is hidden, not removed.
void LevelStatistic::landStar(Node* star, Node* slot) {
    Node* lit = slot->getChildByTag(1);
    if (lit != nullptr) {
        lit->setVisible(true);
        if (cocos2d::ParticleSystemQuad* particles = starBurst(lit, 0.0f, 0.0f)) {
            lit->addChild(particles, 0);
        }
    }
    star->setVisible(false);
}
