/*
 * Answers what size images and texts would like to be, and keeps the line layout of a text between
 * calls. The fields of a Text are public and announce no change, so Text::layout() compares them
 * and the rect with the values of its last run, and lays out again only on a difference. A new
 * input to LayoutText therefore also needs a laid... copy and a place in that comparison.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"

namespace qv {

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

float Image::preferredWidth() const { return sprite ? sprite->width() : 0; }
float Image::preferredHeight() const { return sprite ? sprite->height() : 0; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    rt->SetSizeWithCurrentAnchors(0, sprite->width());
    rt->SetSizeWithCurrentAnchors(1, sprite->height());
}

const TextLayout& Text::layout() const {
    RectTransform* rt = rectTransform();
    const UIRect r = rt ? rt->rect() : UIRect{};
    // A best-fit text depends on the whole rect, a wrapped one on its width only.
    const float width = bestFit ? r.width : (wrap && rt) ? r.width : 0;
    const float height = bestFit ? r.height : 0;
    if (!laidValid_ || laidText_ != text || laidSize_ != fontSize || laidWidth_ != width || laidHeight_ != height ||
        laidSpacing_ != lineSpacing || laidFace_ != face() || laidFit_ != bestFit) {
        // Best fit passes width 0, which turns wrapping off; the rect acts only through the fitted
        // size.
        if (bestFit)
            LayoutText(text, FittedSize(FontMetrics::Current()), face(), lineSpacing, 0, layout_);
        else
            LayoutText(text, fontSize, face(), lineSpacing, width, layout_);
        laidText_ = text;
        laidSize_ = fontSize;
        laidWidth_ = width;
        laidHeight_ = height;
        laidSpacing_ = lineSpacing;
        laidFace_ = face();
        laidFit_ = bestFit;
        laidValid_ = true;
    }
    return layout_;
}

float Text::FittedSize(const FontMetrics& metrics) const {
    RectTransform* rt = rectTransform();
    if (!bestFit || !rt) return fontSize;
    const UIRect r = rt->rect();
    return FitFontSize(text, fontSize, face(), lineSpacing, r.width, r.height, metrics);
}

float Text::preferredWidth() const {
    // Unwrapped: reuse a scratch layout so the cached (wrapped) one stays valid.
    static thread_local TextLayout scratch;
    // Measures at fontSize even for a best-fit text, so the width asked for does not depend on the
    // rect's present size.
    LayoutText(text, fontSize, face(), lineSpacing, 0, scratch);
    return scratch.width;
}

float Text::preferredHeight() const { return layout().height; }

}  // namespace qv
