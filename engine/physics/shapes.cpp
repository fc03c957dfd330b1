// World-space collider shapes and the exact overlap tests between them.
#include <cmath>

#include "engine/physics/physics.h"

namespace qv {

namespace {
Vec3 Column(const Mat4& m, int i) { return {m.m[i][0], m.m[i][1], m.m[i][2]}; }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Comp(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

bool SphereSphere(const PhysicsModule::WorldShape& a, const PhysicsModule::WorldShape& b) {
    float r = a.r + b.r;
    return (a.c - b.c).SqrLength() <= r * r;
}

// Clamps the centre offset along each box axis to the half size to find the nearest box point.
// With half size 1, a centre 3 out along one axis clamps to 1, leaving a gap of 2, so radius 2
// just touches and counts. A centre inside the box is its own nearest point, at distance zero.
bool SphereBox(const PhysicsModule::WorldShape& s, const PhysicsModule::WorldShape& box) {
    Vec3 d = s.c - box.c;
    Vec3 closest = box.c;
    for (int i = 0; i < 3; ++i) {
        float h = Comp(box.half, i);
        closest += box.axis[i] * Clamp(Dot(d, box.axis[i]), -h, h);
    }
    return (s.c - closest).SqrLength() <= s.r * s.r;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9 edge
// cross products. A small slack on the rotation terms keeps near-parallel edges (whose
// cross product is almost zero) from reporting a false separation.
bool BoxBox(const PhysicsModule::WorldShape& a, const PhysicsModule::WorldShape& b) {
    constexpr float kSlack = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cosine between a's axis i and b's axis j; this relies on the unit-length axes
            // that MakeWorldShape stores.
            R[i][j] = Dot(a.axis[i], b.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kSlack;
        }
    Vec3 d = b.c - a.c;
    float t[3] = {Dot(d, a.axis[0]), Dot(d, a.axis[1]), Dot(d, a.axis[2])};
    float ea[3] = {a.half.x, a.half.y, a.half.z};
    float eb[3] = {b.half.x, b.half.y, b.half.z};

    for (int i = 0; i < 3; ++i) {
        float ra = ea[i];
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        float rb = eb[j];
        // t is held in a's frame, so column j of R turns it into the offset along b's axis j.
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j. Those two edges are perpendicular to
            // it and add nothing, leaving two half sizes per box. It is not normalised, since both
            // sides of the comparison carry the same length factor.
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            float tij = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tij) > ra + rb) return false;
        }
    }
    return true;
}
}  // namespace

void PhysicsModule::MakeWorldShape(const Collider& col, WorldShape& s) {
    MakeWorldShape(col, col.gameObject().LocalToWorld(), s);
}

void PhysicsModule::MakeWorldShape(const Collider& col, const Mat4& m, WorldShape& s) {
    // The type decides which size is filled in, r for a sphere or half for a box, and Overlap
    // picks its test by it.
    s.type = col.shape();
    s.c = m.MultiplyPoint3x4(col.center);
    float scale[3];
    for (int i = 0; i < 3; ++i) {
        Vec3 axis = Column(m, i);
        scale[i] = axis.Length();
        Vec3 unit = Vec3{i == 0 ? 1.f : 0.f, i == 1 ? 1.f : 0.f, i == 2 ? 1.f : 0.f};
        // A column scaled to almost nothing has no usable direction, so the unit axis stands in
        // and avoids dividing by zero.
        s.axis[i] = scale[i] > 1e-12f ? axis / scale[i] : unit;
    }
    if (s.type == Collider::Shape::Sphere) {
        const auto& sphere = static_cast<const SphereCollider&>(col);
        // The largest scale keeps an unevenly scaled sphere round: radius 0.5 with scales 1, 2, 3
        // gives 1.5.
        s.r = std::fabs(sphere.radius) * std::max(scale[0], std::max(scale[1], scale[2]));
        s.lo = s.c - Vec3{s.r, s.r, s.r};
        s.hi = s.c + Vec3{s.r, s.r, s.r};
    } else {
        const auto& box = static_cast<const BoxCollider&>(col);
        Vec3 size = Abs(box.size);
        s.half = {size.x * 0.5f * scale[0], size.y * 0.5f * scale[1], size.z * 0.5f * scale[2]};
        // World-axis reach of the rotated box: half sizes of 1 turned 45 degrees about z give
        // about 1.414 in x and y, and 1 in z.
        Vec3 ext = Abs(s.axis[0]) * s.half.x + Abs(s.axis[1]) * s.half.y + Abs(s.axis[2]) * s.half.z;
        s.lo = s.c - ext;
        s.hi = s.c + ext;
    }
}

bool PhysicsModule::Overlap(const WorldShape& a, const WorldShape& b) {
    using S = Collider::Shape;
    if (a.type == S::Sphere && b.type == S::Sphere) return SphereSphere(a, b);
    if (a.type == S::Sphere) return SphereBox(a, b);
    // SphereBox takes the sphere first, so the arguments swap.
    if (b.type == S::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

bool CollidersOverlap(const Collider& a, const Collider& b) {
    PhysicsModule::WorldShape sa, sb;
    PhysicsModule::MakeWorldShape(a, sa);
    PhysicsModule::MakeWorldShape(b, sb);
    return PhysicsModule::Overlap(sa, sb);
}

}  // namespace qv
