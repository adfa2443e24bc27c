/*
 * Defines the shared constants of the math and colour types and the arithmetic behind 2D affine
 * transforms and 4x4 matrices. Matrices are column-major, so the entry at a given row and column
 * is m[col * 4 + row], and a product applies its right-hand operand first. Inverting a singular
 * transform gives identity instead of an error. Matrices that hold only a 2D transform take a
 * shorter path through multiplication.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"

namespace pm {

const Vec2 Vec2::ZERO(0, 0);
// Anchors are fractions of a size with y pointing up, so a top anchor has y = 1 and a bottom one y
// = 0.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0, 0);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0, 1);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1, 0);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0);
const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);

// The smallest rectangle that covers both. An empty one still counts by its position: joining
// Rect::ZERO with (10, 10, 5, 5) gives (0, 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

const AffineTransform AffineTransform::IDENTITY{};

// The order matters: a scale by 2 applied after a move by 3 gives tx = 2 * 3 = 6, while the
// reverse gives 3.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // Result applies `t` first, then this.
    return {a * t.a + c * t.b, b * t.a + d * t.b,        a * t.c + c * t.d,
            b * t.c + d * t.d, a * t.tx + c * t.ty + tx, b * t.tx + d * t.ty + ty};
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // Only an exact zero counts as singular; a tiny determinant still divides and gives very large
    // entries.
    if (det == 0) return IDENTITY;
    float inv = 1.0f / det;
    // The translation is undone through the inverted linear part. For scale 2 with tx = 6, det is
    // 4, the new a is 2 / 4 = 0.5 and the new tx is -12 / 4 = -3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

const Mat4 Mat4::IDENTITY{};

Mat4 Mat4::operator*(const Mat4& o) const {
    if (isFlat2D() && o.isFlat2D()) {
        // The full product's sums with their zero terms left out. Each sum starts from +0 as the
        // full one does (so a -0 product comes out +0 alike); the left-out terms are zeros added
        // to a sum that is never -0, and the translation's last term is a product with 1. So for
        // finite matrices this is the full product bit for bit, and the result stays flat.
        Mat4 r;
        r.m[0] = 0.0f + m[0] * o.m[0] + m[4] * o.m[1];
        r.m[1] = 0.0f + m[1] * o.m[0] + m[5] * o.m[1];
        r.m[4] = 0.0f + m[0] * o.m[4] + m[4] * o.m[5];
        r.m[5] = 0.0f + m[1] * o.m[4] + m[5] * o.m[5];
        r.m[12] = 0.0f + m[0] * o.m[12] + m[4] * o.m[13] + m[12];
        r.m[13] = 0.0f + m[1] * o.m[12] + m[5] * o.m[13] + m[13];
        return r;
    }
    Mat4 r;
    // The general case: each entry is a row of this matrix times a column of o. Projections from
    // ortho come here, since their m[10] is -1 and so they are not flat.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

// Builds the matrix of cofactors, already transposed, and divides it by the determinant. It writes
// to a separate array because each term reads the original entries.
Mat4 Mat4::getInversed() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of inv times the first column of the matrix is the determinant, so the
    // cofactors are reused.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // r is still the identity it was constructed as.
    if (det == 0) return r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

// Fills just the six 2D entries and leaves the rest as identity, so the result is flat and its
// products with other flat matrices take the short path.
Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    return r;
}

// Maps l to -1 and r to 1, and likewise b and t. For l = 0 and r = 800, m[0] is 0.0025 and m[12]
// is -1, so x = 800 lands on 2 - 1 = 1. The sides must differ, or the divisions have a zero
// divisor.
Mat4 Mat4::ortho(float l, float r, float b, float t) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -1;
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    return o;
}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
// Pairs are source factor, then destination factor. This one overwrites what is there, and its
// ZERO makes GLRenderBackend's setBlend replace alpha too.
const BlendFunc BlendFunc::DISABLE{blend::ONE, blend::ZERO};
// For colours already multiplied by their alpha; using SRC_ALPHA on them would darken soft edges
// by applying alpha twice.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
// The destination is kept whole, so overlapping draws can only brighten it.
const BlendFunc BlendFunc::ADDITIVE{blend::SRC_ALPHA, blend::ONE};

}  // namespace pm
