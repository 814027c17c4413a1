// A person's and a script's session on a shown display dialog, compared after every action with
// the dialog's plain rendering: tests/sessions/display_session.h lists the actions, one letter
// each, and what is compared. The first divergence is printed with the session that led to it,
// and the run stops there (libFuzzer keeps the input; -minimize_crash=1 reduces it).
// SESSION_TRACE=1 prints each action as it runs.
#include "fuzz/fuzz_session.h"
#include "tests/sessions/display_session.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startSessionFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return runComparedSession<display_session::DisplaySession>(data, size);
}
