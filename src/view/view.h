#pragma once
// The view of the match: how the pitch looks and sounds while the rules play. A
// presentation module: it reads the rules and follows their events, and changes nothing
// of them.
//
//   footballer_view.h    the footballers' costumes, falls, dances and the ball; the
//                        opponents' looks
//   camera_controller.h  the rig follows the footballer; the field of view eases to its aim
//   stadium.h            the chosen stadium on the endless floor
//   effects.h            the floating labels, the celebration, the feedback of the contact
//                        rules and the lives
#include "view/camera_controller.h"
#include "view/effects.h"
#include "view/footballer_view.h"
#include "view/stadium.h"
