#pragma once

#include "common/ui/HelpKey.h"

namespace phone {

// The viewer's manual: one page per window, and one for its message boxes.
HelpPages helpPages();

} // namespace phone
