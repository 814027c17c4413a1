#pragma once

#include "dialogs/progress_dialog.h"
#include "module/constructed_instance.h"

// The caster for ProgressDialog that refuses an instance made by __new__ without __init__. Every file
// that converts ProgressDialog includes this header: a second file converting the class without it would
// get pybind11's own caster, a different definition of the same specialisation.
TOLLVANE_REFUSE_UNCONSTRUCTED(ProgressDialog)
