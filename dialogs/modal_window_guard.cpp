#include "dialogs/modal_window_guard.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

ModalWindowGuard::ModalWindowGuard(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool ModalWindowGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    // The platform window exists from the first show on (and anew after a reparenting).
    if (event->type() == QEvent::Show) {
        if (m_window->windowHandle() != m_handle)
            follow(m_window->windowHandle());
    } else if (event->type() == QEvent::Hide && m_handle) {
        // Qt has hidden the window and taken it off its list of modal windows by now: the
        // platform window takes the modality asked for meanwhile.
        m_restoring = true;
        m_handle->setModality(m_window->windowModality());
        m_restoring = false;
    }
    return false;
}

void ModalWindowGuard::follow(QWindow *handle)
{
    if (m_handle)
        disconnect(m_handle, nullptr, this, nullptr);
    m_handle = handle;
    if (!handle)
        return;
    // A change of the widget's modality reaches its platform window at once. The modality it is
    // shown with is its own when it becomes visible (Qt 6.8 also sends a shown widget show events).
    connect(handle, &QWindow::modalityChanged, this, &ModalWindowGuard::modalityChanged);
    connect(handle, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            m_shown = m_handle->modality();
    });
}

void ModalWindowGuard::modalityChanged(Qt::WindowModality modality)
{
    if (m_restoring || !m_handle->isVisible() || modality == m_shown)
        return;
    // Qt takes a window off its list of modal windows only when it hides it modal.
    m_restoring = true;
    m_handle->setModality(m_shown);
    m_restoring = false;
}
