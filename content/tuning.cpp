/*
 * Builds the tuning on the first call; later calls share it.
 */
#include "content/tuning.h"

namespace content {

const Tuning& Tuned() {
    static const Tuning tuning;
    return tuning;
}

}  // namespace content
