/*
 * Builds clips from keys and events and reads a curve's value at a given time. The Add methods
 * keep keys and events in time order, and both Evaluate's binary search and FitLength's use of the
 * last key depend on that order. Code that edits keys directly has to keep them sorted itself.
 */
#include "engine/render/animation.h"

#include <algorithm>

namespace qv {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.f;
    // Written so that a time that is not a number lands here too: it has no key after it.
    if (!(t > keys.front().time)) return keys.front().value;
    // With this check and the one above, the search below finds a key that is neither the first
    // nor the end, so both neighbours exist.
    if (t >= keys.back().time) return keys.back().value;
    // First key after t; curves have a handful of keys, so a binary search is plenty.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    // With keys (1, 10) and (3, 20), time 1.5 gives u = 0.25: 12.5 when linear, 11.5625 when
    // smooth, 10 when stepped.
    float u = span > 0 ? (t - a.time) / span : 1.f;
    switch (interpolation) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Smooth:
            u = u * u * (3 - 2 * u);  // eases out of and into each key
            break;
        case Interpolation::Linear:
            break;
    }
    return a.value + (b.value - a.value) * u;
}

// Stable, so keys that share a time keep the order given, and the last of them holds from that
// time on.
static void SortKeys(std::vector<Keyframe>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve& AnimationClip::AddCurve(std::string path, AnimProperty p, std::vector<Keyframe> keys,
                                        Interpolation interp) {
    SortKeys(keys);
    curves.push_back(AnimationCurve{std::move(path), p, interp, std::move(keys), {}});
    return curves.back();
}

AnimationCurve& AnimationClip::AddCustomCurve(std::string path,
                                              std::function<void(GameObject&, float)> setter,
                                              std::vector<Keyframe> keys, Interpolation interp) {
    SortKeys(keys);
    curves.push_back(AnimationCurve{std::move(path), AnimProperty::Custom, interp, std::move(keys),
                                    std::move(setter)});
    return curves.back();
}

AnimationEvent& AnimationClip::AddEvent(float time, std::string function, std::any argument) {
    // Inserting after equal times keeps events of the same moment in the order they were added.
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float v, const AnimationEvent& e) { return v < e.time; });
    return *events.insert(it, AnimationEvent{time, std::move(function), std::move(argument)});
}

void AnimationClip::FitLength() {
    for (const AnimationCurve& c : curves)
        if (!c.keys.empty()) length = std::max(length, c.keys.back().time);
    for (const AnimationEvent& e : events) length = std::max(length, e.time);
}

}  // namespace qv
