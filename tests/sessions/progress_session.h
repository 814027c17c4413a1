#pragma once

// A session of a person's and a script's actions on the progress dialog and on its plain
// rendering side by side, compared after every action. The program's actions, one letter each:
//   M  setMessage with a text of the table below (a byte picks it)
//   B  setMessage with raw bytes read as UTF-8: a length byte, then that many bytes
//   t  tick
//   w  shown, then the events run   v  a script's show() alone   h  hidden
//   z  the window resized (two bytes), then the events run        i  the events run once
//   x  a click on Cancel   X  Escape   R  Return   S  Space, each on the focused widget
//   c  the window closed (close())   r  a script's reject()   a  a script's click on the hidden OK
//   m  modal set (a byte: even False, odd True)   T  setWindowTitle (a byte picks the title)
//   y  a script's slot armed on rejected or finished (a byte picks), to run once at its next
//      emission: it reads cancelled(), whether the dialog is shown and its result
//   d  the script deletes the dialog (a byte picks how): at once from outside, with deleteLater
//      and the events run, or from a slot armed on rejected (with deleteLater, the events run
//      after the action) or finished (at once), at its next emission
//   p  the script deletes a part of the dialog (a byte picks it): the label, its layout, the
//      button box, Cancel or the hidden OK
// A person's click and keys reach only a shown dialog. Compared: the label's text as set (the
// label's tooltip where the text is cut, else its text), that a cut text shows its start and an
// ellipsis and that the label fits the room the dialog gives it, cancelled(), visibility,
// modality, the window title, the result, what the script's slot read, that Cancel has the
// focus and is the only button shown.
//
// A deletion is the script's, as a PyQt6 script's sip.delete or deleteLater. Once the dialog is
// gone nothing else runs (the script's next call raises) and the comparison is that it is gone.
// Once the label or its layout is gone, setMessage and tick raise before they touch the dialog
// (the module's check of the parts each call needs): they are not called, and the label is no
// longer compared; a person's click and keys reach only the buttons left. Each deletion is
// counted (sessionActionCounts).

#include "dialogs/progress_dialog.h"
#include "tests/oracle/plain_progress.h"
#include "tests/sessions/session_program.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>
#include <utility>

class ProgressSession
{
public:
    struct Divergence
    {
        QString observable;
        QString detail;

        QString text() const { return observable + QStringLiteral(": ") + detail; }
    };

    static constexpr const char *Letters = "MBtwvhzixXRScramTydp";

    // On the heap, since a script may delete it.
    ProgressDialog &dialog = *new ProgressDialog;
    PlainProgress plain;

    ProgressSession()
    {
        // Connected after the dialog's own connections, as a script connects to it.
        QObject::connect(&dialog, &QDialog::rejected, &dialog,
                         [this] { dialogSignalled(PlainProgress::Signal::Rejected); });
        QObject::connect(&dialog, &QDialog::finished, &dialog,
                         [this] { dialogSignalled(PlainProgress::Signal::Finished); });
        plain.signalled = [this](PlainProgress::Signal signal) {
            // A deleted dialog emits nothing more.
            if (m_plainDeleted)
                return;
            if (signal == m_plainArmed) {
                m_plainArmed.reset();
                m_plainReads.append(readOf(signal, plain.cancelled(), plain.visible, plain.result));
            }
            if (signal == m_plainDeletionArmed) {
                m_plainDeletionArmed.reset();
                m_plainDeleted = true;
            }
        };
    }
    ~ProgressSession() { delete m_alive.data(); }
    ProgressSession(const ProgressSession &) = delete;
    ProgressSession &operator=(const ProgressSession &) = delete;

    // The dialog shown as a script shows it before its work loop, and the events run.
    void show()
    {
        m_trace.append(QStringLiteral("show, then the events run"));
        dialog.show();
        plain.show();
        QCoreApplication::processEvents();
    }

    // Runs the program's next action on the dialog and on the plain rendering.
    void act(SessionProgram &program)
    {
        // The script's calls on a deleted dialog raise: there is nothing more to do.
        if (!m_alive) {
            (void)program.byte();
            return;
        }
        actOnDialog(program);
        // A deletion that a slot on rejected asked for with deleteLater, once the action is done.
        if (std::exchange(m_deletedLater, false))
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void actOnDialog(SessionProgram &program)
    {
        const int action = program.action(Letters);
        const bool shown = dialog.isVisible();
        switch (Letters[action]) {
        case 'M':
            setMessage(messageAt(program.byte()));
            break;
        case 'B': {
            const QByteArray bytes = program.bytes(program.byte());
            setMessage(QString::fromUtf8(bytes));
            break;
        }
        case 't':
            if (!labelCallable(QStringLiteral("tick")))
                break;
            m_trace.append(QStringLiteral("tick"));
            dialog.tick();
            plain.tick();
            break;
        case 'w':
            m_trace.append(QStringLiteral("show, then the events run"));
            windowAction(dialog, 2, program);
            plain.show();
            break;
        case 'v':
            m_trace.append(QStringLiteral("show"));
            dialog.show();
            plain.show();
            break;
        case 'h':
            m_trace.append(QStringLiteral("hide"));
            windowAction(dialog, 1, program);
            plain.hide();
            break;
        case 'z': {
            // Read here, as windowAction reads them, to name the size in the trace.
            SessionProgram peek = program;
            const QSize size = sizeFrom(peek);
            m_trace.append(
                QStringLiteral("resize to %1 x %2, then the events run").arg(size.width()).arg(size.height()));
            windowAction(dialog, 0, program);
            break;
        }
        case 'i':
            m_trace.append(QStringLiteral("the events run"));
            windowAction(dialog, 3, program);
            break;
        case 'x':
            if (!m_cancel)
                break;
            userAction(shown, QStringLiteral("click on Cancel"), [this] {
                QTest::mouseClick(m_cancel, Qt::LeftButton, Qt::NoModifier, m_cancel->rect().center());
            });
            break;
        case 'X':
        case 'R':
        case 'S': {
            const char letter = Letters[action];
            const Qt::Key key = letter == 'X' ? Qt::Key_Escape : letter == 'R' ? Qt::Key_Return : Qt::Key_Space;
            const QString name = letter == 'X'   ? QStringLiteral("Escape")
                                 : letter == 'R' ? QStringLiteral("Return")
                                                 : QStringLiteral("Space");
            // Without Cancel, Return and Space on the dialog press no button (OK is hidden).
            if (letter != 'X' && !m_cancel)
                break;
            userAction(shown, name + QStringLiteral(" on the focused widget"), [this, key] {
                QWidget *focused = dialog.focusWidget();
                pressKey(focused != nullptr ? focused : &dialog, key);
            });
            break;
        }
        case 'c':
            m_trace.append(QStringLiteral("close the window"));
            dialog.close();
            plain.close();
            break;
        case 'r':
            m_trace.append(QStringLiteral("reject()"));
            dialog.reject();
            plain.reject();
            break;
        case 'a':
            if (!m_ok)
                break;
            m_trace.append(QStringLiteral("click on the hidden OK"));
            m_ok->click();
            plain.accept();
            break;
        case 'm': {
            const bool modal = program.byte() % 2 == 1;
            m_trace.append(QStringLiteral("modal = %1").arg(modal ? QStringLiteral("True") : QStringLiteral("False")));
            dialog.setModal(modal);
            plain.setModal(modal);
            break;
        }
        case 'T': {
            const QString title = titleAt(program.byte());
            m_trace.append(QStringLiteral("setWindowTitle(%1)").arg(described(title)));
            dialog.setWindowTitle(title);
            plain.setWindowTitle(title);
            break;
        }
        case 'd':
            deleteDialog(program);
            break;
        case 'p':
            deletePart(program);
            break;
        default: {
            const bool onRejected = program.byte() % 2 == 0;
            m_trace.append(QStringLiteral("a slot armed on %1")
                               .arg(onRejected ? QStringLiteral("rejected") : QStringLiteral("finished")));
            m_dialogArmed = m_plainArmed =
                onRejected ? PlainProgress::Signal::Rejected : PlainProgress::Signal::Finished;
            break;
        }
        }
    }

    // The first observable in which the dialog and the plain rendering differ.
    std::optional<Divergence> compare() const
    {
        if (!m_alive || m_plainDeleted) {
            if (!m_alive == m_plainDeleted)
                return std::nullopt;
            return Divergence{QStringLiteral("deleted"), bothAre(!m_alive, m_plainDeleted)};
        }
        if (std::optional<Divergence> problem = labelProblem())
            return problem;
        if (dialog.cancelled() != plain.cancelled())
            return Divergence{QStringLiteral("cancelled()"), bothAre(dialog.cancelled(), plain.cancelled())};
        if (dialog.isVisible() != plain.visible)
            return Divergence{QStringLiteral("shown"), bothAre(dialog.isVisible(), plain.visible)};
        if (dialog.isModal() != plain.modal)
            return Divergence{QStringLiteral("modal"), bothAre(dialog.isModal(), plain.modal)};
        if (dialog.windowTitle() != plain.windowTitle)
            return Divergence{QStringLiteral("window title"),
                              QStringLiteral("the dialog's is %1, the plain one %2")
                                  .arg(described(dialog.windowTitle()), described(plain.windowTitle))};
        if (dialog.result() != plain.result)
            return Divergence{
                QStringLiteral("result"),
                QStringLiteral("the dialog's is %1, the plain one %2").arg(dialog.result()).arg(plain.result)};
        if (m_dialogReads != m_plainReads)
            return Divergence{
                QStringLiteral("what the script's slot read"),
                QStringLiteral("the dialog's slot read [%1], the plain one [%2]")
                    .arg(m_dialogReads.join(QStringLiteral("; ")), m_plainReads.join(QStringLiteral("; ")))};
        if (!m_cancel || !m_ok)
            return std::nullopt;
        if (dialog.focusWidget() != m_cancel)
            return Divergence{QStringLiteral("focus"),
                              QStringLiteral("the dialog's focus widget is %1, not Cancel")
                                  .arg(dialog.focusWidget() != nullptr ? dialog.focusWidget()->objectName()
                                                                       : QStringLiteral("none"))};
        if (!m_ok->isHidden() || m_cancel->isHidden())
            return Divergence{QStringLiteral("buttons"),
                              QStringLiteral("OK is %1, Cancel %2")
                                  .arg(m_ok->isHidden() ? QStringLiteral("hidden") : QStringLiteral("not hidden"),
                                       m_cancel->isHidden() ? QStringLiteral("hidden") : QStringLiteral("not hidden"))};
        return std::nullopt;
    }

    // The actions run so far, one a line, numbered from 1.
    QString trace() const
    {
        QString lines;
        for (qsizetype i = 0; i < m_trace.size(); ++i)
            lines += QStringLiteral("%1. %2\n").arg(i + 1).arg(m_trace.at(i));
        return lines;
    }

    qsizetype actionCount() const { return m_trace.size(); }

    bool deleted() const { return !m_alive; }

    // A text for the trace: quoted, shortened past 48 UTF-16 units, with its control characters
    // written as \x escapes (a carriage return would overwrite the line), and its length.
    static QString described(const QString &text)
    {
        const QString kept = text.size() > 48 ? text.left(24) + QChar(0x2026) + text.right(8) : text;
        QString shown;
        for (const QChar c : kept) {
            if (c.category() == QChar::Other_Control)
                shown += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
        return QStringLiteral("\"%1\" (%2 units)").arg(shown).arg(text.size());
    }

    // The texts setMessage is given: of 0, 8, 39, 40 and 41 UTF-16 units, long ones, non-ASCII
    // ones, surrogate pairs (two units each) around 40 units, tabs, line breaks and markup,
    // combining marks, right-to-left text.
    static QString messageAt(uint8_t b)
    {
        static const QStringList messages = [] {
            const QString words = QStringLiteral("Querying the assay results of library group 7, batch 12; ");
            const QString emoji = QString::fromUtf8("\xf0\x9f\x94\xac");
            return QStringList{QString(),
                               QStringLiteral("Querying"),
                               words.left(39),
                               words.left(40),
                               words.left(41),
                               QStringLiteral("TextLabel"),
                               QStringLiteral("Fetching library 3 of 12"),
                               words.repeated(8).left(417),
                               words.repeated(60).left(3000),
                               QString(120, QLatin1Char('W')),
                               QString::fromUtf8("Gr\xc3\xb6\xc3\x9f"
                                                 "enabfrage l\xc3\xa4uft"),
                               QString::fromUtf8("\xe6\xa4\x9c\xe7\xb4\xa2\xe4\xb8\xad"),
                               emoji.repeated(19),
                               emoji.repeated(20),
                               QStringLiteral("x") + emoji.repeated(19),
                               emoji.repeated(19) + QStringLiteral("x"),
                               emoji.repeated(21),
                               QString(38, QLatin1Char('y')) + emoji,
                               emoji.repeated(300),
                               QStringLiteral("a\tb"),
                               QStringLiteral("first line\nsecond line"),
                               QStringLiteral("<b>Querying</b>"),
                               QStringLiteral("Querying") + QString(30, QChar(0x0301)),
                               QStringLiteral("Querying") + QString(2000, QChar(0x0301)),
                               QString::fromUtf8("\xd7\xa9\xd7\x90\xd7\x99\xd7\x9c\xd7\xaa\xd7\x94"),
                               QString(40, QLatin1Char('.')),
                               QStringLiteral(" ")};
        }();
        return messages.at(b % messages.size());
    }

    static QString titleAt(uint8_t b)
    {
        static const QStringList titles{QString(), QStringLiteral("Querying"), QStringLiteral("Query Progress"),
                                        QString::fromUtf8("Abfrage l\xc3\xa4uft \xf0\x9f\x94\xac"),
                                        QString(300, QLatin1Char('T'))};
        return titles.at(b % titles.size());
    }

private:
    QPointer<ProgressDialog> m_alive{&dialog};
    QPointer<QLabel> m_label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    QPointer<QLayout> m_layout = dialog.findChild<QLayout *>(QStringLiteral("verticalLayout"));
    QPointer<QDialogButtonBox> m_buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPointer<QPushButton> m_ok = m_buttons->button(QDialogButtonBox::Ok);
    QPointer<QPushButton> m_cancel = m_buttons->button(QDialogButtonBox::Cancel);
    // A script's slot that deletes the dialog at the next emission of a signal, if armed.
    std::optional<PlainProgress::Signal> m_dialogDeletionArmed;
    std::optional<PlainProgress::Signal> m_plainDeletionArmed;
    bool m_plainDeleted = false;
    bool m_deletedLater = false;
    // The signal a script's slot waits for, if any.
    std::optional<PlainProgress::Signal> m_dialogArmed;
    std::optional<PlainProgress::Signal> m_plainArmed;
    QStringList m_dialogReads;
    QStringList m_plainReads;
    QStringList m_trace;
    // The last text measured against the screen, and its width.
    mutable QString m_measuredText;
    mutable int m_measuredWidth = 0;

    static QString readOf(PlainProgress::Signal signal, bool cancelled, bool visible, int result)
    {
        return QStringLiteral("on %1: cancelled() %2, %3, result %4")
            .arg(signal == PlainProgress::Signal::Rejected ? QStringLiteral("rejected") : QStringLiteral("finished"),
                 cancelled ? QStringLiteral("True") : QStringLiteral("False"),
                 visible ? QStringLiteral("shown") : QStringLiteral("hidden"))
            .arg(result);
    }

    static QString bothAre(bool dialogValue, bool plainValue)
    {
        const auto name = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
        return QStringLiteral("the dialog's is %1, the plain one %2").arg(name(dialogValue), name(plainValue));
    }

    void dialogSignalled(PlainProgress::Signal signal)
    {
        if (signal == m_dialogArmed) {
            m_dialogArmed.reset();
            m_dialogReads.append(readOf(signal, dialog.cancelled(), dialog.isVisible(), dialog.result()));
        }
        if (signal == m_dialogDeletionArmed) {
            m_dialogDeletionArmed.reset();
            // QDialog emits finished after rejected without asking whether the dialog is still
            // there (Qt 6.4): a slot on rejected can only ask for the deletion, with deleteLater.
            // One on finished, the last emission, deletes it at once.
            if (signal == PlainProgress::Signal::Rejected) {
                countSessionAction("progress_deletion_later_in_rejected");
                m_deletedLater = true;
                dialog.deleteLater();
            } else {
                countSessionAction("progress_deletion_in_finished");
                delete &dialog;
            }
        }
    }

    // Whether the script's `call`, which needs the label and its layout, reaches the dialog: with
    // either gone it raises before it touches the dialog, and changes nothing.
    bool labelCallable(const QString &call)
    {
        if (m_label && m_layout)
            return true;
        m_trace.append(call + QStringLiteral(" raises: the dialog's ") +
                       (m_label ? QStringLiteral("verticalLayout") : QStringLiteral("label")) +
                       QStringLiteral(" was deleted"));
        countSessionAction("progress_call_raised");
        return false;
    }

    std::optional<Divergence> labelProblem() const
    {
        if (!m_label || !m_layout)
            return std::nullopt;
        const QString text = textAsSet();
        if (text != plain.labelText)
            return Divergence{QStringLiteral("label text"), QStringLiteral("the dialog's is %1, the plain one %2")
                                                                .arg(described(text), described(plain.labelText))};
        return displayProblem(text);
    }

    void deleteDialog(SessionProgram &program)
    {
        const uint8_t how = program.byte();
        switch (how % 3) {
        case 0:
            m_trace.append(QStringLiteral("the script deletes the dialog"));
            countSessionAction("progress_deletion_at_once");
            m_plainDeleted = true;
            delete &dialog;
            break;
        case 1:
            m_trace.append(QStringLiteral("the script deletes the dialog with deleteLater, and the events run"));
            countSessionAction("progress_deletion_later");
            m_plainDeleted = true;
            dialog.deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        default: {
            const bool onRejected = (how / 3) % 2 == 0;
            m_trace.append(QStringLiteral("a slot that deletes the dialog armed on %1")
                               .arg(onRejected ? QStringLiteral("rejected") : QStringLiteral("finished")));
            m_dialogDeletionArmed = m_plainDeletionArmed =
                onRejected ? PlainProgress::Signal::Rejected : PlainProgress::Signal::Finished;
            break;
        }
        }
    }

    void deletePart(SessionProgram &program)
    {
        static const char *const Parts[] = {"label", "verticalLayout", "buttonBox", "Cancel", "OK"};
        const QString name = QString::fromLatin1(program.pick(Parts));
        QObject *part = name == QStringLiteral("label")            ? static_cast<QObject *>(m_label.data())
                        : name == QStringLiteral("verticalLayout") ? static_cast<QObject *>(m_layout.data())
                        : name == QStringLiteral("buttonBox")      ? static_cast<QObject *>(m_buttons.data())
                        : name == QStringLiteral("Cancel")         ? static_cast<QObject *>(m_cancel.data())
                                                                   : static_cast<QObject *>(m_ok.data());
        if (!part)
            return;
        m_trace.append(QStringLiteral("the script deletes the dialog's %1").arg(name));
        countSessionAction("progress_deleted_part_" + name.toLower().toStdString());
        delete part;
    }

    void setMessage(const QString &text)
    {
        if (!labelCallable(QStringLiteral("setMessage")))
            return;
        m_trace.append(QStringLiteral("setMessage(%1)").arg(described(text)));
        dialog.setMessage(text);
        plain.setMessage(text);
    }

    // A person's click on Cancel or key on the focused widget (Cancel): it reaches only a dialog
    // on the screen, and rejects it.
    template <class Action> void userAction(bool shown, const QString &name, Action action)
    {
        m_trace.append(shown ? name : name + QStringLiteral(" (not done: the dialog is hidden)"));
        if (!shown)
            return;
        action();
        plain.reject();
    }

    // The label's text as set: a text cut to the screen is whole in the tooltip.
    QString textAsSet() const
    {
        const QString tip = m_label->toolTip();
        return tip.isEmpty() ? m_label->text() : tip;
    }

    static bool isDirectionControl(QChar c)
    {
        const char16_t u = c.unicode();
        return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
               (u >= 0x2066 && u <= 0x2069);
    }

    // Whether the font's advance measures `text` as the label lays it out: one line of plain text.
    static bool plainLine(const QString &text)
    {
        for (const QChar c : text)
            if (c.category() == QChar::Other_Control || c == QLatin1Char('<') || c == QLatin1Char('&'))
                return false;
        return true;
    }

    int widthOf(const QString &text) const
    {
        if (text != m_measuredText) {
            m_measuredText = text;
            m_measuredWidth = QFontMetrics(m_label->font()).horizontalAdvance(text);
        }
        return m_measuredWidth;
    }

    // What is wrong with how the label shows `text`, where that is cheap to say: a text shown
    // whole has no tooltip; a cut one is a start of it and an ellipsis (and the direction marks
    // cut off), never half a surrogate pair; the label is never wider than the room the dialog
    // gives it; a short line narrower than half the screen is never cut, one wider than the whole
    // screen always is.
    std::optional<Divergence> displayProblem(const QString &text) const
    {
        const QString shown = m_label->text();
        const bool cut = !m_label->toolTip().isEmpty();
        if (!cut && shown != text)
            return Divergence{QStringLiteral("label shown whole"),
                              QStringLiteral("the label shows %1 and has no tooltip").arg(described(shown))};
        if (cut) {
            // QFontMetrics::elidedText keeps the direction marks and isolates of the part it cuts
            // off, after the ellipsis, so that the text's direction stays balanced.
            QString marked = shown;
            while (!marked.isEmpty() && isDirectionControl(marked.back()))
                marked.chop(1);
            const QChar ellipsis(0x2026);
            if (!marked.endsWith(ellipsis))
                return Divergence{QStringLiteral("cut label's ellipsis"),
                                  QStringLiteral("the cut label %1 does not end with one").arg(described(shown))};
            const QString start = marked.chopped(1);
            if (start.size() >= text.size() || !text.startsWith(start))
                return Divergence{
                    QStringLiteral("cut label's start"),
                    QStringLiteral("the cut label %1 is no shorter start of the text").arg(described(shown))};
            if (!start.isEmpty() && start.back().isHighSurrogate())
                return Divergence{
                    QStringLiteral("cut label's surrogates"),
                    QStringLiteral("the cut label %1 ends inside a surrogate pair").arg(described(shown))};
        }
        if (m_label->sizeHint().width() > m_label->maximumWidth())
            return Divergence{QStringLiteral("label's room"),
                              QStringLiteral("the label showing %1 is %2 pixels wide, its room %3")
                                  .arg(described(shown))
                                  .arg(m_label->sizeHint().width())
                                  .arg(m_label->maximumWidth())};
        if (!plainLine(text))
            return std::nullopt;
        const int screenWidth = dialog.screen()->availableGeometry().width();
        if (cut && text.size() <= 80 && 2 * widthOf(text) <= screenWidth)
            return Divergence{QStringLiteral("narrow label cut"),
                              QStringLiteral("the label is cut although its text is %1 pixels wide on a screen of %2")
                                  .arg(widthOf(text))
                                  .arg(screenWidth)};
        if (!cut && widthOf(text) > screenWidth)
            return Divergence{QStringLiteral("wide label whole"),
                              QStringLiteral("the label is whole although its text is %1 pixels wide on a screen of %2")
                                  .arg(widthOf(text))
                                  .arg(screenWidth)};
        return std::nullopt;
    }
};
