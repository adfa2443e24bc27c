#include "core/Global.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ZipUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#ifndef PELLOMAR_SAVE_PASSPHRASE
#error "PELLOMAR_SAVE_PASSPHRASE must be set by the build"
#endif

namespace {

const char* const kPreloadedEffects[] = {
    "sfx_through", "sfx_die",  "sfx_hit",   "sfx_point", "sfx_swooshing", "sfx_wing", "sfx_swing",
    "sfx_grass",   "sfx_bunt", "sfx_crack", "sfx_explo", "sfx_electric",  "sfx_turn", "sfx_launch",
};

// Our atlases are plain PNG, so the archive key only has to be set, not to match anything.
const uint32_t kArchiveKeyParts[4] = {0x8d3c19a2u, 0x41f7e05bu, 0x2c6ab874u, 0xe9150dc3u};

const char* const kStringsFile = "strings";
const char* const kStringsCopy = "temp";
const size_t kStringPiece = 511;  // a 512-byte buffer with its terminator

// Strips spaces only. Tabs and line feeds stay, and parseStringLine counts on the line feed still
// being there. A text of nothing but spaces becomes empty.
std::string trimSpaces(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.substr(b, e - b);
}

void parseStringLine(const std::string& raw, std::map<std::string, std::string>& table) {
    const std::string line = trimSpaces(raw);
    // Splits at the first equals sign, so a value may contain more of them: "k = a=b" gives the
    // key k and the value a=b. A line without one is skipped.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    const std::string key = trimSpaces(line.substr(0, eq));
    std::string value = trimSpaces(line.substr(eq + 1));
    // The last character is the line feed on every well-formed line.
    if (!value.empty()) value.pop_back();
    // An entry with an empty key or value is not stored, so it does not wipe out an earlier one;
    // otherwise the last line with the same key wins.
    if (!key.empty() && !value.empty()) table[key] = value;
}

// Widths and precisions beyond this are no layout a text needs, only a way to ask for gigabytes.
constexpr long kMaxFieldWidth = 64;

// Reads the digits at `i` (moving past them); false when they exceed kMaxFieldWidth.
bool boundedDigits(const std::string& format, size_t& i) {
    long n = 0;
    for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
        n = n * 10 + (format[i] - '0');
        // Checking after every digit keeps n small, so a long run of digits cannot overflow it.
        // With no digits at all the function returns true, as width and precision are optional.
        if (n > kMaxFieldWidth) return false;
    }
    return true;
}

// True when `format` holds exactly one conversion and it prints an int ("%%" is no conversion),
// with a bounded width and precision. printf stops at a NUL, so a text holding one is no format.
bool isSingleIntFormat(const std::string& format) {
    // The test has to come first for strchr as well, which finds the terminator of its list and
    // would accept a NUL as a valid character.
    if (format.find('\0') != std::string::npos) return false;
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        // i now stands on the second percent sign and the loop steps past it, so "%d%%" counts as
        // one conversion.
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        if (!boundedDigits(format, i)) return false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!boundedDigits(format, i)) return false;
        }
        // Length modifiers and "*" are refused here too, because the caller passes a single int:
        // "%ld", "%*d" and "%s" all fail, "%05d" passes.
        if (i >= format.size() || !std::strchr("diuoxX", format[i])) return false;
        ++conversions;
    }
    return conversions == 1;
}

// The text with the amount after it, for texts that are no usable format. NUL bytes are dropped,
// or an alert would show the text only up to the first of them.
std::string appendAmount(std::string text, int amount) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text + " " + std::to_string(amount);
}

}  // namespace

Global* Global::m_pInstance = nullptr;

Global* Global::GetInstance() {
    if (!m_pInstance) m_pInstance = new Global();
    return m_pInstance;
}

Global::Global() : m_pStrings(new std::map<std::string, std::string>()) {
    // The first 16 bytes of the pass phrase are the AES-128 key; a shorter phrase is zero-filled.
    char key[16] = {};
    const char* phrase = PELLOMAR_SAVE_PASSPHRASE;
    // Copies at most 16 bytes and no terminator; a phrase of 5 characters leaves 11 zero bytes in
    // the key.
    std::memcpy(key, phrase, std::min(sizeof key, std::strlen(phrase)));
    m_rijndael.MakeKey(key, CRijndael::sm_chain0, 16, 16);
    std::memset(key, 0, sizeof key);
}

Global::~Global() = default;

void Global::preLoadRes(bool afterFirstFrame) {
    for (int i = 0; i < 4; ++i)
        pm::ZipUtils::setPvrEncryptionKeyPart(i, kArchiveKeyParts[i]);
    pm::Texture2D::setDefaultAlphaPixelFormat(pm::PixelFormat::RGBA4444);
    pm::Director* director = pm::Director::getInstance();
    // The sound device's library starts loading on a worker on the second frame (a callback
    // scheduled now skips the first), the device opens two frames later, once the load is done,
    // and the effects load one a frame after it. So the first frame shares no core with the
    // loader and the frame that opens the device does not wait for it; an effect played
    // before its turn loads as it plays.
    static char s_soundTag;
    auto sound = std::make_shared<size_t>(0);
    constexpr size_t kPrepareStep = 0, kOpenStep = 2;
    director->getScheduler()->schedule(
        [sound](float) {
            const size_t step = (*sound)++;
            if (step == kPrepareStep) Utility::prepareSoundDevice();
            if (step == kOpenStep) Utility::openSoundDevice();
            if (step > kOpenStep) Utility::preLoadSFX(kPreloadedEffects[step - kOpenStep - 1]);
        },
        &s_soundTag, 0, static_cast<unsigned>(kOpenStep + std::size(kPreloadedEffects)), 0, false, "sounds");
    if (!afterFirstFrame) {
        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
        return;
    }
    // The splash does not use the atlas: it decodes on the image worker while the first frames
    // are drawn and is added on the third (a callback scheduled now skips the first frame, and
    // this one lets the second go by as well).
    static char s_preloadTag;
    director->getTextureCache()->prefetch({"ingame.png"});
    auto step = std::make_shared<int>(0);
    director->getScheduler()->schedule(
        [step](float) {
            if ((*step)++ == 0) return;  // the second frame: the decode has one more to finish
            pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
        },
        &s_preloadTag, 0, 1, 0, false, "preload");
}

void Global::parseStrings(const std::string& bytes, std::map<std::string, std::string>& table) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        // The end lies behind the line feed, so each piece includes it: "a=1\nb=2\n" is cut into
        // bytes 0 to 3 and 4 to 7.
        end = end == std::string::npos ? bytes.size() : end + 1;
        // A longer line is cut, and the rest is parsed as a line of its own, which counts only if
        // it holds an equals sign.
        if (end - pos > kStringPiece) end = pos + kStringPiece;
        parseStringLine(bytes.substr(pos, end - pos), table);
        pos = end;
    }
}

void Global::loadStrings() {
    // Cleared first, so if no file can be opened the table is empty and texts show as their keys.
    m_pStrings->clear();
    pm::FileUtils* files = pm::FileUtils::getInstance();
    std::string name = files->fullPathForFilename(kStringsFile);
    if (!Utility::isChinese()) name = files->fullPathForFilename(name + "_en");
    const std::string copy = files->getWritablePath() + kStringsCopy;
    // The table is always read from the copy in the writable folder. If the language file is not
    // found, a copy left there earlier is used.
    if (Utility::isFileExist(name)) Utility::copyFileFromPathToPath(name, copy, false);

    // Binary mode hands over the bytes unchanged, as the parser looks for the line feeds itself.
    std::ifstream in(copy, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    parseStrings(bytes, *m_pStrings);
}

std::string Global::getString(const std::string& key) const {
    auto it = m_pStrings->find(key);
    return it == m_pStrings->end() ? key : it->second;
}

std::string Global::getRewardText(int amount) const {
    const std::string text = getString("Common_RewardOver");
    if (!isSingleIntFormat(text)) return appendAmount(text, amount);
    // The first call only measures. "Got %d!" with 50 gives 7, so the buffer gets 8 bytes for the
    // terminator, which the returned string leaves out.
    const int n = std::snprintf(nullptr, 0, text.c_str(), amount);
    if (n < 0) return appendAmount(text, amount);
    std::vector<char> out(static_cast<size_t>(n) + 1);
    std::snprintf(out.data(), out.size(), text.c_str(), amount);
    return std::string(out.data(), static_cast<size_t>(n));
}

void Global::addValueToSecureData(int slot, int delta) {
    ValueSystem* store = ValueSystem::GetInstance();
    // Added in 64 bits so the sum cannot overflow before it is limited: 5 and -8 store 0, and
    // anything above INT_MAX stores INT_MAX.
    const long long sum = static_cast<long long>(store->getSecureData(slot)) + delta;
    store->setSecureData(slot, sum < 0 ? 0 : (sum > INT_MAX ? INT_MAX : static_cast<int>(sum)));
}

namespace {
// From the strip's frame in the atlas of the sprites around it (a game's for the big digits, the
// interface's for the medium ones), so the digits join their batch; from the strip's own file
// where that atlas lacks it.
pm::LabelAtlas* digitLabel(const std::string& text, const std::string& strip, int cellWidth, int cellHeight) {
    pm::LabelAtlas* label = nullptr;
    if (pm::SpriteFrame* frame = pm::SpriteFrameCache::getInstance()->getSpriteFrameByName(strip + ".png")) {
        label = pm::LabelAtlas::create(text, frame, cellWidth, cellHeight, '.');
    }
    if (!label) label = pm::LabelAtlas::create(text, "fonts/" + strip + ".png", cellWidth, cellHeight, '.');
    if (label) label->setAnchorPoint(pm::Vec2(0.5f, 0.5f));
    return label;
}
}  // namespace

pm::LabelAtlas* Global::genFont_big(const std::string& text) {
    return digitLabel(text, "digital_big", 48, 72);
}

pm::LabelAtlas* Global::genFont_medium(const std::string& text) {
    return digitLabel(text, "digital_medium", 28, 40);
}

pm::ActionInterval* Global::genAction_transition_up() {
    // The target is absolute, so where the overlay slides in from depends on where the caller
    // placed it.
    return pm::EaseIn::create(pm::MoveTo::create(0.4f, pm::Vec2(0, 0)), 0.5f);
}

pm::ActionInterval* Global::genAction_transition_down() {
    // The height is read when the action is made, so a later change of window size does not affect
    // it.
    const float h = pm::Director::getInstance()->getWinSize().height;
    return pm::EaseOut::create(pm::MoveTo::create(0.4f, pm::Vec2(0, -h)), 0.5f);
}

pm::Action* Global::genFadeForeverAction(float t) {
    // One cycle lasts 2t + 0.1 seconds, 1.1 seconds for t = 0.5.
    pm::Vector<pm::FiniteTimeAction*> steps{pm::FadeIn::create(t), pm::FadeOut::create(t),
                                            pm::DelayTime::create(0.1f)};
    return pm::RepeatForever::create(pm::Sequence::create(steps));
}

pm::Action* Global::genShakeAction() {
    // The two moves are relative and cancel out, so the node does not drift however long it bobs.
    // Stopping the action in mid-cycle leaves it off its starting height.
    pm::Action* shake = pm::RepeatForever::create(pm::Sequence::createWithTwoActions(
        pm::MoveBy::create(0.38f, pm::Vec2(0, -16)), pm::MoveBy::create(0.38f, pm::Vec2(0, 16))));
    shake->setTag(kTagReadyShake);
    return shake;
}

pm::ActionInterval* Global::genEffectAction_bomb() {
    // Both parts run at once for the same 1.3 seconds. The node stays in the tree when they end;
    // removing it is up to the caller.
    return pm::Spawn::createWithTwoActions(pm::EaseIn::create(pm::ScaleTo::create(1.3f, 4.4f), 0.5f),
                                           pm::EaseOut::create(pm::FadeOut::create(1.3f), 0.4f));
}

pm::Animate* Global::genRoleAnimate(float delay, bool shadow) {
    char name[128];
    // Names count from 1 while m_roleIndex counts from 0: "bird" with index 0 gives "bird1", or
    // "bird1shadow" for the shadow.
    std::snprintf(name, sizeof name, shadow ? "%s%dshadow" : "%s%d", m_roleName.c_str(), m_roleIndex + 1);
    pm::Animation* animation = pm::AnimationCache::getInstance()->getAnimation(name);
    if (!animation) return nullptr;
    // A delay of 0 means "leave as is", which is whatever an earlier call last wrote to this
    // animation.
    if (delay != 0) animation->setDelayPerUnit(delay);
    return pm::Animate::create(animation);
}

pm::Sprite* Global::genRole(float delay, bool shadow) {
    char name[128];
    std::snprintf(name, sizeof name, shadow ? "%s_role%d_shadow_0.png" : "%s_role%d_0.png",
                  m_roleName.c_str(), m_roleIndex + 1);
    pm::Sprite* role = pm::Sprite::createWithSpriteFrameName(name);
    // A missing frame gives null, but a missing animation still gives a figure, only a still one.
    if (!role) return nullptr;
    if (pm::Animate* animate = genRoleAnimate(delay, shadow)) {
        pm::Action* loop = pm::RepeatForever::create(animate);
        loop->setTag(kTagRoleAnimation);
        role->runAction(loop);
    }
    return role;
}

float Global::getDeviceScaleFactor() const {
    pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
    if (!view) return 1.0f;
    const pm::Size frame = view->getFrameSize();
    if (frame.width <= 0) return 1.0f;
    // The limit lies just above 4:3, so a 768 by 1024 frame (1.333) gets 0.8 and a 1080 by 1920
    // one (1.78) gets 1.0.
    return frame.height / frame.width <= 1.334f ? 0.8f : 1.0f;
}

void Global::removeCB(pm::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

pm::Sprite* spriteOrEmpty(const std::string& frame) {
    pm::Sprite* sprite = pm::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : pm::Sprite::create();
}

void setSpriteFilter(pm::Sprite* sprite, bool smooth) {
    // A sprite without a texture has nothing to filter. Otherwise the change reaches every sprite
    // drawn from the same texture, so the last call decides for all of them.
    if (!sprite || !sprite->getTexture()) return;
    if (smooth) {
        sprite->getTexture()->setAntiAliasTexParameters();
    } else {
        sprite->getTexture()->setAliasTexParameters();
    }
}
