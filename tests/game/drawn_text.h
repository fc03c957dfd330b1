#pragma once
// Where a UI text's glyphs land on the screen, as the renderer draws them: every line
// measured in the face the renderer draws with (DejaVu Sans regular or bold, or the
// display face) at the size it draws at (a best-fit text's size and line height fitted
// in that face), aligned in the text's rect and carried to the screen through the rect's corners and the canvas's
// camera. Vertically the extent is the block of lines the text is aligned by. Layout
// and fitting in the game may use other metrics (headless runs keep the built-in ones);
// this is what the player sees. Without the renderer's fonts (a build with no front end)
// the built-in metrics stand in.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/ui/ui.h"
#if QV_HAVE_SDL
#include "engine/gl/font.h"
#endif

namespace qvtest {

// The metrics of the drawn faces.
inline const qv::FontMetrics& DrawnFontMetrics() {
#if QV_HAVE_SDL
    static const qv::glx::FontMetricsOf metrics = [] {
        qv::glx::FontMetricsOf m;
        m.regular = qv::glx::FontLibrary::Get().regular();
        m.bold = qv::glx::FontLibrary::Get().bold();
        m.display = qv::glx::FontLibrary::Get().display();
        return m;
    }();
    if (metrics.regular) return metrics;
#endif
    return qv::FontMetrics::Current();
}

struct DrawnText {
    qv::UIRect screen;  // pixels: the union of the lines' pen extents
    float size = 0;     // em size drawn at
    int lines = 0;
};

inline DrawnText DrawnTextOf(const qv::Text& t) {
    const qv::FontMetrics& fm = DrawnFontMetrics();
    const qv::TextLayout& lay = t.layout();
    const qv::RectTransform& rt = *t.rectTransform();
    const qv::UIRect r = rt.rect();
    DrawnText out;
    out.lines = int(lay.lines.size());
    out.size = lay.fontSize;
    float blockH = lay.height;
    if (t.bestFit) {
        out.size = t.FittedSize(fm);
        blockH = fm.LineHeight(out.size) * t.lineSpacing * float(out.lines);
    }
    const float top = r.y + r.height - (r.height - blockH) * qv::AlignFromTop(t.alignment);
    float x0 = 1e30f, x1 = -1e30f;
    for (const qv::TextLine& line : lay.lines) {
        float w = 0;
        const std::string_view s = std::string_view(t.text).substr(line.begin, line.end - line.begin);
        for (size_t i = 0; i < s.size();) w += fm.Advance(qv::NextCodePoint(s, i), out.size, t.face());
        const float x = r.x + (r.width - w) * qv::AlignX(t.alignment);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x + w);
    }
    // Local rect units to the screen, through the rect's world corners.
    qv::Vec3 c[4];
    rt.GetWorldCorners(c);
    const qv::Canvas* canvas = t.canvas();
    const qv::Camera* cam = canvas ? canvas->rootCanvas()->camera() : nullptr;
    auto toScreen = [&](float lx, float ly) {
        const float fx = r.width != 0 ? (lx - r.x) / r.width : 0, fy = r.height != 0 ? (ly - r.y) / r.height : 0;
        const qv::Vec3 bottom = c[0] + (c[3] - c[0]) * fx, topEdge = c[1] + (c[2] - c[1]) * fx;
        return qv::RectTransformUtility::WorldToScreenPoint(cam, bottom + (topEdge - bottom) * fy);
    };
    qv::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const qv::Vec2 corner : {toScreen(x0, top - blockH), toScreen(x0, top), toScreen(x1, top),
                                  toScreen(x1, top - blockH)}) {
        lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y)};
        hi = {std::max(hi.x, corner.x), std::max(hi.y, corner.y)};
    }
    out.screen = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return out;
}

}  // namespace qvtest
