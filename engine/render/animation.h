#pragma once
// Animation clips: keyframed curves on the objects under an animator, plus events.
//
// A curve targets a descendant of the animator's object by a slash-separated path of
// names ("" = the animator's object itself) and one property: a local position, local
// Euler rotation or local scale component, the active flag (on while the value is
// >= 0.5), or a custom float property written through a setter (UI alpha and the like,
// so this module needs no knowledge of the UI). Keys are (time in seconds, value);
// between keys the value is interpolated (linear, smooth or stepped); outside them it
// holds the first or last key.
//
// Events call a named handler through GameObject::SendMessage on the animator's object
// with an optional argument (std::string, int or float in the std::any).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class GameObject;

enum class AnimProperty {
    PositionX, PositionY, PositionZ,
    RotationX, RotationY, RotationZ,  // local Euler angles, degrees
    ScaleX, ScaleY, ScaleZ,
    Active,
    Custom,
};

enum class Interpolation { Linear, Smooth, Step };

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct AnimationCurve {
    std::string path;
    AnimProperty property = AnimProperty::PositionX;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // sorted by time
    // For AnimProperty::Custom: writes the value onto the target object.
    std::function<void(GameObject&, float)> setter;

    float Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0;        // seconds into the clip
    std::string function;  // handler name for SendMessage
    std::any argument;     // empty, std::string, int or float
};

struct AnimationClip {
    std::string name;
    float length = 1.f;  // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // kept sorted by time by AddEvent

    // Convenience builders for content code; return the new entry.
    AnimationCurve& AddCurve(std::string path, AnimProperty p, std::vector<Keyframe> keys,
                             Interpolation interp = Interpolation::Linear);
    AnimationCurve& AddCustomCurve(std::string path, std::function<void(GameObject&, float)> setter,
                                   std::vector<Keyframe> keys,
                                   Interpolation interp = Interpolation::Linear);
    AnimationEvent& AddEvent(float time, std::string function, std::any argument = {});
    // Sets `length` to the last key or event time when that is longer.
    void FitLength();
};
using AnimationClipRef = std::shared_ptr<AnimationClip>;

}  // namespace qv
