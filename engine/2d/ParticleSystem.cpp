/*
 * Runs a particle emitter as a scene node. Settings arrive as base values with variances, usually
 * from a plist that initWithFile passes to initWithDictionary, and initParticle rolls each new
 * particle from them. Entering a scene schedules update, which emits what is due, moves the live
 * particles and drops the expired ones. draw then turns what is left in _particles into quads and
 * queues them as one command. _active gates emission only, so a stopped system still plays out the
 * particles it has.
 */
#include "engine/2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/ZipUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace pm {

namespace {
// Particles are decoration: a small fast generator is enough, and a fixed seed keeps runs repeatable.
uint32_t g_seed = 0x9e3779b9u;
// Three xor-shift steps on a state shared by all particle systems, so what one system draws shifts
// the numbers the next one gets. The seed must not be zero, because zero would map to itself for
// good. The divisor is half the 32-bit range, so 0 gives -1 and the largest value gives 1.
float randMinus1To1() {
    g_seed ^= g_seed << 13;
    g_seed ^= g_seed >> 17;
    g_seed ^= g_seed << 5;
    return float(g_seed) / 2147483647.5f - 1.0f;
}

float num(const ValueMap& m, const char* key, float def = 0) {
    auto it = m.find(key);
    return it == m.end() ? def : it->second.asFloat();
}

int integer(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second.asInt();
}

// A GL blend factor, or `def` (with a log line) for a number that is none.
uint32_t blendFactor(const ValueMap& m, const char* key, uint32_t def) {
    auto it = m.find(key);
    if (it == m.end()) return def;
    const double n = it->second.asDouble();
    // Written as a negated range test so that NaN is refused too; it must come before the cast,
    // which is undefined for values that do not fit.
    if (!(n >= 0 && n <= 0xFFFF)) {
        log(LogLevel::Warning, "particle", "bad %s %g", key, n);
        return def;
    }
    return uint32_t(n);
}

std::string str(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second.asString();
}

float clamp01(float v) {
    return std::max(0.0f, std::min(1.0f, v));
}
}  // namespace

ParticleSystem::~ParticleSystem() = default;

// Sizes the pool and restores the default blend, position type and mode. A negative count becomes
// 0, which leaves no room to emit. The emission rate is not touched here, and update emits nothing
// until it is above 0.
bool ParticleSystem::initWithTotalParticles(int count) {
    _totalParticles = std::max(0, count);
    _particles.reserve(size_t(_totalParticles));
    _active = true;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _mode = Mode::GRAVITY;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Returns false for a missing or empty plist, before any member is changed.
bool ParticleSystem::initWithFile(const std::string& plist) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(plist)) {
        log(LogLevel::Warning, "particle", "file not found: %s", plist.c_str());
        return false;
    }
    ValueMap dict = fu->getValueMapFromFile(plist);
    if (dict.empty()) return false;
    std::string full = fu->fullPathForFilename(plist);
    size_t slash = full.rfind('/');
    // The directory keeps its trailing slash so a texture name can be appended directly:
    // "fx/fire.plist" gives "fx/", and a path without a slash gives an empty string.
    return initWithDictionary(dict, slash == std::string::npos ? "" : full.substr(0, slash + 1));
}

// Keys that are absent read as 0, apart from the duration and the two blend factors, which have
// their own defaults. A missing texture does not make this fail; only a bad particle count does.
bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dirname) {
    const int maxParticles = integer(d, "maxParticles");
    // An absent key reads as 0 and is refused here as well. The upper bound limits the memory
    // reserved by the next call.
    if (maxParticles <= 0 || maxParticles > 100000) {
        log(LogLevel::Warning, "particle", "bad maxParticles %d", maxParticles);
        return false;
    }
    // Has to run before the fields are read, since it resets the blend function and mode that are
    // set from the dictionary below.
    initWithTotalParticles(maxParticles);
    _angle = num(d, "angle");
    _angleVar = num(d, "angleVariance");
    _duration = num(d, "duration", DURATION_INFINITY);
    _blendFunc.src = blendFactor(d, "blendFuncSource", blend::SRC_ALPHA);
    _blendFunc.dst = blendFactor(d, "blendFuncDestination", blend::ONE_MINUS_SRC_ALPHA);
    _startColor = Color4F(num(d, "startColorRed"), num(d, "startColorGreen"), num(d, "startColorBlue"),
                          num(d, "startColorAlpha"));
    _startColorVar = Color4F(num(d, "startColorVarianceRed"), num(d, "startColorVarianceGreen"),
                             num(d, "startColorVarianceBlue"), num(d, "startColorVarianceAlpha"));
    _endColor = Color4F(num(d, "finishColorRed"), num(d, "finishColorGreen"), num(d, "finishColorBlue"),
                        num(d, "finishColorAlpha"));
    _endColorVar = Color4F(num(d, "finishColorVarianceRed"), num(d, "finishColorVarianceGreen"),
                           num(d, "finishColorVarianceBlue"), num(d, "finishColorVarianceAlpha"));
    _startSize = num(d, "startParticleSize");
    _startSizeVar = num(d, "startParticleSizeVariance");
    _endSize = num(d, "finishParticleSize");
    _endSizeVar = num(d, "finishParticleSizeVariance");
    // The source position moves the node itself; _sourcePosition, the spawn offset used by
    // initParticle, is left alone.
    setPosition(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    _posVar = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    _startSpin = num(d, "rotationStart");
    _startSpinVar = num(d, "rotationStartVariance");
    _endSpin = num(d, "rotationEnd");
    _endSpinVar = num(d, "rotationEndVariance");
    _mode = integer(d, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    _gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    _speed = num(d, "speed");
    _speedVar = num(d, "speedVariance");
    _radialAccel = num(d, "radialAcceleration");
    _radialAccelVar = num(d, "radialAccelVariance");
    _tangentialAccel = num(d, "tangentialAcceleration");
    _tangentialAccelVar = num(d, "tangentialAccelVariance");
    // In radius mode particles travel from the "max" radius to the "min" one, so these keys become
    // start and end.
    _startRadius = num(d, "maxRadius");
    _startRadiusVar = num(d, "maxRadiusVariance");
    _endRadius = num(d, "minRadius");
    _endRadiusVar = num(d, "minRadiusVariance");
    _rotatePerSecond = num(d, "rotatePerSecond");
    _rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    _life = num(d, "particleLifespan");
    _lifeVar = num(d, "particleLifespanVariance");
    // Spreads the whole pool over one average lifetime: 100 particles living 2 seconds give 50 per
    // second, so births and deaths roughly balance with the pool full. A lifespan of 0 turns
    // emission off and avoids the division.
    _emissionRate = _life > 0 ? float(_totalParticles) / _life : 0;

    std::string texName = str(d, "textureFileName");
    std::string texData = str(d, "textureImageData");
    Texture2D* tex = nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // An image file wins over embedded data, and the plist's own directory wins over the plain
    // name.
    if (!texName.empty()) {
        std::string path = dirname + texName;
        if (FileUtils::getInstance()->isFileExist(path))
            tex = cache->addImage(path);
        else if (FileUtils::getInstance()->isFileExist(texName))
            tex = cache->addImage(texName);
    }
    // Fallback to the base64 image inside the plist. The cache is asked first, so decoding happens
    // only when the key is not there yet.
    if (!tex && !texData.empty()) {
        std::string key = "particle:" + (texName.empty() ? dirname : texName);
        tex = cache->getTextureForKey(key);
        std::vector<uint8_t> packed, png;
        if (!tex && base64Decode(texData, packed)) {
            if (ZipUtils::isGZipBuffer(packed.data(), packed.size()) ||
                (packed.size() > 1 && packed[0] == 0x78)) {
                // Output of a failed inflate is discarded so that a partial image never reaches
                // the decoder.
                if (!ZipUtils::inflateMemory(packed.data(), packed.size(), png)) png.clear();
            } else {
                png = packed;
            }
            Image img;
            if (!png.empty() && img.initWithImageData(png.data(), png.size()))
                tex = cache->addImage(&img, key);
        }
        if (!tex) log(LogLevel::Warning, "particle", "texture data damaged (%s)", texName.c_str());
    }
    if (tex) setTexture(tex);
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    _texture = texture;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

// Restarts emission from time zero and drops live particles at once, unlike stopSystem, which lets
// them finish.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.0f, _life + _lifeVar * randMinus1To1());
    p.pos = Vec2(_sourcePosition.x + _posVar.x * randMinus1To1(),
                 _sourcePosition.y + _posVar.y * randMinus1To1());
    auto color = [](const Color4F& base, const Color4F& var) {
        return Color4F(clamp01(base.r + var.r * randMinus1To1()), clamp01(base.g + var.g * randMinus1To1()),
                       clamp01(base.b + var.b * randMinus1To1()), clamp01(base.a + var.a * randMinus1To1()));
    };
    Color4F start = color(_startColor, _startColorVar), end = color(_endColor, _endColorVar);
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                           (end.a - start.a) / ttl);
    float startSize = std::max(0.0f, _startSize + _startSizeVar * randMinus1To1());
    p.size = startSize;
    // An end size of exactly -1 means the particle keeps its start size; the variance is then
    // ignored.
    if (_endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, _endSize + _endSizeVar * randMinus1To1());
        p.deltaSize = (endSize - startSize) / ttl;
    }
    float startSpin = _startSpin + _startSpinVar * randMinus1To1();
    float endSpin = _endSpin + _endSpinVar * randMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    // Remembers where the emitter was at birth, in world space for FREE and in the parent's space
    // otherwise. draw must measure the current position in the same space for the difference to
    // make sense.
    p.startPos = _positionType == PositionType::FREE ? convertToWorldSpace(Vec2()) : _position;
    float a = degreesToRadians(_angle + _angleVar * randMinus1To1());
    if (_mode == Mode::GRAVITY) {
        float s = _speed + _speedVar * randMinus1To1();
        // The velocity in units per second: angle 90 with speed 100 gives about (0, 100).
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = _radialAccel + _radialAccelVar * randMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randMinus1To1();
    } else {
        float startRadius = _startRadius + _startRadiusVar * randMinus1To1();
        float endRadius = _endRadius + _endRadiusVar * randMinus1To1();
        p.radius = startRadius;
        // As with the size, an end radius of -1 keeps the radius constant.
        p.deltaRadius = _endRadius == -1 ? 0 : (endRadius - startRadius) / ttl;
        p.angle = a;
        // Holds radians per second despite its name, because update adds it straight to the angle
        // in radians.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * randMinus1To1());
    }
}

void ParticleSystem::addParticle() {
    if (int(_particles.size()) >= _totalParticles) return;
    // Value-initialised, since initParticle fills only the fields of the current mode.
    Particle p{};
    initParticle(p);
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0) {
        float rate = 1.0f / _emissionRate;
        // Time does not build up while the pool is full, which would otherwise release a burst
        // once room appears.
        if (int(_particles.size()) < _totalParticles) _emitCounter += dt;
        // Emits as many particles as the elapsed time covers and carries the rest over: with a
        // rate of 0.02 s, a frame of 0.05 s emits two and leaves about 0.01 s.
        while (int(_particles.size()) < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // Checked after emitting, so the frame that passes the duration still gives birth to its
        // particles.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Fills the gap with the last particle instead of shifting the tail. The index stays
            // put because the moved particle has not been aged yet; draw order may change as a
            // result.
            _particles[i] = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            // The radial direction points from the emitter's origin to the particle, and the
            // tangential one is that turned 90 degrees counter-clockwise. A particle exactly at
            // the origin has no direction, so only gravity acts on it.
            Vec2 radial = p.pos.lengthSquared() > 0 ? p.pos.getNormalized() : Vec2();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            // Velocity is advanced first and the new value moves the particle in the same step.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius each frame, replacing the spawn
            // offset. The minus signs put angle 0 on the left: radius 10 gives (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (!_active && _particles.empty() && _autoRemoveOnFinish) {
        unscheduleUpdate();
        // Stays the last statement, because leaving the parent may release the final reference to
        // this node.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_particles.empty()) return;
    Vec2 world = _positionType == PositionType::FREE ? convertToWorldSpace(Vec2()) : _position;
    _quads.resize(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        Vec2 pos = p.pos;
        // Takes back the emitter's movement since birth so that particles stay behind when it
        // moves. Born at x 100 with offset 5 and the emitter now at 130, the offset becomes 5 - 30
        // = -25, and a plain translation by 130 puts it at 105 again. GROUPED skips this, so its
        // particles travel with the node.
        if (_positionType != PositionType::GROUPED) pos -= world - p.startPos;
        float half = p.size / 2;
        // Negated so that positive degrees turn clockwise, as for a node's rotation.
        float r = -degreesToRadians(p.rotation);
        float c = std::cos(r), s = std::sin(r);
        // Rotates a corner about the particle's centre first and applies the node's transform
        // afterwards.
        auto corner = [&](float x, float y) {
            Vec2 local(pos.x + x * c - y * s, pos.y + x * s + y * c);
            return transform.transformPoint(local);
        };
        // Only the node's displayed opacity is mixed in, not its displayed colour: alpha 0.5 at
        // opacity 128 gives 64.
        Color4B col(uint8_t(clamp01(p.color.r) * 255), uint8_t(clamp01(p.color.g) * 255),
                    uint8_t(clamp01(p.color.b) * 255),
                    uint8_t(clamp01(p.color.a) * 255 * _displayedOpacity / 255));
        V3F_C4B_T2F_Quad& q = _quads[i];
        Vec2 bl = corner(-half, -half), br = corner(half, -half), tl = corner(-half, half),
             tr = corner(half, half);
        // Each quad shows the whole texture, with v running from 0 at the top edge to 1 at the
        // bottom.
        q.bl = {bl.x, bl.y, 0, col, {0, 1}};
        q.br = {br.x, br.y, 0, col, {1, 1}};
        q.tl = {tl.x, tl.y, 0, col, {0, 0}};
        q.tr = {tr.x, tr.y, 0, col, {1, 0}};
    }
    uint32_t tex = _texture ? _texture->getName() : 0;
    // A texture without a GL name draws nothing, whereas a system with no texture goes on with
    // name 0.
    if (_texture && !tex) return;
    _command.init(_globalZOrder, tex, !_texture || _texture->isLinearFilter(), false, _blendFunc,
                  _quads.data(), _quads.size());
    renderer->addCommand(&_command);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
    return makeAutoreleased<ParticleSystemQuad>(
        [&](ParticleSystemQuad* p) { return p->initWithFile(plist); });
}

// The initialiser accepts any count, so unlike create() this has no failing input.
ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return makeAutoreleased<ParticleSystemQuad>(
        [&](ParticleSystemQuad* p) { return p->initWithTotalParticles(count); });
}

}  // namespace pm
