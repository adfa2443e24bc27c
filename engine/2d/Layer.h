#pragma once

#include "engine/2d/Node.h"
#include "engine/renderer/RenderCommand.h"

namespace pm {

class SpriteFrame;
class Texture2D;

// A window-sized container, positioned by its corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A layer filled with one colour (colour and opacity as a node's).
class LayerColor : public Layer {
public:
    // Window-sized, transparent black.
    static LayerColor* create();
    // Window-sized, of the colour.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Fills from the middle of `white`, a plain white frame of an atlas, instead of no texture, so
    // the rectangle joins the batch of that atlas's sprites drawn beside it; null goes back.
    void setWhiteFrame(SpriteFrame* white);
    // The quad as last drawn (tests).
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setContentSize(const Size& size) override;

protected:
    void updateColor() override;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
    RefPtr<Texture2D> _texture;
    QuadCommand _command;
};

}  // namespace pm
