// A person's and a script's session on a shown library selection dialog, compared after every
// action with the dialog's plain rendering (tests/sessions/selection_session.h lists the actions,
// one letter each, that a program of input bytes runs):
//   F fill   k toggle through the model   m click on a check box   l click on a row's text
//   d double click on a row   n a key in the tree (Up, Down, Left, Right, Home, End, PageDown,
//   Space, Plus, Minus)   c Compound   b Batch   z resize   h hide   w show   i run the events
//   o OK   x Cancel   X Escape on the dialog   R Return, E Escape on a focused widget (the tree,
//   Compound, Batch, OK or Cancel)
// and a script's: S a slot on itemChanged that clears, refills or appends to the tree once
//   N a slot that stays on itemChanged, reads each row and clears or refills the tree whenever
//   it is handed a group (or a library), so on the changes the dialog makes inside a click
//   t a change of looks (tooltip, colour, font, name)   p a library of its own   r a deletion
//   D the dialog deleted (at once, or from a slot on itemChanged or rowsInserted, at once or
//   later), after which a new dialog is made   Q the tree, Compound, Batch or the buttons deleted
// An input may start with "L" and a byte choosing the C, German or French locale.
// The first difference in any observable (a row's text, check state, marker or expansion, the
// rows' order, the current row, OK, selectedItems(), aggregationMode(), the window shown) is
// printed with the session that led to it, and the run aborts, so that libFuzzer keeps the input
// and can minimize it.
#include "fuzz/fuzz_session.h"
#include "tests/sessions/selection_session.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startSessionFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return runComparedSession<selection_session::SelectionSession>(data, size);
}
