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
    float width = (wrap && rt) ? rt->rect().width : 0;
    if (!laidValid_ || laidText_ != text || laidSize_ != fontSize || laidWidth_ != width ||
        laidSpacing_ != lineSpacing || laidBold_ != bold) {
        LayoutText(text, fontSize, bold, lineSpacing, width, layout_);
        laidText_ = text;
        laidSize_ = fontSize;
        laidWidth_ = width;
        laidSpacing_ = lineSpacing;
        laidBold_ = bold;
        laidValid_ = true;
    }
    return layout_;
}

float Text::preferredWidth() const {
    // Unwrapped: reuse a scratch layout so the cached (wrapped) one stays valid.
    static thread_local TextLayout scratch;
    LayoutText(text, fontSize, bold, lineSpacing, 0, scratch);
    return scratch.width;
}

float Text::preferredHeight() const { return layout().height; }

}  // namespace qv
