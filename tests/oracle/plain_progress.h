#pragma once

// The progress dialog's behaviour written out plainly, slot by slot, as the reference that
// sessions of a person's and a script's actions are compared with. The label is its text as set
// (the message and its dots, uncut); that a text too wide for the screen is shown cut, whole in
// the label's tooltip, is the dialog's documented mend and is checked beside this rendering.
// Cancel holds the keyboard focus from the start, so Return and Space on the focused widget
// press it, as Escape rejects the dialog anywhere in it.

#include <QDialog>
#include <QLatin1Char>
#include <QString>

#include <functional>

class PlainProgress
{
public:
    enum class Signal { Accepted, Rejected, Finished };

    QString labelText = QStringLiteral("TextLabel");
    QString message;
    bool cancelledFlag = false;
    bool visible = false;
    bool modal = false;
    QString windowTitle = QStringLiteral("Query Progress");
    // QDialog's result before anything closes the dialog is 0, which is also Rejected.
    int result = 0;
    // A script's slot on the dialog's signals, given each one as the dialog emits it.
    std::function<void(Signal)> signalled;

    bool cancelled() const { return cancelledFlag; }

    void reject()
    {
        done(QDialog::Rejected);
        // Set only after QDialog::reject() has emitted rejected and finished.
        cancelledFlag = true;
    }

    // What the hidden OK would do, through the button box's accepted signal.
    void accept() { done(QDialog::Accepted); }

    void setMessage(const QString &text)
    {
        labelText = text;
        message = text;
    }

    // The dots grow from the label's text, not from the message; running the pending events
    // changes nothing here, as no action leaves an event behind that rejects the dialog.
    void tick()
    {
        QString text = labelText + QLatin1Char('.');
        if (text.size() > 40)
            text = message;
        labelText = text;
    }

    void show() { visible = true; }
    void hide() { visible = false; }
    void setModal(bool on) { modal = on; }
    void setWindowTitle(const QString &title) { windowTitle = title; }

    // Closing the window: QDialog rejects a shown dialog from its close event, and lets a hidden
    // one close as it is.
    void close()
    {
        if (visible)
            reject();
    }

private:
    // QDialog::done: hidden with the result set, then accepted or rejected, then finished.
    void done(int code)
    {
        visible = false;
        result = code;
        emitSignal(code == QDialog::Accepted ? Signal::Accepted : Signal::Rejected);
        emitSignal(Signal::Finished);
    }

    void emitSignal(Signal signal)
    {
        if (signalled)
            signalled(signal);
    }
};
