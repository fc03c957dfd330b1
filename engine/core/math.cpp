/*
 * Builds, combines and applies rotations and transforms without any shared state. Quaternions come
 * from an axis and angle, from Euler angles or from a look direction; products chain them, and
 * Mat4::TRS turns one into matrix columns. In both quaternion and matrix products the right-hand
 * factor acts first. Rotating a vector assumes a unit quaternion, which is why several functions
 * normalize what they return. Several degenerate inputs get a fixed answer, such as the identity,
 * instead of a division by almost zero.
 */
#include "engine/core/math.h"

namespace qv {

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians) {
    float curLen = current.Length();
    float tgtLen = target.Length();
    if (tgtLen <= 1e-5f || curLen <= 1e-5f) return current;
    Vec3 a = current / curLen;
    Vec3 b = target / tgtLen;
    // Rounding can take the dot product of two unit vectors slightly past 1, where acos returns
    // NaN.
    float d = Clamp(Dot(a, b), -1.f, 1.f);
    float angle = std::acos(d);
    // Lands exactly on the target direction when it is within reach, so repeated calls neither
    // overshoot nor creep: 10 degrees left with 15 allowed ends the turn.
    if (angle <= maxRadians || angle < 1e-6f) return b * curLen;
    Vec3 axis = Cross(a, b);
    if (axis.SqrLength() < 1e-12f) {
        // Opposite directions: every axis perpendicular to `a` turns it into `b`. Take the
        // one closest to world up, so a direction on the ground turns round on the ground
        // (about world up itself); a vertical one turns about the world x axis.
        axis = Vec3::Up() - a * a.y;
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Right() - a * a.x;
    }
    axis = axis.Normalized();
    Quat q = Quat::AngleAxis(maxRadians * kRad2Deg, axis);
    return (q * a) * curLen;
}

// Stores the sine and cosine of half the angle, since applying a quaternion uses it twice. 90
// degrees about world up gives about (0, 0.707, 0, 0.707), which turns +z onto +x.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // EulerAngles undoes exactly this order of factors, so the two must change together.
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
           AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

// Expects three perpendicular unit vectors with right = up x forward. The branches pick a
// component that is well away from zero, take it from the diagonal, and divide by it to get the
// other three.
static Quat FromBasis(Vec3 right, Vec3 up, Vec3 fwd) {
    // Columns of the rotation matrix are right, up, forward.
    float m00 = right.x, m01 = up.x, m02 = fwd.x;
    float m10 = right.y, m11 = up.y, m12 = fwd.y;
    float m20 = right.z, m21 = up.z, m22 = fwd.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // The trace plus 1 equals 4w², so a positive trace means w is above 0.5 in size. A half turn
    // about y has trace -1 and w = 0; it goes to the m11 branch, where s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    // The exact comparison works because Normalized returns exact zeros for a vector too short to
    // have a direction.
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = Cross(up, f);  // left-handed: right = up x forward
    if (r.SqrLength() < 1e-10f) {
        // Up parallel to forward: pick any right vector.
        r = Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        r = Cross(f, r);
    }
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    return FromBasis(r, u, f);
}

// Pitch and yaw come from where forward lands. Roll is the angle from the up vector of a rotation
// with that pitch and yaw but no roll to the actual up vector. Looking straight up or down leaves
// yaw ambiguous, but roll is measured against whichever yaw was chosen, so the three still
// describe the same rotation.
Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Vec3 f = *this * Vec3::Forward();
    Vec3 u = *this * Vec3::Up();
    float pitch = std::asin(Clamp(-f.y, -1.f, 1.f));
    float yaw = std::atan2(f.x, f.z);
    Quat noRoll = Euler(pitch * kRad2Deg, yaw * kRad2Deg, 0);
    Vec3 u0 = noRoll * Vec3::Up();
    Vec3 r0 = noRoll * Vec3::Right();
    float roll = std::atan2(-Dot(u, r0), Dot(u, u0));
    // Negative angles move up by a full turn, so a pitch of -30 is reported as 330.
    auto wrap = [](float d) { return d < 0 ? d + 360.f : d; };
    return {wrap(pitch * kRad2Deg), wrap(yaw * kRad2Deg), wrap(roll * kRad2Deg)};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives the same result as q * v * inverse(q) for a unit q, with two cross products. For q = (0,
// 0.707, 0, 0.707) and v = (0,0,1), t is (1.414,0,0) and the sum is (1,0,0).
Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2.f;
    return v + t * q.w + Cross(u, t);
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; negating one end when the dot product is negative selects
    // the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) almost zero, and the divisions below would lose their
    // precision. At under 2 degrees of theta a straight blend, normalized, is practically the same
    // curve.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                a.w * wa + b.w * wb}
        .Normalized();
}

float Angle(Quat a, Quat b) {
    // The absolute value treats q and -q as one rotation. The dot product is the cosine of half
    // the angle between them, hence the doubling, and the result lies in 0 to 180.
    float d = std::fabs(Dot(a, b));
    return std::acos(std::min(d, 1.f)) * 2.f * kRad2Deg;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    // Each column is where a scaled local axis ends up, so a point is scaled first, then rotated,
    // then moved by t.
    Vec3 cx = q * Vec3{s.x, 0, 0};
    Vec3 cy = q * Vec3{0, s.y, 0};
    Vec3 cz = q * Vec3{0, 0, s.z};
    r.m[0][0] = cx.x; r.m[0][1] = cx.y; r.m[0][2] = cx.z; r.m[0][3] = 0;
    r.m[1][0] = cy.x; r.m[1][1] = cy.y; r.m[1][2] = cy.z; r.m[1][3] = 0;
    r.m[2][0] = cz.x; r.m[2][1] = cz.y; r.m[2][2] = cz.z; r.m[2][3] = 0;
    r.m[3][0] = t.x;  r.m[3][1] = t.y;  r.m[3][2] = t.z;  r.m[3][3] = 1;
    return r;
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float ty = 1.f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    r.m[0][0] = ty / aspect;
    r.m[1][1] = ty;
    // Left-handed: camera looks down +z; map z=n to -1 and z=f to +1.
    r.m[2][2] = (f + n) / (f - n);
    // Copies view depth into w, so the divide in MultiplyPoint shrinks distant things. With n = 1
    // and f = 3 the z terms are 2 and -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) /
    // 3 = 1.
    r.m[2][3] = 1;
    r.m[3][2] = -2 * f * n / (f - n);
    // Clears the 1 left by the identity; otherwise w would be depth plus 1.
    r.m[3][3] = 0;
    return r;
}

Mat4 Mat4::Ortho(float l, float r_, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0][0] = 2 / (r_ - l);
    r.m[1][1] = 2 / (t - b);
    r.m[2][2] = 2 / (f - n);
    r.m[3][0] = -(r_ + l) / (r_ - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = Multiply({p.x, p.y, p.z, 1});
    // A point with w = 0 has no finite projection; the tiny divisor keeps 0 / 0 from producing
    // NaN.
    float w = r.w != 0 ? r.w : 1e-20f;
    return {r.x / w, r.y / w, r.z / w};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k][row] * b.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

// Computes the signed cofactors and divides them by the determinant. Reading and writing the same
// flat layout is enough, because the inverse of a transpose is the transpose of the inverse.
Mat4 Mat4::Inverse() const {
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
             a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
             a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
              a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
              a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix that flattens space has no inverse, and the identity is returned instead. A zero
    // scale on one axis leads here, as does a uniform scale below about 1e-10.
    if (std::fabs(det) < 1e-30f) return r;
    float id = 1.f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
    return r;
}

}  // namespace qv
