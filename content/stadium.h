#pragma once
// The stadium around the endless pitch, in the look of the stadium the player chose.
//
// BuildStadium (called by BuildGameplay once per scene build) makes "Stadium": the ring
// of boards, stands and towers of content/art/stadium.h, which follows the footballer
// over the pitch (the pitch's tiles move under him, the stadium moves with him, so it
// always stands round him, just beyond where the opponents come on). Its look follows
// the pitch: whenever the floor's tiles show another stadium's ground picture (the
// stadium controller applies the stored choice when the scene starts), the stands, the
// camera's sky and the scene's light change to that look before the frame is drawn.
namespace qv {
class Camera;
class GameObject;
class World;
}  // namespace qv

namespace game {
class InfinityFloor;
}

namespace content {

void BuildStadium(qv::World& world, qv::GameObject& footballer, game::InfinityFloor& floor, qv::Camera& camera);

}  // namespace content
