/*
 * Builds the stadium object and keeps its look in step with the pitch. BuildStadium wires up one
 * component and applies a first look; after that, each late update moves the root to the
 * footballer and compares the first floor tile's sprite with the last one seen. A new sprite is
 * matched to a look, whose meshes, materials, sky, fog and light are then set together.
 */
#include "content/stadium.h"

#include "content/art/stadium.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "match/infinity_floor.h"

namespace content {

namespace {

class StadiumDress : public qv::Component {
public:
    qv::Ref<qv::GameObject> footballer;
    qv::Ref<game::InfinityFloor> floor;
    qv::Ref<qv::Camera> camera;
    qv::Ref<qv::MeshFilter> stands, halos;
    qv::Ref<qv::MeshRenderer> standsRenderer, halosRenderer;

    void OnLateUpdate() override {
        if (footballer) {
            const qv::Vec3 p = footballer->position();
            // Height is held at 0, so the ring never rises with him.
            gameObject().SetPosition({p.x, 0, p.z});
        }
        const qv::SpriteRenderer* tile = floor && !floor->sprites.empty() ? floor->sprites[0].get() : nullptr;
        if (!tile || tile->sprite.get() == shown_) return;
        // Stored before the search, so a sprite that matches no look is searched for once and
        // leaves the current look on.
        shown_ = tile->sprite.get();
        for (int look = 0; look < art::kStadiumLookCount; ++look)
            if (art::StadiumGround(look).get() == shown_) Apply(look);
    }

    void Apply(int look) {
        const art::StadiumRingArt& ring = art::StadiumRing(look);
        if (stands) stands->mesh = ring.stands;
        if (standsRenderer) standsRenderer->SetSharedMaterial(ring.standsMaterial);
        if (halos) halos->mesh = ring.glow;
        if (halosRenderer) {
            // A look without a glow mesh turns the halos off, and the next one with a mesh turns
            // them on again.
            halosRenderer->SetEnabled(ring.glow != nullptr);
            if (ring.glowMaterial) halosRenderer->SetSharedMaterial(ring.glowMaterial);
        }
        const art::StadiumLook& l = art::StadiumLookOf(look);
        if (camera) camera->backgroundColor = l.sky;
        qv::RenderSettings& rs = world().Module<qv::RenderSettings>();
        rs.fogColor = l.sky;
        rs.fogStartDistance = l.fogStart;
        rs.fogEndDistance = l.fogEnd;
        rs.ambientLight = l.ambient;
        rs.sunColor = l.sun;
        rs.sunIntensity = l.sunIntensity;
        rs.sunDirection = l.sunDirection.Normalized();
    }

private:
    const qv::Sprite* shown_ = nullptr;
};

}  // namespace

void BuildStadium(qv::World& w, qv::GameObject& footballer, game::InfinityFloor& floor, qv::Camera& camera) {
    qv::GameObject* root = w.CreateObject("Stadium");
    auto& dress = root->AddComponent<StadiumDress>();
    // Apply skips unset references, so they are all filled before it is called below.
    dress.footballer = &footballer;
    dress.floor = &floor;
    dress.camera = &camera;
    qv::GameObject* standsObj = w.CreateObject("Stands", root);
    dress.stands = &standsObj->AddComponent<qv::MeshFilter>();
    dress.standsRenderer = &standsObj->AddComponent<qv::MeshRenderer>();
    qv::GameObject* halosObj = w.CreateObject("LampHalos", root);
    dress.halos = &halosObj->AddComponent<qv::MeshFilter>();
    dress.halosRenderer = &halosObj->AddComponent<qv::MeshRenderer>();
    // Dressed as the day stadium until the pitch says otherwise.
    dress.Apply(art::kDayStadium);
}

}  // namespace content
