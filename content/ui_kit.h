#pragma once
// A small kit for building the game's UI in content: canvases, rect objects, images,
// texts and buttons with one call each, so every page, dialog and overlay of the game is
// built the same way. Sizes and positions are in canvas units of the reference
// resolution (kReferenceWidth x kReferenceHeight, portrait), origin at the anchor.
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace content::ui {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;
// The reference of a screen wider than tall: the pages lay themselves out again for it
// (InLandscape), at a size that stays readable on a phone held sideways.
constexpr float kLandscapeWidth = 1920;
constexpr float kLandscapeHeight = 1080;

// Anchor points of a parent rect.
constexpr qv::Vec2 kCentre{0.5f, 0.5f};
constexpr qv::Vec2 kTop{0.5f, 1.f};
constexpr qv::Vec2 kBottom{0.5f, 0.f};

// Palette of the interface. PLAY, REPLAY and every go-ahead wear kGo, an orange that
// stands out on the green pitch; the safe choice of a dialog (NO, CANCEL, BACK, close)
// wears kSafe; red (kStop) is kept for lives and hearts, never for a choice.
namespace colors {
constexpr qv::Color kInk{0.10f, 0.13f, 0.24f, 1};     // text on light cards
constexpr qv::Color kPanel{0.97f, 0.98f, 1.0f, 1};    // dialog boxes and cards
constexpr qv::Color kAccent{1.0f, 0.78f, 0.16f, 1};   // gold: coins, titles, highlights
constexpr qv::Color kGo{1.0f, 0.55f, 0.10f, 1};       // orange: the primary action and every go-ahead
constexpr qv::Color kSafe{0.20f, 0.52f, 0.95f, 1};    // blue: the safe choice
constexpr qv::Color kStop{0.93f, 0.25f, 0.32f, 1};    // red: lives and hearts only
constexpr qv::Color kSky{0.20f, 0.62f, 0.98f, 1};     // light blue
constexpr qv::Color kSlate{0.40f, 0.47f, 0.64f, 1};   // neutral buttons (settings, home)
constexpr qv::Color kNight{0.03f, 0.05f, 0.15f, 1};   // deep navy: backdrops and dark bands
constexpr qv::Color kWhite{1, 1, 1, 1};
constexpr qv::Color kShade{0, 0, 0, 0.7f};
}  // namespace colors

// Corner radii and shadows of the kit's shapes, in pixels of their textures (drawn by
// content/art/ui_art.cpp; images 9-slice them, so corners keep their size at any scale).
namespace shape {
constexpr float kPanelRadius = 44;   // dialog boxes and cards (a 160-pixel texture)
constexpr float kButtonRadius = 38;  // wide buttons and pills (a 128-pixel texture)
constexpr float kShadowDrop = 7;     // the soft shadow under panels and buttons, downwards
constexpr float kButtonLip = 9;      // the darker rim along a button's bottom edge
// How far above a button's middle its face's middle stands (over the lip and the
// shadow): labels and icons on buttons sit this much higher.
constexpr float kFaceLift = (kShadowDrop + kButtonLip) / 2;
constexpr float kLabelInset = 14;    // a button's label keeps this far from its ends
}  // namespace shape

// A root object with a Canvas scaled from the reference resolution so that the whole
// reference fits the screen's safe area: a layout within kReferenceWidth x
// kReferenceHeight is on screen on every phone, narrower or wider than the reference. On
// a screen wider than tall the landscape reference is fitted instead.
qv::GameObject* MakeCanvas(qv::World& w, const std::string& name, int sortOrder,
                           qv::RenderMode mode = qv::RenderMode::Overlay, qv::GameObject* parent = nullptr);

// A child with a RectTransform: anchors both at `anchor`, the given size and position.
qv::GameObject* MakeRect(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                         qv::Vec2 size, qv::Vec2 pivot = {0.5f, 0.5f});
// A child stretched over its parent (anchors 0..1, zero offsets).
qv::GameObject* MakeStretched(qv::GameObject& parent, const std::string& name);

qv::Image& AddImage(qv::GameObject& o, const qv::SpriteRef& sprite, qv::Color color,
                    bool raycastTarget = true);
qv::Text& AddText(qv::GameObject& o, const std::string& text, float fontSize, qv::Color color,
                  qv::Alignment alignment = qv::Alignment::MiddleCenter, bool bold = true);

// An image child with a text label child ("Label": the display face, on one line,
// shrunk to fit the button's face) and a Button calling `onClick`.
qv::GameObject* MakeButton(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                           qv::Vec2 size, const std::string& label, qv::Color color,
                           std::function<void()> onClick, const qv::SpriteRef& sprite = nullptr,
                           float fontSize = 48);
// A text child sized to `size`.
qv::Text& MakeLabel(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                    qv::Vec2 size, const std::string& text, float fontSize, qv::Color color,
                    qv::Alignment alignment = qv::Alignment::MiddleCenter);

// Gives a text the game's headline look: the display face with a dark outline and a
// drop shadow, both sized to the font so they read at phone size over the bright pitch.
// Returns the text.
qv::Text& Emboss(qv::Text& text);
// Sets a text in the display face (titles, numbers, button labels). Returns the text.
qv::Text& Display(qv::Text& text);

// The kit's full-screen backdrop over `parent`: an Image stretched over it (returned:
// the game fades its alpha, and taps stop at it), and above it the kit's deep gradient
// with slow light rays, drawn at the image's alpha divided by `opaqueAt` (at most 1): from
// that alpha on, nothing of the page under it shows. A loading backdrop also carries the
// game's title and a spinning ball.
enum class BackdropKind { Dialog, Loading };
qv::Image& MakeBackdrop(qv::GameObject& parent, const std::string& name, qv::Color color, float opaqueAt,
                        BackdropKind kind = BackdropKind::Dialog);

// A slowly turning burst of gold light behind something precious (a gift box, a prize):
// rays and a soft halo, `size` canvas units across, centred at `at` of `parent`. Takes no
// taps.
qv::GameObject* MakeSunburst(qv::GameObject& parent, qv::Vec2 at, float size);

// A round button in the safe colour with a white cross (closes a box or a screen).
qv::GameObject* MakeCloseButton(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                                float size, std::function<void()> onClick);

// Fades everything drawn under `o` (its images and texts) with how far `o` stands off its
// place (local (0, 0)), sideways or below: whole at its place (or above it), gone
// `distance` canvas units away, and faded out it takes no taps. What is under it when
// this is called counts, shown or hidden, for as long as it stays under it. A widget that
// slides in and away then enters and leaves without any edge cutting it, and on a screen
// wider than its slide it still leaves the sight.
void FadeWithOffset(qv::GameObject& o, float distance);

// Where a rect goes on a screen wider than tall (the kit's canvases then follow their
// landscape reference, kLandscapeWidth x kLandscapeHeight): At() places it as MakeRect
// does, Spanning() stretches it between two anchors with corner offsets as a stretched
// rect has them.
struct Placement {
    qv::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    qv::Vec2 pivot{0.5f, 0.5f};
    qv::Vec2 position{0, 0};  // anchored position of the pivot
    qv::Vec2 size{0, 0};      // size delta
    static Placement At(qv::Vec2 anchor, qv::Vec2 pos, qv::Vec2 size, qv::Vec2 pivot = {0.5f, 0.5f});
    static Placement Spanning(qv::Vec2 anchorMin, qv::Vec2 anchorMax, qv::Vec2 offsetMin, qv::Vec2 offsetMax);
};
// Lays `o` out by `landscape` while its canvas follows its landscape reference, and as it
// stands when this is called otherwise; it follows the screen when it turns (applied
// when the object is enabled and at the first frame after a turn).
void InLandscape(qv::GameObject& o, const Placement& landscape);

// A looping gentle pulse of a whole object's scale (an animator controller), to draw the
// eye to the one thing on a page that matters: the play button, a hint.
qv::AnimatorControllerRef PulseController();
// A slow endless turn of a whole object (its z rotation): the sunburst of a new best.
qv::AnimatorControllerRef SpinController();

// The Text of a button made by MakeButton.
qv::Text* LabelOf(qv::GameObject& button);

}  // namespace content::ui
