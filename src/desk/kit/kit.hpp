#pragma once

// The controls that most screens use. Start with control.hpp, layout.hpp and overlay.hpp for the
// rules; tests/desk/screenshots/kit_gallery.cpp shows every control in use.

#include "desk/kit/button.hpp"
#include "desk/kit/canvas.hpp"
#include "desk/kit/chip.hpp"
#include "desk/kit/choice.hpp"
#include "desk/kit/expander.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/layout.hpp"
#include "desk/kit/list_row.hpp"
#include "desk/kit/menu.hpp"
#include "desk/kit/overlay.hpp"
#include "desk/kit/pane_switcher.hpp"
#include "desk/kit/progress.hpp"
#include "desk/kit/scroll.hpp"
#include "desk/kit/slider.hpp"
#include "desk/kit/stage.hpp"
#include "desk/kit/surface.hpp"
#include "desk/kit/text_field.hpp"
