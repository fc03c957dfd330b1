#pragma once
// Content of the pages' showcase (src/pages/showcase.h): the stage, a footballer standing
// easy on a turntable with his shadow and the camera that draws him, and the one call a
// page template makes to show him.
//
// Who calls what: the menu page and the store page templates (content/pages.cpp,
// content/store.cpp) call AddShowcase with the rect of the page he stands in.
#include "engine/core/object.h"
#include "pages/showcase.h"

namespace content {

// Adds a Showcase to `page` standing the footballer in `frame` (a rect of the page), the
// scene's own footballer ("Player") hidden meanwhile; with `ball`, a ball at his feet.
game::Showcase& AddShowcase(qv::GameObject& page, qv::GameObject& frame, const game::ShowcaseDef& def, bool ball);

}  // namespace content
