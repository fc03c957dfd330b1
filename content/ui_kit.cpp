/*
 * Builds UI objects at run time: the free functions create game objects, attach engine components
 * and fill in their fields, and the small components in the anonymous namespace then animate, fade
 * or place those objects frame by frame. MakeRect, MakeStretched, AddImage and AddText are the
 * base from which buttons, backdrops, the sunburst and the close button are put together. Apart
 * from Spin, the components work in OnLateUpdate and compare what they find there (pressed object,
 * alpha, offset, canvas reference) with what they last applied. Several of them keep a value
 * captured once, such as a graphic's alpha or a rect's portrait placement, so set those values
 * before attaching or registering.
 */
#include "content/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/pages.h"
#include "engine/render/animator.h"

namespace content::ui {

namespace {

// Presses a button in under the finger and lets it spring back with a small overshoot on
// release, so every press is felt (the button's own tint darkens it meanwhile). Buttons
// whose scale an animator drives (a pulse, a gift box) are left to their animation.
class PressFeedback : public qv::Component {
public:
    static constexpr float kPressedScale = 0.92f;
    static constexpr float kPressSeconds = 0.06f;
    static constexpr float kReleaseSeconds = 0.22f;

    void OnStart() override {
        // MakeButton adds this component itself, before its caller can add an Animator to the
        // returned button, so the test waits until OnStart.
        if (gameObject().GetComponent<qv::Animator>()) SetEnabled(false);
    }
    void OnLateUpdate() override {
        auto* events = world().FindModule<qv::EventSystem>();
        const bool held = events && events->pressedObject() == &gameObject();
        if (held != held_) {
            // The resting scale is read only while the button is at rest. A press that lands
            // during the spring back would otherwise record a half-sprung size as the new rest,
            // and the button would drift with quick taps.
            if (!moving()) rest_ = gameObject().localScale;
            held_ = held;
            // Each phase starts from the current factor, so a release before the press has
            // finished, or a new press during the spring, goes on without a jump.
            from_ = current_;
            t_ = 0;
        }
        // At rest and not held, localScale is not written, so other code may change it between
        // presses; the next press picks up the new value as rest_.
        if (!moving() && !held_) return;
        t_ += qv::Time::deltaTime();
        if (held_) {
            const float k = qv::Clamp01(t_ / kPressSeconds);
            // k * (2 - k) eases out: fast at first, slow at the end. Half way through a press from
            // 1, k = 0.5 gives 0.75, so the factor is 1 - 0.08 * 0.75 = 0.94.
            current_ = from_ + (kPressedScale - from_) * k * (2 - k);
        } else {
            // A damped spring from the pressed size back to rest: past it once, then home.
            const float k = qv::Clamp01(t_ / kReleaseSeconds);
            const float settle = 1 - (1 - k) * (1 - k);
            // The sine term adds the overshoot and is zero at both ends. From 0.92 at k = 0.5,
            // settle is 0.75: 0.92 + 0.06 + 0.03 = 1.01, already past rest.
            current_ = from_ + (1 - from_) * settle + 0.06f * std::sin(k * qv::kPi) * (1 - k);
            // moving() compares with exactly 1, so rounding must not leave the factor a hair off,
            // or the button would never count as resting.
            if (k >= 1) current_ = 1;
        }
        gameObject().localScale = rest_ * current_;
    }
    void OnDisable() override {
        // A button disabled in mid-press gets no more late updates, so its size is put back here.
        // One at rest is left alone, which also keeps OnStart's SetEnabled(false) from touching an
        // animated scale.
        if (moving() || held_) gameObject().localScale = rest_;
        held_ = false;
        current_ = 1;
    }

private:
    bool moving() const { return current_ != 1; }
    bool held_ = false;
    float t_ = 0, from_ = 1, current_ = 1;
    // The object's own scale, which current_ multiplies; a button laid out at a scale other than 1
    // keeps its proportions.
    qv::Vec3 rest_{1, 1, 1};
};

// Keeps the graphics of a backdrop's art at the backdrop image's alpha over `opaqueAt`
// (at most 1), each times its own alpha: the game fades the image, the art follows.
class BackdropFade : public qv::Component {
public:
    qv::Ref<qv::Image> source;
    float opaqueAt = 1;

    // Takes the graphic's present alpha as its full strength, so set the colour before calling
    // this, and call it before any fade has been applied to the graphic.
    void Follow(qv::Graphic& g) { parts_.push_back({qv::Ref<qv::Graphic>(&g), g.color.a}); }
    void OnEnable() override { Apply(true); }
    void OnLateUpdate() override { Apply(false); }

private:
    struct Part {
        qv::Ref<qv::Graphic> graphic;
        float alpha;
    };
    void Apply(bool always) {
        if (!source) return;
        // With opaqueAt 0.8 and the image at alpha 0.4, k is 0.5, and a part registered at 0.10 is
        // drawn at 0.05. From 0.8 upwards k stays at 1. An opaqueAt of zero or less avoids the
        // division and shows the parts in full.
        const float k = opaqueAt > 0 ? qv::Clamp01(source->color.a / opaqueAt) : 1.f;
        if (k == shown_ && !always) return;
        shown_ = k;
        for (Part& p : parts_)
            if (p.graphic) p.graphic->color = p.graphic->color.WithAlpha(p.alpha * k);
    }
    std::vector<Part> parts_;
    // Outside the 0..1 range of k, so the first Apply that has a source writes the colours.
    float shown_ = -1;
};

// See FadeWithOffset: each graphic still under the object at its alpha times the fade,
// taking taps only while the object is in sight.
class OffsetFade : public qv::Component {
public:
    float distance = 100;

    // The list is made once. Graphics added under the object later are not faded, and each one's
    // alpha and tap setting at this moment are what the fade scales and restores.
    void OnCreate() override {
        std::vector<qv::Graphic*> found;
        gameObject().GetComponentsInChildren(found, true);
        for (qv::Graphic* g : found) parts_.push_back({qv::Ref<qv::Graphic>(g), g->color.a, g->raycastTarget});
    }
    void OnEnable() override { Apply(true); }
    void OnLateUpdate() override { Apply(false); }

private:
    struct Part {
        qv::Ref<qv::Graphic> graphic;
        float alpha;
        bool taps;
    };
    void Apply(bool always) {
        const qv::Vec3 p = gameObject().localPosition;
        // The larger of the sideways and downward distances counts; upward offsets count as zero.
        // With distance 100, (30, -50) gives 50 and k = 0.5, while (0, 80) gives 0 and k = 1.
        const float off = std::max(std::fabs(p.x), std::max(0.f, -p.y));
        const float k = distance > 0 ? qv::Clamp01(1 - off / distance) : 1.f;
        if (k == shown_ && !always) return;
        shown_ = k;
        for (Part& part : parts_) {
            qv::Graphic* g = part.graphic.get();
            if (!g || !g->gameObject().IsChildOf(&gameObject())) continue;  // gone, or moved out
            g->color = g->color.WithAlpha(part.alpha * k);
            // Taps end slightly before the graphic has vanished: with distance 100, at about 95
            // units off. A graphic that took no taps to begin with never starts to.
            g->raycastTarget = part.taps && k > 0.05f;
        }
    }
    std::vector<Part> parts_;
    float shown_ = -1;
};

// See InLandscape: one rect's two placements, the one of the screen's shape applied.
class Oriented : public qv::Component {
public:
    Placement portrait, landscape;

    // The root canvas is looked up at each enable, so an object moved under another canvas while
    // disabled follows the new one.
    void OnEnable() override {
        qv::Canvas* canvas = gameObject().GetComponentInParent<qv::Canvas>();
        canvas_ = canvas ? canvas->rootCanvas() : nullptr;
        Apply();
    }
    void OnLateUpdate() override { Apply(); }

private:
    void Apply() {
        const qv::Canvas* root = canvas_.get();
        // Without a root canvas, or with one that has no landscape reference, the portrait
        // placement is used.
        const int wide = root && root->landscapeReference.x > 0 && root->reference() == root->landscapeReference;
        // The rect is written only when the shape changes, so code that moves it between turns is
        // not overruled until the next turn. applied_ starts at -1, equal to neither shape, so the
        // first call places the rect.
        if (wide == applied_) return;
        applied_ = wide;
        const Placement& p = wide ? landscape : portrait;
        qv::RectTransform* rt = gameObject().GetComponent<qv::RectTransform>();
        rt->SetAnchors(p.anchorMin, p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetSizeDelta(p.size);
        rt->SetAnchoredPosition(p.position);
    }
    int applied_ = -1;
    qv::Ref<qv::Canvas> canvas_;
};

// Turns its object about the screen's normal, `degreesPerSecond` (the backdrop's rays,
// the loading ball).
class Spin : public qv::Component {
public:
    float degreesPerSecond = 0;
    // Scaled by the frame time, so the speed does not depend on the frame rate: 6 degrees per
    // second is a turn a minute, -240 a turn in 1.5 seconds the other way.
    void OnUpdate() override { gameObject().RotateLocal({0, 0, 1}, degreesPerSecond * qv::Time::deltaTime()); }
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
    // Oriented compares the canvas's current reference with this one; rects given to InLandscape
    // switch only under a root canvas that has it set.
    c.landscapeReference = {kLandscapeWidth, kLandscapeHeight};
    c.screenMatchMode = qv::ScreenMatchMode::Expand;
    return o;
}

qv::GameObject* MakeRect(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                         qv::Vec2 size, qv::Vec2 pivot) {
    qv::GameObject* o = parent.world().CreateObject(name, &parent);
    auto& rt = o->AddComponent<qv::RectTransform>();
    // With both anchors at one point the size delta is the rect's size itself, whatever the
    // parent's size.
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
    // The sprite may be null (MakeBackdrop passes none), hence the test before asking whether it
    // is sliced.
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
    // Texts take no taps, so a press on a button's label goes to the button's image. PressFeedback
    // relies on this, as it looks for the button's own object as the pressed one.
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
    // An empty label creates no child at all, so LabelOf returns null for such a button.
    if (!label.empty()) {
        qv::GameObject* l = MakeStretched(*b, "Label");
        qv::Text& t = Display(AddText(*l, label, fontSize, colors::kWhite));
        // Centred on the face, over the lip, clear of the rounded ends, on one line (a
        // long label shrinks rather than wraps), with a dark shadow under it.
        auto* rt = l->GetComponent<qv::RectTransform>();
        // Raising only the bottom edge by twice kFaceLift moves the label's middle up by
        // kFaceLift. A 300 x 100 button gets a 272 x 84 label whose middle stands 8 units above
        // the button's.
        rt->SetOffsetMin({shape::kLabelInset, 2 * shape::kFaceLift});
        rt->SetOffsetMax({-shape::kLabelInset, 0});
        t.bestFit = true;
        t.shadow = true;
        t.shadowColor = qv::Color(0.05f, 0.05f, 0.15f, 0.35f);
        t.shadowDistance = {0, -std::max(2.f, fontSize * 0.06f)};
    }
    return b;
}

qv::Text& MakeLabel(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                    qv::Vec2 size, const std::string& text, float fontSize, qv::Color color,
                    qv::Alignment alignment) {
    qv::GameObject* o = MakeRect(parent, name, anchor, pos, size);
    return AddText(*o, text, fontSize, color, alignment);
}

qv::Text& Display(qv::Text& text) {
    text.display = true;
    return text;
}

qv::Text& Emboss(qv::Text& text) {
    Display(text);
    // Worked out once from the present font size, so set the size before calling. At 156 the
    // outline is 5.46 and the shadow falls about 12; below roughly 57 the minimum of 2 holds.
    const float d = std::max(2.f, text.fontSize * 0.035f);
    text.outline = true;
    text.outlineColor = qv::Color(0.05f, 0.08f, 0.16f, 0.55f);
    text.outlineDistance = {d, -d};
    text.shadow = true;
    text.shadowColor = qv::Color(0.02f, 0.04f, 0.1f, 0.45f);
    text.shadowDistance = {0, -2.2f * d};
    return text;
}

qv::Image& MakeBackdrop(qv::GameObject& parent, const std::string& name, qv::Color color, float opaqueAt,
                        BackdropKind kind) {
    const UiArt& art = Art();
    qv::GameObject* o = MakeStretched(parent, name);
    // Left as a raycast target, unlike the art above it, so this image is what stops the taps.
    qv::Image& image = AddImage(*o, nullptr, color);
    auto& fade = o->AddComponent<BackdropFade>();
    // The source and opaqueAt are set before the next late update, which applies the first fade to
    // all the parts registered below.
    fade.source = &image;
    fade.opaqueAt = opaqueAt;
    fade.Follow(AddImage(*MakeStretched(*o, "Gradient"), art.backdrop, colors::kWhite, false));
    // The rays turn about the middle of the screen, large enough to reach every corner
    // of a tablet's or a landscape screen's canvas, cut to the backdrop; they fade out
    // towards their ends.
    o->AddComponent<qv::RectMask>();
    // The square turns, so its half side of 1500 is what must reach the corners; those of a 1920 x
    // 1080 canvas lie about 1101 from the middle.
    qv::GameObject* rays = MakeRect(*o, "Rays", kCentre, {0, 0}, {3000, 3000});
    fade.Follow(AddImage(*rays, art.rays, qv::Color(0.55f, 0.75f, 1.0f, 0.10f), false));
    rays->AddComponent<Spin>().degreesPerSecond = 6;
    if (kind == BackdropKind::Loading) {
        qv::Text& title = Emboss(MakeLabel(*o, "Title", kCentre, {0, 200}, {1040, 260}, "QUORVANE", 156,
                                           colors::kWhite));
        fade.Follow(title);
        // A sibling of the ball rather than its child, so it does not turn with it. Its top edge,
        // -222 + 17 = -205, meets the ball's bottom, -120 - 85 = -205.
        qv::GameObject* shadow = MakeRect(*o, "BallShadow", kCentre, {0, -222}, {150, 34});
        fade.Follow(AddImage(*shadow, art.circle, colors::kNight.WithAlpha(0.55f), false));
        qv::GameObject* ball = MakeRect(*o, "Ball", kCentre, {0, -120}, {170, 170});
        fade.Follow(AddImage(*ball, art.ball, colors::kWhite, false));
        ball->AddComponent<Spin>().degreesPerSecond = -240;
    }
    return image;
}

qv::GameObject* MakeSunburst(qv::GameObject& parent, qv::Vec2 at, float size) {
    const UiArt& art = Art();
    qv::GameObject* burst = MakeRect(parent, "Sunburst", kCentre, at, {size, size});
    AddImage(*burst, art.circle, colors::kAccent.WithAlpha(0.10f), false);
    // Only this child carries Spin; the disc and the halo stay still, and a caller can move or
    // scale the returned parent without disturbing the turn.
    qv::GameObject* rays = MakeRect(*burst, "Rays", kCentre, {0, 0}, {size, size});
    AddImage(*rays, art.rays, qv::Color(1.0f, 0.86f, 0.35f, 0.45f), false);
    rays->AddComponent<Spin>().degreesPerSecond = 14;
    qv::GameObject* halo = MakeRect(*burst, "Halo", kCentre, {0, 0}, {size * 0.5f, size * 0.5f});
    AddImage(*halo, art.circle, qv::Color(1.0f, 0.92f, 0.6f, 0.22f), false);
    return burst;
}

qv::GameObject* MakeCloseButton(qv::GameObject& parent, const std::string& name, qv::Vec2 anchor, qv::Vec2 pos,
                                float size, std::function<void()> onClick) {
    qv::GameObject* b = MakeButton(parent, name, anchor, pos, {size, size}, "", colors::kSafe, std::move(onClick),
                                   Art().roundButton);
    // The empty label leaves the face free for this icon, raised by kFaceLift to sit in the middle
    // of the face. It takes no taps, so they reach the button.
    qv::GameObject* icon = MakeRect(*b, "Icon", kCentre, {0, shape::kFaceLift}, {size * 0.5f, size * 0.5f});
    AddImage(*icon, Art().close, colors::kWhite, false);
    return b;
}

void FadeWithOffset(qv::GameObject& o, float distance) { o.AddComponent<OffsetFade>().distance = distance; }

Placement Placement::At(qv::Vec2 anchor, qv::Vec2 pos, qv::Vec2 size, qv::Vec2 pivot) {
    // The fields are filled in declaration order, where pivot comes before position and size,
    // unlike in the parameter list.
    return {anchor, anchor, pivot, pos, size};
}

Placement Placement::Spanning(qv::Vec2 anchorMin, qv::Vec2 anchorMax, qv::Vec2 offsetMin, qv::Vec2 offsetMax) {
    const qv::Vec2 size = offsetMax - offsetMin, pivot{0.5f, 0.5f};
    // Turns corner offsets into a size delta and a pivot position. Offsets (20, 100) and (-20,
    // -60) give size (-40, -160) and position (20 - 20, 100 - 80) = (0, 20).
    return {anchorMin, anchorMax, pivot, offsetMin + qv::Vec2(size.x * pivot.x, size.y * pivot.y), size};
}

// The object must already have a RectTransform. Its portrait placement is a copy, so later changes
// to the rect are replaced by that copy when the screen turns back to portrait.
void InLandscape(qv::GameObject& o, const Placement& landscape) {
    const qv::RectTransform& rt = *o.GetComponent<qv::RectTransform>();
    auto& oriented = o.AddComponent<Oriented>();
    oriented.portrait = {rt.anchorMin(), rt.anchorMax(), rt.pivot(), rt.anchoredPosition(), rt.sizeDelta()};
    oriented.landscape = landscape;
}

qv::AnimatorControllerRef PulseController() {
    // Built on the first call and shared by every caller after that, so a change made to the
    // returned controller would show on each object using it.
    static qv::AnimatorControllerRef c = [] {
        auto ctl = std::make_shared<qv::AnimatorController>("Pulse");
        auto clip = std::make_shared<qv::AnimationClip>();
        clip->name = "Pulse";
        clip->length = 1.1f;
        clip->loop = true;
        // The first and last keys are equal, so the loop restarts without a jump; the peak of 1.06
        // falls half way, at 0.55 seconds.
        const std::vector<qv::Keyframe> k{{0, 1}, {0.55f, 1.06f}, {1.1f, 1}};
        clip->AddCurve("", qv::AnimProperty::ScaleX, k, qv::Interpolation::Smooth);
        clip->AddCurve("", qv::AnimProperty::ScaleY, k, qv::Interpolation::Smooth);
        ctl->AddState("Pulse", clip);
        return ctl;
    }();
    return c;
}

qv::AnimatorControllerRef SpinController() {
    static qv::AnimatorControllerRef c = [] {
        auto ctl = std::make_shared<qv::AnimatorController>("Spin");
        auto clip = std::make_shared<qv::AnimationClip>();
        clip->name = "Spin";
        clip->length = 12.f;
        clip->loop = true;
        // A full turn ends in the pose it began with, so the 12-second loop has no visible seam.
        clip->AddCurve("", qv::AnimProperty::RotationZ, {{0, 0}, {12.f, -360.f}});
        ctl->AddState("Spin", clip);
        return ctl;
    }();
    return c;
}

// Finds the label by the name MakeButton gives it. The result is null for a button made without a
// label, such as one from MakeCloseButton, so test it before use.
qv::Text* LabelOf(qv::GameObject& button) {
    qv::GameObject* l = button.Find("Label");
    return l ? l->GetComponent<qv::Text>() : nullptr;
}

}  // namespace content::ui
