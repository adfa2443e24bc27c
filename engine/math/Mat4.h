#pragma once

#include "engine/math/Vec2.h"

namespace pm {

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Applies the transform to a point.
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform applied after `first`.
    AffineTransform concat(const AffineTransform& first) const;
    // The inverse transform (identity when singular).
    AffineTransform invert() const;
    static const AffineTransform IDENTITY;
};

// Column-major 4x4 matrix, as GL expects; the node transforms and the matrix stack use it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // this * o.
    Mat4 operator*(const Mat4& o) const;
    // True when only the 2D entries (0, 1, 4, 5, 12, 13) differ from identity.
    bool isFlat2D() const {
        return m[2] == 0 && m[3] == 0 && m[6] == 0 && m[7] == 0 && m[8] == 0 && m[9] == 0 && m[10] == 1 &&
               m[11] == 0 && m[14] == 0 && m[15] == 1;
    }
    // Transforms a 2D point (z = 0, w = 1).
    Vec2 transformPoint(const Vec2& p) const {
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
    // The inverse (identity when singular).
    Mat4 getInversed() const;
    // The 2D part as an affine transform.
    AffineTransform toAffine() const { return {m[0], m[1], m[4], m[5], m[12], m[13]}; }
    // An affine transform lifted to 4x4.
    static Mat4 fromAffine(const AffineTransform& t);
    // Orthographic projection of [l, r] x [b, t] onto clip space.
    static Mat4 ortho(float l, float r, float b, float t);
    static const Mat4 IDENTITY;
};

// Rounding-free helpers shared by the engine.
inline float degreesToRadians(float deg) {
    return deg * 0.01745329251994329577f;
}
inline float radiansToDegrees(float rad) {
    return rad * 57.29577951308232f;
}

}  // namespace pm

#define CC_DEGREES_TO_RADIANS(d) (::pm::degreesToRadians(d))
#define CC_RADIANS_TO_DEGREES(r) (::pm::radiansToDegrees(r))
