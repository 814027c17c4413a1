#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Keeps a shown window's platform window as modal as it was shown until it is hidden: a change of
// the widget's modality while it is shown reaches the platform window once it is hidden, as Qt
// documents, so that Qt's list of modal windows never keeps a window that was hidden no longer
// modal (and dangles once it is deleted).
class ModalWindowGuard : public QObject
{
public:
    // Guards `window` for its lifetime; a child of it.
    explicit ModalWindowGuard(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWindow *handle);
    void modalityChanged(Qt::WindowModality modality);

    QWidget *const m_window;
    QPointer<QWindow> m_handle;
    Qt::WindowModality m_shown = Qt::NonModal;
    // Set while the guard puts the shown modality back, which notifies again.
    bool m_restoring = false;
};
