#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include <QDialog>
#include <QString>

#include <memory>

class ProgressDialogPrivate;

// A non-blocking window showing a message with a growing row of dots and a Cancel button.
// A script calls tick() on every pass of its work loop and asks cancelled() whether to stop.
class TOLLVANE_DIALOGS_EXPORT ProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget *parent = nullptr);
    ~ProgressDialog() override;

public Q_SLOTS:
    // Every rejection (Cancel, Escape, closing the window, a call) lands here and is remembered.
    void reject() override;
    bool cancelled() const;
    // Shows `message` (cut to fit the screen, whole in the label's tooltip) and restarts the dots
    // from it.
    void setMessage(const QString &message);
    // Adds one dot (back to the bare message past 40 characters) and runs pending events once.
    void tick();

private:
    std::unique_ptr<ProgressDialogPrivate> const d;
};
