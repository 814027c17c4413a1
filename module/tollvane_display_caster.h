#pragma once

#include "dialogs/tollvane_display.h"
#include "module/constructed_instance.h"

// The caster for TollvaneDisplay that refuses an instance made by __new__ without __init__. Every file
// that converts TollvaneDisplay includes this header: a second file converting the class without it would
// get pybind11's own caster, a different definition of the same specialisation.
TOLLVANE_REFUSE_UNCONSTRUCTED(TollvaneDisplay)
