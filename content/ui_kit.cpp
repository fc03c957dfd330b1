#include "content/ui_kit.h"

#include <algorithm>

#include "engine/render/animator.h"

namespace content::ui {

namespace {

// Shrinks a button a little while the finger holds it, and gives its size back on
// release, so every press is felt. Buttons whose scale an animator drives (a pulse, a
// gift box) are left to their animation.
class PressFeedback : public qv::Component {
public:
    static constexpr float kPressedScale = 0.93f;

    void OnStart() override {
        if (gameObject().GetComponent<qv::Animator>()) SetEnabled(false);
    }
    void OnLateUpdate() override {
        auto* events = world().FindModule<qv::EventSystem>();
        const bool held = events && events->pressedObject() == &gameObject();
        if (held == held_) return;
        held_ = held;
        if (held) {
            rest_ = gameObject().localScale;
            gameObject().localScale = rest_ * kPressedScale;
        } else {
            gameObject().localScale = rest_;
        }
    }
    void OnDisable() override {
        if (held_) gameObject().localScale = rest_;
        held_ = false;
    }

private:
    bool held_ = false;
    qv::Vec3 rest_{1, 1, 1};
};

}  // namespace

qv::GameObject* MakeCanvas(qv::World& w, const std::string& name, int sortOrder, qv::RenderMode mode,
                           qv::GameObject* parent) {
    qv::GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<qv::RectTransform>();
    auto& c = o->AddComponent<qv::Canvas>();
    c.renderMode = mode;
    c.sortOrder = sortOrder;
    c.referenceResolution = {kReferenceWidth, kReferenceHeight};
    c.screenMatchMode = qv::ScreenMatchMode::Expand;
    return o;
}

qv::GameObject* MakeRect(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                         qv::Vec2 size, qv::Vec2 pivot) {
    qv::GameObject* o = parent.world().CreateObject(name, &parent);
    auto& rt = o->AddComponent<qv::RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return o;
}

qv::GameObject* MakeStretched(qv::GameObject& parent, const std::string& name) {
    qv::GameObject* o = parent.world().CreateObject(name, &parent);
    auto& rt = o->AddComponent<qv::RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    return o;
}

qv::Image& AddImage(qv::GameObject& o, const qv::SpriteRef& sprite, qv::Color color, bool raycastTarget) {
    auto& img = o.AddComponent<qv::Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = raycastTarget;
    if (sprite && sprite->sliced()) img.type = qv::Image::Type::Sliced;
    return img;
}

qv::Text& AddText(qv::GameObject& o, const std::string& text, float fontSize, qv::Color color,
                  qv::Alignment alignment, bool bold) {
    auto& t = o.AddComponent<qv::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    t.bold = bold;
    t.raycastTarget = false;
    return t;
}

qv::GameObject* MakeButton(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                           qv::Vec2 size, const std::string& label, qv::Color color,
                           std::function<void()> onClick, const qv::SpriteRef& sprite, float fontSize) {
    qv::GameObject* b = MakeRect(parent, name, anchor, pos, size);
    AddImage(*b, sprite, color);
    auto& button = b->AddComponent<qv::Button>();
    if (onClick) button.AddListener(std::move(onClick));
    b->AddComponent<PressFeedback>();
    if (!label.empty()) {
        qv::GameObject* l = MakeStretched(*b, "Label");
        qv::Text& t = AddText(*l, label, fontSize, colors::kWhite);
        t.shadow = true;
        t.shadowColor = qv::Color(0, 0, 0, 0.28f);
        t.shadowDistance = {0, -std::max(2.f, fontSize * 0.05f)};
    }
    return b;
}

qv::Text& MakeLabel(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                    qv::Vec2 size, const std::string& text, float fontSize, qv::Color color,
                    qv::Alignment alignment) {
    qv::GameObject* o = MakeRect(parent, name, anchor, pos, size);
    return AddText(*o, text, fontSize, color, alignment);
}

qv::Text& Emboss(qv::Text& text) {
    const float d = std::max(2.f, text.fontSize * 0.035f);
    text.outline = true;
    text.outlineColor = qv::Color(0.05f, 0.08f, 0.16f, 0.55f);
    text.outlineDistance = {d, -d};
    text.shadow = true;
    text.shadowColor = qv::Color(0.02f, 0.04f, 0.1f, 0.45f);
    text.shadowDistance = {0, -2.2f * d};
    return text;
}

qv::Text* LabelOf(qv::GameObject& button) {
    qv::GameObject* l = button.Find("Label");
    return l ? l->GetComponent<qv::Text>() : nullptr;
}

}  // namespace content::ui
