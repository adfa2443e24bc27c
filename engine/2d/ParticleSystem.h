#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Value.h"
#include "engine/renderer/RenderCommand.h"

namespace pm {

class Texture2D;

// Particles emitted from a Particle Designer plist (gravity or radius mode). Emission rate is
// maxParticles / particleLifespan; duration -1 emits for ever.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    ~ParticleSystem() override;
    // Reads the plist; false (one log line) when missing or malformed. The texture is `textureImageData`
    // (base64 gzip PNG) when present, else `textureFileName` beside the plist; without one it draws nothing.
    bool initWithFile(const std::string& plist);
    bool initWithDictionary(const ValueMap& dict, const std::string& dirname);
    bool initWithTotalParticles(int count);

    // Restarts emission from zero.
    void resetSystem();
    // Stops emitting; living particles finish.
    void stopSystem();
    // True while emitting.
    bool isActive() const { return _active; }
    // Removes the node from its parent once done (emission over and no particles left).
    void setAutoRemoveOnFinish(bool r) { _autoRemoveOnFinish = r; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setDuration(float d) { _duration = d; }
    float getDuration() const { return _duration; }
    void setPositionType(PositionType t) { _positionType = t; }
    PositionType getPositionType() const { return _positionType; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    void setEmissionRate(float r) { _emissionRate = r; }
    float getEmissionRate() const { return _emissionRate; }
    int getTotalParticles() const { return _totalParticles; }
    int getParticleCount() const { return int(_particles.size()); }
    Mode getEmitterMode() const { return _mode; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, timeToLive;
        // gravity mode
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius mode
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    void addParticle();
    void initParticle(Particle& p);

    std::vector<Particle> _particles;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    int _totalParticles = 0;
    float _duration = DURATION_INFINITY, _elapsed = 0, _emitCounter = 0, _emissionRate = 0;
    Vec2 _sourcePosition, _posVar;
    float _life = 0, _lifeVar = 0, _angle = 0, _angleVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    // gravity mode
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0, _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0,
          _tangentialAccelVar = 0;
    // radius mode
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0, _rotatePerSecond = 0,
          _rotatePerSecondVar = 0;
};

// The quad-drawn particle system the game creates.
class ParticleSystemQuad : public ParticleSystem {
public:
    // Null when the plist does not load.
    static ParticleSystemQuad* create(const std::string& plist);
    static ParticleSystemQuad* createWithTotalParticles(int count);
};

}  // namespace pm
