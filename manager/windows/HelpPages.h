#pragma once

#include "common/ui/HelpKey.h"

namespace vorla {

// The manager's manual: one page per window, and one for its message boxes.
HelpPages helpPages();

} // namespace vorla
