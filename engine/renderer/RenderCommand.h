#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"

namespace pm {

// Places a quad given in local points into the frame through `t`; colours and uvs are copied.
inline void transformQuad(const Mat4& t, const V3F_C4B_T2F_Quad& in, V3F_C4B_T2F_Quad& out) {
    auto put = [&t](V3F_C4B_T2F& d, const V3F_C4B_T2F& s) {
        d.x = t.m[0] * s.x + t.m[4] * s.y + t.m[12];
        d.y = t.m[1] * s.x + t.m[5] * s.y + t.m[13];
        d.z = 0;
        d.colors = s.colors;
        d.texCoords = s.texCoords;
    };
    put(out.bl, in.bl);
    put(out.br, in.br);
    put(out.tl, in.tl);
    put(out.tr, in.tr);
}

// Base of what a visit queues. Commands are queued by pointer: the owner keeps them alive until drawn.
class RenderCommand {
public:
    enum class Type { QUAD, CUSTOM };
    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

protected:
    explicit RenderCommand(Type t) : _type(t) {}
    Type _type;
    float _globalOrder = 0;
};

// Textured quads sharing one texture, blend function and filter. Quads are in design points.
class QuadCommand : public RenderCommand {
public:
    QuadCommand() : RenderCommand(Type::QUAD) {}
    // Fills the command; `quads` must stay valid until the frame is drawn.
    void init(float globalOrder, uint32_t textureId, bool linearFilter, bool premultipliedAlpha,
              const BlendFunc& blend, const V3F_C4B_T2F_Quad* quads, size_t quadCount) {
        _globalOrder = globalOrder;
        _textureId = textureId;
        _linear = linearFilter;
        _premultiplied = premultipliedAlpha;
        _blend = blend;
        _quads = quads;
        _quadCount = quadCount;
    }
    // Backend texture id; 0 means untextured (white).
    uint32_t getTextureId() const { return _textureId; }
    bool isLinearFilter() const { return _linear; }
    bool isPremultipliedAlpha() const { return _premultiplied; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    size_t getQuadCount() const { return _quadCount; }

private:
    uint32_t _textureId = 0;
    bool _linear = true;
    bool _premultiplied = false;
    BlendFunc _blend;
    const V3F_C4B_T2F_Quad* _quads = nullptr;
    size_t _quadCount = 0;
};

// A call-back the backend runs in queue order (after drawing every quad queued before it).
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM) {}
    void init(float globalOrder) { _globalOrder = globalOrder; }
    std::function<void()> func;
};

}  // namespace pm
