// A user's and a script's session on a shown progress dialog, compared after every action with
// the plain rendering of its behaviour (tests/oracle/plain_progress.h): the input is a program
// of actions (see SessionProgram), one letter each:
//   M  setMessage with a text of a table (a byte picks it: 0, 8, 39, 40 and 41 units, long,
//      non-ASCII, surrogate pairs, tabs, line breaks, markup, combining marks)
//   B  setMessage with raw bytes read as UTF-8: a length byte, then that many bytes
//   t  tick
//   w  shown, then the event loop runs once   v  a script's show() alone   h  hidden
//   z  the window resized (two bytes)   i  the event loop runs once
//   x  a click on Cancel   X  Escape   R  Return   S  Space, each on the focused widget
//   c  the window closed   r  a script's reject()   a  a script's click on the hidden OK
//   m  modal set (a byte: even False, odd True)   T  setWindowTitle (a byte picks the title)
//   y  a script's slot armed on rejected or finished (a byte picks), run once at its next
//      emission, reading cancelled(), whether the dialog is shown and its result
//   d  the script deletes the dialog: at once, with deleteLater, or from a slot on rejected or
//      finished   p  the script deletes a part: the label, its layout, the buttons or one of them
// An input may start with "L" and a byte choosing the C, German or French locale.
// The dialog starts shown; user actions on a hidden dialog do nothing. After every action the
// label's text as set, how a cut label shows it, cancelled(), visibility, modality, the title,
// the result, what the script's slot read, the focus on Cancel and the buttons shown must be
// those of the plain rendering; the first difference is printed with the actions so far.
#include "fuzz/fuzz_session.h"
#include "tests/sessions/progress_session.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startSessionFuzzing();
    return 0;
}

namespace {

// The session shows the dialog before the first action, as a script shows it before its loop;
// the plain rendering starts shown with it.
struct ShownSession : ProgressSession
{
    ShownSession() { plain.show(); }

    void checkInvariants() const
    {
        std::optional<Divergence> divergence = compare();
        // Qt lists a hidden window as modal only by a fault, and crashes on it once it is deleted.
        if (!divergence && !deleted() && !dialog.isVisible() && dialog.windowHandle() &&
            QGuiApplication::modalWindow() == dialog.windowHandle())
            divergence = Divergence{QStringLiteral("modal windows"),
                                    QStringLiteral("the hidden dialog is still Qt's modal window")};
        if (!divergence)
            return;
        std::fprintf(stderr, "the dialog and its plain rendering differ in %s\nafter the actions:\n%s",
                     divergence->text().toUtf8().constData(), trace().toUtf8().constData());
        std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runSession<ShownSession>(data, size, [](ShownSession &session, SessionProgram &program) { session.act(program); });
    // The dialog is deleted: nothing of it may stay in Qt's list of modal windows.
    if (QGuiApplication::modalWindow()) {
        std::fprintf(stderr, "a deleted dialog is still Qt's modal window\n");
        std::abort();
    }
    return 0;
}
