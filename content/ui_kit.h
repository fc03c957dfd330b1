#pragma once
// A small kit for building the game's UI in content: canvases, rect objects, images,
// texts and buttons with one call each, so every page, dialog and overlay of the game is
// built the same way. Sizes and positions are in canvas units of the reference
// resolution (kReferenceWidth x kReferenceHeight, portrait), origin at the anchor.
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace content::ui {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

// Anchor points of a parent rect.
constexpr qv::Vec2 kCentre{0.5f, 0.5f};
constexpr qv::Vec2 kTop{0.5f, 1.f};
constexpr qv::Vec2 kBottom{0.5f, 0.f};

// Palette of the interface.
namespace colors {
constexpr qv::Color kInk{0.12f, 0.14f, 0.20f, 1};
constexpr qv::Color kPanel{0.97f, 0.97f, 1.0f, 1};
constexpr qv::Color kAccent{1.0f, 0.76f, 0.18f, 1};   // gold
constexpr qv::Color kGo{0.22f, 0.78f, 0.42f, 1};      // green
constexpr qv::Color kStop{0.92f, 0.30f, 0.30f, 1};    // red
constexpr qv::Color kSky{0.25f, 0.55f, 0.95f, 1};     // blue
constexpr qv::Color kWhite{1, 1, 1, 1};
constexpr qv::Color kShade{0, 0, 0, 0.7f};
}  // namespace colors

// A root object with a Canvas scaled from the reference resolution so that the whole
// reference fits the screen's safe area: a layout within kReferenceWidth x
// kReferenceHeight is on screen on every phone, narrower or wider than the reference.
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

// An image child with a text label child ("Label") and a Button calling `onClick`.
qv::GameObject* MakeButton(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                           qv::Vec2 size, const std::string& label, qv::Color color,
                           std::function<void()> onClick, const qv::SpriteRef& sprite = nullptr,
                           float fontSize = 48);
// A text child sized to `size`.
qv::Text& MakeLabel(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                    qv::Vec2 size, const std::string& text, float fontSize, qv::Color color,
                    qv::Alignment alignment = qv::Alignment::MiddleCenter);

// Gives a text the game's headline look: a dark outline and a drop shadow, both sized
// to the font so they read at phone size over the bright pitch. Returns the text.
qv::Text& Emboss(qv::Text& text);

// The Text of a button made by MakeButton.
qv::Text* LabelOf(qv::GameObject& button);

}  // namespace content::ui
