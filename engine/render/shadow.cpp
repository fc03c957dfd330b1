#include "engine/render/shadow.h"

#include <algorithm>

#include "engine/render/render_world.h"

namespace qv {

void BlobShadow::Footprint(float height, float& outRadius, float& outAlpha) const {
    // Feet a little under the ground (a sliding fall) still cast their shadow.
    if (height < -0.25f || fadeHeight <= 0) {
        outRadius = radius;
        outAlpha = 0;
        return;
    }
    const float t = std::clamp(height / fadeHeight, 0.f, 1.f);
    outRadius = radius * (1 + spread * t);
    outAlpha = opacity * (1 - t) * color.a;
}

void BlobShadow::OnEnable() { RenderWorld::Of(world()).shadows.Add(this, phaseSlot_); }
void BlobShadow::OnDisable() { RenderWorld::Of(world()).shadows.Remove(this, phaseSlot_); }

}  // namespace qv
