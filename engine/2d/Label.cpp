/*
 * Draws text in two ways. LabelAtlas turns each byte of its string into a quad over one cell of a
 * ready-made strip, and keeps local quads that draw moves into world space when needed. LabelTTF
 * rasterizes the whole text on the CPU into a texture of its own: render decodes UTF-8, breaks
 * lines, collects glyph coverage, adds the shadow and fills a single quad. Its setters store a
 * value and render again, so the texture follows the fields. Parsed fonts are shared between
 * labels through a cache keyed by file name.
 */
#include "engine/2d/Label.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace pm {

// ---- LabelAtlas

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap) {
    return makeAutoreleased<LabelAtlas>([&](LabelAtlas* l) {
        return l->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& text, SpriteFrame* charMap, int itemWidth, int itemHeight,
                               int startCharMap) {
    return makeAutoreleased<LabelAtlas>(
        [&](LabelAtlas* l) { return l->initWithString(text, charMap, itemWidth, itemHeight, startCharMap); });
}

LabelAtlas::~LabelAtlas() = default;

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap) {
    // The cell sizes are divisors in rebuild, so zero must not get past here.
    if (itemWidth <= 0 || itemHeight <= 0) return false;
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (!tex) return false;
    _texture = tex;
    _strip = Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh()));
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    // Comes last because it builds the quads from the strip, cell size and first character set
    // above.
    setString(text);
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, SpriteFrame* charMap, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (itemWidth <= 0 || itemHeight <= 0 || !charMap || !charMap->getTexture()) return false;
    // a trimmed strip would move its cells, a turned one turn them, a short one read its neighbours
    const Size& size = charMap->getRect().size;
    if (size.width < float(itemWidth) || size.height < float(itemHeight) || charMap->isRotated() ||
        charMap->getOffset().x != 0 || charMap->getOffset().y != 0 ||
        charMap->getOriginalSize().width != size.width || charMap->getOriginalSize().height != size.height)
        return false;
    _texture = charMap->getTexture();
    _strip = charMap->getRect();
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    _string = text;
    // Counts bytes, drawn or not: three bytes with 20 x 30 cells give 60 x 30. A multi-byte UTF-8
    // character therefore takes several places.
    setContentSize(Size(float(text.size() * size_t(_itemWidth)), float(_itemHeight)));
    rebuild();
}

// Recomputes the local quads from the string. Cells are numbered along each row from the top left,
// and their texture coordinates are fractions of the whole texture, not of the strip, because the
// strip may be one frame of an atlas.
void LabelAtlas::rebuild() {
    _quads.clear();
    if (!_texture) return;
    const int texW = _texture->getPixelsWide(), texH = _texture->getPixelsHigh();
    const int x0 = int(_strip.origin.x), y0 = int(_strip.origin.y);
    // At least one cell per row, even for an image narrower than a cell, so the division by perRow
    // below cannot be by zero.
    const int perRow = std::max(1, int(_strip.size.width) / _itemWidth);
    const int rows = std::max(1, int(_strip.size.height) / _itemHeight);
    for (size_t i = 0; i < _string.size(); ++i) {
        // The cast keeps bytes above 127 positive where char is signed.
        int idx = int(static_cast<unsigned char>(_string[i])) - _startChar;
        if (idx < 0 || idx >= perRow * rows) continue;  // outside the strip: keep the gap
        // In a 100 x 40 strip with 20 x 20 cells, perRow is 5, so index 7 is row 1, column 2: 40
        // pixels right of the strip's corner and 20 below it.
        int row = idx / perRow, col = idx % perRow;
        float l = float(x0 + col * _itemWidth) / float(texW);
        float r = float(x0 + (col + 1) * _itemWidth) / float(texW);
        float t = float(y0 + row * _itemHeight) / float(texH);
        float b = float(y0 + (row + 1) * _itemHeight) / float(texH);
        float x = float(i) * float(_itemWidth);
        V3F_C4B_T2F_Quad q;
        // Texture rows count downward and node y upward, so the bottom corners take b, the larger
        // coordinate.
        q.bl.x = x, q.bl.y = 0, q.bl.texCoords = {l, b};
        q.br.x = x + float(_itemWidth), q.br.y = 0, q.br.texCoords = {r, b};
        q.tl.x = x, q.tl.y = float(_itemHeight), q.tl.texCoords = {l, t};
        q.tr.x = x + float(_itemWidth), q.tr.y = float(_itemHeight), q.tr.texCoords = {r, t};
        _quads.push_back(q);
    }
    // The new quads have no node colour until this call.
    updateColor();
    _transformUpdated = true;
}

void LabelAtlas::updateColor() {
    Color4B c(_displayedColor, _displayedOpacity);
    for (auto& q : _quads)
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
    // The colours also sit in the world quads, which draw refreshes only for a dirty flag or a
    // changed count, so a colour change has to count as a transform change.
    _transformUpdated = true;
}

void LabelAtlas::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_quads.empty() || !_texture) return;
    // The size test catches a text whose number of drawn characters changed, even if no dirty flag
    // arrives.
    if ((flags & FLAGS_DIRTY_MASK) || _worldQuads.size() != _quads.size()) {
        _worldQuads.resize(_quads.size());
        for (size_t i = 0; i < _quads.size(); ++i)
            transformQuad(transform, _quads[i], _worldQuads[i]);
    }
    uint32_t tex = _texture->getName();
    if (!tex) return;
    _command.init(_globalZOrder, tex, _texture->isLinearFilter(), _texture->hasPremultipliedAlpha(),
                  _blendFunc, _worldQuads.data(), _worldQuads.size());
    renderer->addCommand(&_command);
}

// ---- fonts

namespace {
// A parsed font. stb_truetype does not copy the file: info points into bytes, so bytes must stay
// alive and unmodified as long as info is used. When ok is false, info must not be read.
struct Font {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info;
    bool ok = false;
};

// Returns the shared font for a file, never null; callers test ok. Entries stay in the cache for
// the life of the program.
std::shared_ptr<Font> loadFont(const std::string& file) {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    auto f = std::make_shared<Font>();
    Data d = FileUtils::getInstance()->getDataFromFile(file);
    if (d.isNull()) {
        log(LogLevel::Warning, "font", "not found: %s", file.c_str());
    } else {
        f->bytes = d.bytes();
        // Index 0 picks the first font of a collection and the font itself in a plain file; a
        // negative offset means the data is not a font.
        int offset = stbtt_GetFontOffsetForIndex(f->bytes.data(), 0);
        f->ok = offset >= 0 && stbtt_InitFont(&f->info, f->bytes.data(), offset) != 0;
        if (!f->ok) log(LogLevel::Warning, "font", "damaged: %s", file.c_str());
    }
    // Failures are cached too, so a missing or damaged file is read and logged once, not on every
    // render.
    cache[file] = f;
    return f;
}

// Turns UTF-8 bytes into code points, with U+FFFD in place of malformed input. The lead byte gives
// the length and its top bits, and each following byte adds six more: C3 A9 starts as 3 and
// becomes 3 * 64 + 41 = 233, the letter é.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            // A byte that cannot start a character costs one replacement, and decoding resumes at
            // the next byte.
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string becomes one replacement, which also keeps
        // the loop below inside the string.
        if (i + n > s.size()) {
            out.push_back(0xfffd);
            break;
        }
        // A wrong continuation byte spoils the whole sequence: all n bytes are skipped for a
        // single replacement.
        bool bad = false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) bad = true;
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(bad ? 0xfffd : cp);
        i += n;
    }
    return out;
}
}  // namespace

// ---- LabelTTF

LabelTTF* LabelTTF::create() {
    return create("", "", 12);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return makeAutoreleased<LabelTTF>([&](LabelTTF* l) {
        return l->initWithString(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _string = text;
    _fontFile = fontFile;
    // A size of zero or less falls back to 12 here, whereas setFontSize keeps the size it had.
    _fontSize = fontSize > 0 ? fontSize : 12;
    _dimensions = dimensions;
    _hAlign = hAlignment;
    _vAlign = vAlignment;
    render();
    // Succeeds without a usable font as well; such a label exists but has no texture.
    return true;
}

bool LabelTTF::hasFont() const {
    return !_fontFile.empty() && loadFont(_fontFile)->ok;
}

void LabelTTF::setString(const std::string& text) {
    // An unchanged text skips the costly render. The other setters do not compare, so calling one
    // always rasterizes again.
    if (text == _string) return;
    _string = text;
    render();
}

void LabelTTF::setFontName(const std::string& f) {
    _fontFile = f;
    render();
}

void LabelTTF::setFontSize(float s) {
    _fontSize = s > 0 ? s : _fontSize;
    render();
}

void LabelTTF::setDimensions(const Size& d) {
    _dimensions = d;
    render();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    _hAlign = a;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    _vAlign = a;
    render();
}

void LabelTTF::setFontFillColor(const Color3B& c) {
    _fillColor = c;
    render();
}

void LabelTTF::enableShadow(const Size& offset, float opacity, float blur) {
    _shadow = true;
    _shadowOffset = offset;
    // Kept within 0..1 because render multiplies byte coverage by it, and the product must still
    // fit a byte.
    _shadowOpacity = std::max(0.0f, std::min(1.0f, opacity));
    _shadowBlur = std::max(0.0f, blur);
    render();
}

void LabelTTF::disableShadow() {
    _shadow = false;
    render();
}

// Rebuilds texture, quad and content size from the current fields. Work is done in pixels with y
// downward, in a coverage map of one byte per pixel; colour is applied only at the end, so text
// and shadow can share that map.
void LabelTTF::render() {
    // Dropped first, so that the early return below leaves nothing to draw instead of the former
    // text.
    _texture = nullptr;
    std::shared_ptr<Font> font = _fontFile.empty() ? nullptr : loadFont(_fontFile);
    if (!font || !font->ok || _string.empty()) {
        setContentSize(_dimensions);
        return;
    }
    const stbtt_fontinfo* info = &font->info;
    float scale = stbtt_ScaleForPixelHeight(info, _fontSize);
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &lineGap);
    // The font's descent is negative, so subtracting it adds. At size 20, ascent 1500 and descent
    // -500 give a scale of 0.01; with a line gap of 100, lines are 21 pixels apart.
    float lineHeight = float(ascent - descent + lineGap) * scale;
    float baseline = float(ascent) * scale;

    // Lay out lines, wrapping at spaces (or anywhere for long words) when a width is given.
    std::vector<uint32_t> cps = decodeUtf8(_string);
    auto advanceOf = [&](uint32_t cp) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(info, int(cp), &adv, &lsb);
        return float(adv) * scale;
    };
    // lines and widths grow in step, one width per line, starting with one empty line.
    std::vector<std::vector<uint32_t>> lines(1);
    std::vector<float> widths(1, 0);
    float maxW = _dimensions.width;
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            continue;
        }
        float a = advanceOf(cp);
        // The test for an empty line lets a character wider than the limit stand alone on its
        // line, rather than leaving an empty line before it.
        if (maxW > 0 && widths.back() + a > maxW && !lines.back().empty()) {
            auto& cur = lines.back();
            // Searched from the end, so the break falls at the last space that fits. Without one,
            // the line is cut right before the current character.
            auto sp = std::find(cur.rbegin(), cur.rend(), uint32_t(' '));
            std::vector<uint32_t> carry;
            if (sp != cur.rend() && cp != ' ') {
                // The index just after the space. For "ab cd" it is 3: "cd" is carried to the next
                // line and resizing to 2 leaves "ab", with the space itself dropped.
                size_t cut = size_t(cur.rend() - sp);
                carry.assign(cur.begin() + long(cut), cur.end());
                cur.resize(cut - 1);
            }
            // Measured again, since the line may have lost its tail and alignment needs the width
            // of what remains.
            float w = 0;
            for (uint32_t c : cur)
                w += advanceOf(c);
            widths.back() = w;
            lines.push_back(carry);
            float cw = 0;
            for (uint32_t c : carry)
                cw += advanceOf(c);
            widths.push_back(cw);
            // A space that causes the break is swallowed, so the next line does not begin with it.
            if (cp == ' ') continue;
        }
        lines.back().push_back(cp);
        widths.back() += a;
    }
    float textW = 0;
    for (float w : widths)
        textW = std::max(textW, w);
    float textH = lineHeight * float(lines.size());
    // The shadow needs room of its own: a 40 x 20 text with offset (2, -3) gets a 42 x 23 box when
    // no dimensions are given.
    float sx = _shadow ? std::fabs(_shadowOffset.width) : 0,
          sy = _shadow ? std::fabs(_shadowOffset.height) : 0;
    float boxW = _dimensions.width > 0 ? _dimensions.width : std::ceil(textW + sx);
    float boxH = _dimensions.height > 0 ? _dimensions.height : std::ceil(textH + sy);
    // At least one pixel each way, as a text of nothing but line breaks has no width.
    int W = std::max(1, int(std::ceil(boxW))), H = std::max(1, int(std::ceil(boxH)));
    std::vector<uint8_t> coverage(size_t(W) * size_t(H), 0);

    float top = 0;
    if (_dimensions.height > 0) {
        if (_vAlign == TextVAlignment::CENTER) top = (boxH - textH) / 2;
        if (_vAlign == TextVAlignment::BOTTOM) top = boxH - textH;
    }
    // Text sits away from the shadow side so both fit.
    float shiftX = _shadow && _shadowOffset.width < 0 ? sx : 0;
    // A positive height moves the shadow up, so the text moves down to make room above it.
    float shiftY = _shadow && _shadowOffset.height > 0 ? sy : 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = 0;
        // Aligned in the width left beside the shadow: in a 100 wide box with sx 4, a centred line
        // of 60 starts at (96 - 60) / 2 = 18, or at 22 when the shadow falls to the left.
        float avail = boxW - sx;
        if (_hAlign == TextHAlignment::CENTER) x = (avail - widths[li]) / 2;
        if (_hAlign == TextHAlignment::RIGHT) x = avail - widths[li];
        x += shiftX;
        float y = top + shiftY + baseline + lineHeight * float(li);
        for (size_t ci = 0; ci < lines[li].size(); ++ci) {
            uint32_t cp = lines[li][ci];
            int x0, y0, x1, y1;
            // The box is relative to the pen on the baseline with y downward, so y0 is usually
            // negative. A space has an empty box and only moves the pen.
            stbtt_GetCodepointBitmapBox(info, int(cp), scale, scale, &x0, &y0, &x1, &y1);
            int gx = int(std::floor(x)) + x0, gy = int(std::floor(y)) + y0;
            int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                std::vector<uint8_t> glyph(size_t(gw) * size_t(gh));
                stbtt_MakeCodepointBitmap(info, glyph.data(), gw, gh, gw, scale, scale, int(cp));
                for (int r = 0; r < gh; ++r)
                    for (int c = 0; c < gw; ++c) {
                        int px = gx + c, py = gy + r;
                        // Fixed dimensions can be smaller than the text; whatever falls outside
                        // them is cut off.
                        if (px < 0 || py < 0 || px >= W || py >= H) continue;
                        uint8_t& dst = coverage[size_t(py) * size_t(W) + size_t(px)];
                        // Glyph boxes can overlap, so the stronger coverage wins; plain copying
                        // would let one glyph's empty corner erase part of its neighbour.
                        dst = std::max(dst, glyph[size_t(r) * size_t(gw) + size_t(c)]);
                    }
            }
            x += advanceOf(cp);
            // Kerning applies between neighbours on the same line, hence the check for a next
            // character.
            if (ci + 1 < lines[li].size())
                x += float(stbtt_GetCodepointKernAdvance(info, int(cp), int(lines[li][ci + 1]))) * scale;
        }
    }

    std::vector<uint8_t> rgba(size_t(W) * size_t(H) * 4, 0);
    if (_shadow) {
        // The offset's height points up while bitmap rows run down, hence the sign change.
        int ox = int(std::lround(_shadowOffset.width)), oy = int(-std::lround(_shadowOffset.height));
        std::vector<uint8_t> shadow(coverage.size(), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Looks back from each target pixel to its source; one whose source lies outside
                // the map stays empty.
                int srcX = x - ox, srcY = y - oy;
                if (srcX >= 0 && srcY >= 0 && srcX < W && srcY < H)
                    shadow[size_t(y) * size_t(W) + size_t(x)] =
                        coverage[size_t(srcY) * size_t(W) + size_t(srcX)];
            }
        int radius = int(std::lround(_shadowBlur));
        if (radius > 0) {
            // Averages go to a second buffer, since writing in place would feed blurred pixels
            // into the next sums.
            std::vector<uint8_t> tmp(shadow.size());
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    int sum = 0, n = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        int xx = x + k;
                        if (xx < 0 || xx >= W) continue;
                        sum += shadow[size_t(y) * size_t(W) + size_t(xx)];
                        // Counts only pixels inside the row, so edges are not darkened by missing
                        // ones. With radius 1, a 255 at the row's start beside a 0 gives 255 / 2 =
                        // 127 there.
                        ++n;
                    }
                    tmp[size_t(y) * size_t(W) + size_t(x)] = uint8_t(sum / std::max(1, n));
                }
            shadow.swap(tmp);
        }
        // Only alpha is written; the colour bytes stay 0, which makes the shadow black.
        for (size_t i = 0; i < shadow.size(); ++i)
            rgba[i * 4 + 3] = uint8_t(float(shadow[i]) * _shadowOpacity);
    }
    for (size_t i = 0; i < coverage.size(); ++i) {
        float a = coverage[i] / 255.0f;
        // Pixels without text keep the shadow alone. It also means outA is above zero where it
        // divides.
        if (a <= 0) continue;
        float sa = rgba[i * 4 + 3] / 255.0f;
        // Text coverage 0.5 over shadow alpha 0.5 gives 0.75; a white fill then becomes 255 * 0.5
        // / 0.75 = 170, darkened by the shadow beneath.
        float outA = a + sa * (1 - a);
        // Straight alpha over the black shadow.
        rgba[i * 4 + 0] = uint8_t(_fillColor.r * a / outA);
        rgba[i * 4 + 1] = uint8_t(_fillColor.g * a / outA);
        rgba[i * 4 + 2] = uint8_t(_fillColor.b * a / outA);
        rgba[i * 4 + 3] = uint8_t(outA * 255);
    }
    _texture = RefPtr<Texture2D>::adopt(new Texture2D());
    _texture->initWithData(rgba.data(), W, H, PixelFormat::RGBA8888);
    setContentSize(Size(float(W), float(H)));
    float w = float(W), h = float(H);
    // Bitmap row 0 is the top of the text, so texture coordinate 0 belongs to the quad's upper
    // edge.
    _quad.bl.x = 0, _quad.bl.y = 0, _quad.bl.texCoords = {0, 1};
    _quad.br.x = w, _quad.br.y = 0, _quad.br.texCoords = {1, 1};
    _quad.tl.x = 0, _quad.tl.y = h, _quad.tl.texCoords = {0, 0};
    _quad.tr.x = w, _quad.tr.y = h, _quad.tr.texCoords = {1, 0};
    // Puts the node colour into the quad and marks the transform updated, so draw refreshes the
    // world quad with the new size.
    updateColor();
}

void LabelTTF::updateColor() {
    Color4B c(_displayedColor, _displayedOpacity);
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = c;
    _transformUpdated = true;
}

void LabelTTF::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_texture) return;
    if (flags & FLAGS_DIRTY_MASK) transformQuad(transform, _quad, _worldQuad);
    uint32_t tex = _texture->getName();
    if (!tex) return;
    // render stores straight alpha, so the texture is passed as not premultiplied, with the blend
    // function to match.
    _command.init(_globalZOrder, tex, _texture->isLinearFilter(), false, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                  &_worldQuad, 1);
    renderer->addCommand(&_command);
}

}  // namespace pm
