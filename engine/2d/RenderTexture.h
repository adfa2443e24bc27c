#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/renderer/RenderBackend.h"

namespace pm {

class Sprite;
class Texture2D;

// An off-screen target: visits between begin() and end() draw into it at once (in design points 1:1).
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height, PixelFormat format);
    // Starts drawing into the texture (keeps what was there).
    void begin();
    // Same, clearing to the colour first.
    void beginWithClear(float r, float g, float b, float a);
    // Draws what was visited since begin() into the texture.
    void end();
    // Clears the texture to a colour.
    void clear(float r, float g, float b, float a);
    // Saves the pixels as PNG (alpha kept when isRGBA) in the writable directory, or at an absolute path.
    bool saveToFile(const std::string& filename, bool isRGBA = true);
    // The pixels as RGBA8, top row first (from the backend).
    std::vector<uint8_t> readPixels(int& width, int& height);
    // A sprite showing the texture (for drawing it on screen).
    Sprite* getSprite() const { return _sprite; }

private:
    int _width = 0, _height = 0;
    uint32_t _target = 0;
    RenderBackend* _backend = nullptr;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _clearNext = false;
    Color4F _clearColor{0, 0, 0, 0};
    bool _began = false;
};

}  // namespace pm
