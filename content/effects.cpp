/*
 * Builds three kinds of burst from one recipe: fill a BurstDef, have MakeBurst create the object
 * that carries it, then add `count` pieces through AddPiece. Size, sprite and colour follow from a
 * piece's index, not from chance, so the same count gives the same set on each build. A count of
 * zero or less still returns a burst, with no pieces.
 */
#include "content/effects.h"

#include "content/art/art.h"
#include "content/pages.h"
#include "content/ui_kit.h"
#include "hud/effects.h"

namespace content {

namespace {
using namespace ui;

// The game's bright colours, for confetti and ribbons.
constexpr unsigned kPaper[] = {0xffc62e, 0xff5a6e, 0x44b8ff, 0x5ee38a, 0xb88cff, 0xffffff};

game::UIBurst& MakeBurst(qv::GameObject& parent, const char* name, qv::Vec2 pos, const game::BurstDef& def) {
    qv::GameObject* o = MakeRect(parent, name, kCentre, pos, {10, 10});
    auto& burst = o->AddComponent<game::UIBurst>();
    burst.def = def;
    return burst;
}

// Parents the piece to the burst's own object and lists it in `pieces`; both are needed, as the
// list is how the burst holds its pieces.
void AddPiece(game::UIBurst& burst, const qv::SpriteRef& sprite, qv::Vec2 size, qv::Color colour) {
    qv::GameObject* p = MakeRect(burst.gameObject(), "Piece", kCentre, {0, 0}, size);
    AddImage(*p, sprite, colour, false);
    burst.pieces.emplace_back(p);
}

}  // namespace

game::UIBurst& MakeCoinBurst(qv::GameObject& parent, const char* name, qv::Vec2 pos, int count) {
    game::BurstDef def;
    def.speedMin = 900;
    def.speedMax = 1800;
    def.angleFrom = 35;
    def.angleTo = 145;
    def.gravity = 2800;
    def.lifetime = 1.3f;
    def.spin = 360;
    def.endScale = 0.8f;
    def.fadeFrom = 0.7f;
    game::UIBurst& b = MakeBurst(parent, name, pos, def);
    for (int i = 0; i < count; ++i) {
        // Sizes cycle through 70, 100 and 130: i = 4 gives 4 % 3 = 1, so 100.
        const float s = 70.f + 30.f * float(i % 3);
        AddPiece(b, Art().coinIcon, {s, s}, colors::kWhite);
    }
    return b;
}

game::UIBurst& MakeConfetti(qv::GameObject& parent, const char* name, qv::Vec2 pos, int count) {
    game::BurstDef def;
    def.speedMin = 700;
    def.speedMax = 1900;
    def.angleFrom = 20;
    def.angleTo = 160;
    def.gravity = 1500;
    def.lifetime = 2.2f;
    def.spin = 720;
    def.endScale = 0.9f;
    def.fadeFrom = 0.7f;
    game::UIBurst& b = MakeBurst(parent, name, pos, def);
    for (int i = 0; i < count; ++i) {
        // Each fourth piece is a square; the others are strips 18, 24 or 30 wide, so i = 5 gives
        // 30 x 38.
        const qv::Vec2 size = i % 4 == 0 ? qv::Vec2(26, 26) : qv::Vec2(18.f + float(i % 3) * 6.f, 38.f);
        AddPiece(b, nullptr, size, qv::Color::Hex(kPaper[size_t(i) % std::size(kPaper)]));
    }
    return b;
}

game::UIBurst& MakeSparkBurst(qv::GameObject& parent, const char* name, qv::Vec2 pos, int count) {
    game::BurstDef def;
    def.speedMin = 600;
    def.speedMax = 1500;
    // The angles are not set here, so BurstDef's defaults apply.
    def.gravity = 1200;
    def.lifetime = 1.1f;
    def.spin = 400;
    def.endScale = 0.3f;
    def.fadeFrom = 0.5f;
    game::UIBurst& b = MakeBurst(parent, name, pos, def);
    for (int i = 0; i < count; ++i) {
        // Ribbons take odd indices only, so of the six colours they use entries 1, 3 and 5.
        if (i % 2 == 0)
            AddPiece(b, art::GlintSprite(), {110, 110}, qv::Color::Hex(0xfff2b0));
        else
            AddPiece(b, nullptr, {20, 44}, qv::Color::Hex(kPaper[size_t(i) % std::size(kPaper)]));
    }
    return b;
}

}  // namespace content
