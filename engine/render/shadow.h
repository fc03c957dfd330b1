#pragma once
// Blob shadows: a soft round dark patch on the ground under an object, the cheap shadow
// of arcade games. Render data only: the GL renderer lays one quad per live BlobShadow
// flat at `groundHeight`, centred under the object's position, all of them in one draw.
//
// Drawing order: the shadows draw in render queue kShadows (1900), blended, depth-tested
// and without writing depth: after the ground (draw it in kBackground, or any queue below
// 1900) and before the opaque things that stand on it, so a footballer's boots cover his
// own shadow and a shadow never darkens what stands in front of it. A ground drawn in a
// later queue (a transparent sprite) paints over the shadows.
//
// Height: the patch grows and fades as the object rises above the ground, and is gone
// at `fadeHeight` (Footprint). Layers: drawn by the cameras that draw the object's layer.
// Every BlobShadow is listed in its world's RenderWorld while active and enabled.
#include "engine/core/object.h"
#include "engine/render/phase_list.h"

namespace qv {

class BlobShadow : public Component {
public:
    float radius = 0.5f;       // world units, for an object at the ground
    float opacity = 0.4f;      // darkness at the centre, 0..1
    float groundHeight = 0.f;  // world y of the ground it falls on
    float fadeHeight = 3.f;    // object height above the ground where it has faded out
    float spread = 0.5f;       // how much wider it is at fadeHeight (0.5: half again)
    Color color = Color::Black();

    // Radius and centre alpha for the object `height` above the ground; alpha 0 means
    // nothing is drawn (at or past fadeHeight, or below the ground by more than a hair).
    void Footprint(float height, float& outRadius, float& outAlpha) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    PhaseSlot phaseSlot_;  // this component's entry in the shadows' list
};

}  // namespace qv
