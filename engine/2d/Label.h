#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/renderer/RenderCommand.h"

namespace pm {

class Texture2D;
class SpriteFrame;

// A text of characters drawn from a strip of equal cells in character-code order from `startCharMap`.
class LabelAtlas : public Node {
public:
    // Null when the image does not load. Characters outside the strip draw nothing but keep their place.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startCharMap);
    // The strip is an untrimmed, unturned frame of an atlas, so the text batches with that atlas's
    // sprites; null for a missing or turned frame.
    static LabelAtlas* create(const std::string& text, SpriteFrame* charMap, int itemWidth, int itemHeight,
                              int startCharMap);
    ~LabelAtlas() override;
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);
    bool initWithString(const std::string& text, SpriteFrame* charMap, int itemWidth, int itemHeight,
                        int startCharMap);
    // Content size becomes (length x item width, item height).
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _string; }
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    void updateColor() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Local quads, one per character (tests).
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

protected:
    void rebuild();
    std::string _string;
    RefPtr<Texture2D> _texture;
    Rect _strip;  // the cells' region of the texture, in pixels from its top left
    int _itemWidth = 0, _itemHeight = 0, _startChar = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F_Quad> _quads, _worldQuads;
    QuadCommand _command;
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A text drawn from a TTF font into its own texture; optional drop shadow. A missing font draws nothing.
class LabelTTF : public Node {
public:
    static LabelTTF* create();
    // `dimensions` 0 x 0 sizes the label to the text.
    static LabelTTF* create(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions = Size::ZERO,
                            TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    ~LabelTTF() override;
    bool initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _string; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setDimensions(const Size& dim);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    // Text colour (the node colour tints on top).
    void setFontFillColor(const Color3B& color);
    // A shadow offset by `offset` points, with opacity 0..1 and blur radius (0 = sharp).
    void enableShadow(const Size& offset, float opacity, float blur);
    void disableShadow();
    bool isShadowEnabled() const { return _shadow; }
    // True when the font loaded.
    bool hasFont() const;
    Texture2D* getTexture() const { return _texture; }
    void updateColor() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void render();
    std::string _string, _fontFile;
    float _fontSize = 12;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::CENTER;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color3B _fillColor;
    bool _shadow = false;
    Size _shadowOffset;
    float _shadowOpacity = 0, _shadowBlur = 0;
    RefPtr<Texture2D> _texture;
    V3F_C4B_T2F_Quad _quad, _worldQuad;
    QuadCommand _command;
};

}  // namespace pm
