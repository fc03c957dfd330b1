#pragma once
// Drawable UI components: images and texts, and the mask that clips scrolling panels.
//
// These are plain data the renderer reads (see ui.h for the walk). A Graphic needs a
// RectTransform on its object; it fills that rect. Its colour is what the game sets;
// `tint` is a second multiplier owned by widgets (a button darkens it while pressed) so
// that a widget's feedback never overwrites a colour the game chose. The renderer draws
// color * tint.
#include <string>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace qv {

class Canvas;

// Nine-way alignment, row by row from the top (texts and layout groups).
enum class Alignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// 0, 0.5 or 1 along x (left to right) for an alignment.
inline float AlignX(Alignment a) { return float(int(a) % 3) * 0.5f; }
// 0, 0.5 or 1 from the top (upper = 0, lower = 1).
inline float AlignFromTop(Alignment a) { return float(int(a) / 3) * 0.5f; }

class Graphic : public Component {
public:
    Color color = Color::White();
    Color tint = Color::White();
    // Takes part in UI raycasts. Transparent graphics still block when this is set.
    bool raycastTarget = true;

    Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    RectTransform* rectTransform() const { return RectOf(gameObject()); }
    // The nearest canvas above (or on) this object; nullptr when outside any canvas.
    Canvas* canvas() const;

    // Natural size for layout: a sprite's pixel size, a text's unwrapped extent.
    virtual float preferredWidth() const { return 0; }
    virtual float preferredHeight() const { return 0; }
};

class Image : public Graphic {
public:
    enum class Type : uint8_t { Simple, Sliced, Filled };
    enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
    // Fill origins: horizontal Left=0, Right=1; vertical Bottom=0, Top=1;
    // radial Bottom=0, Right=1, Top=2, Left=3.
    SpriteRef sprite;  // null draws a plain rectangle of the colour
    // Optional: when set, its main texture (if any) is drawn in place of the sprite's,
    // the image's uvs go through the material's texture scale and offset (a repeating
    // texture tiles, and drifts as the offset moves), and its colour multiplies the
    // image's. UI images always blend by alpha; the material's blending is not used.
    MaterialRef material;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1, for Filled images
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Sets the rect's size to the sprite's size in pixels.
    void SetNativeSize();
    float preferredWidth() const override;
    float preferredHeight() const override;
};

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 14;  // em size in canvas units
    Alignment alignment = Alignment::UpperLeft;
    bool bold = false;
    bool display = false;  // drawn in the display face (titles, numbers); bold then has no say
    bool wrap = true;  // break lines at the rect's width
    // Best fit: the text keeps its lines (breaks only at '\n', whatever `wrap` says) and
    // is drawn at the largest size up to fontSize at which it fits its rect, so a number
    // of any length stays on one line inside its box. fontSize stays what was set.
    bool bestFit = false;
    float lineSpacing = 1;
    bool outline = false;
    Color outlineColor = Color(0, 0, 0, 0.5f);
    Vec2 outlineDistance{1, -1};
    bool shadow = false;
    Color shadowColor = Color(0, 0, 0, 0.5f);
    Vec2 shadowDistance{1, -1};

    // The layout for the current text, size and rect; recomputed when any of them
    // changed since the last call. Valid until the next call or a change. Its fontSize is
    // the size laid out at: fontSize, or for a best-fit text the size fitted in the
    // installed metrics.
    const TextLayout& layout() const;
    // The size a best-fit text fits its rect at, measured with `metrics` (a renderer
    // passes its own font's, so that what it draws fits whatever laid the text out);
    // fontSize for other texts.
    float FittedSize(const FontMetrics& metrics) const;
    // The face the text is laid out and drawn in.
    FontFace face() const { return display ? FontFace::Display : bold ? FontFace::Bold : FontFace::Regular; }
    // The number of characters of the current layout.
    int characterCount() const { return layout().characterCount; }
    // Unwrapped width; height at the current rect width.
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    mutable TextLayout layout_;
    mutable std::string laidText_;
    mutable float laidSize_ = -1, laidWidth_ = -1, laidHeight_ = -1, laidSpacing_ = -1;
    mutable FontFace laidFace_ = FontFace::Regular;
    mutable bool laidFit_ = false, laidValid_ = false;
};

// Clips the drawing and the raycasts of everything under its object to its rect.
class RectMask : public Component {};

}  // namespace qv
