#include "dialogs/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QMargins ownFrame(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QSize extent(const QMargins &frame)
{
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

} // namespace

ScreenFit::ScreenFit(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

QMargins ScreenFit::frameOf(const QWidget &window)
{
    const QMargins own = ownFrame(window);
    return own.isNull() ? borrowedFrame(window) : own;
}

QMargins ScreenFit::borrowedFrame(const QWidget &window)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *other : windows) {
        if (other != window.windowHandle() && other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    return QMargins();
}

QSize ScreenFit::roomFor(const QWidget &window, const QMargins &frame)
{
    // Before its first show the window is placed (QDialog centres it on its parent or its screen),
    // so its screen is the one under its centre.
    const QScreen *screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return (screen->availableGeometry().size() - extent(frame)).expandedTo(QSize(1, 1));
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Before QDialog's own show handling, which places the dialog with the size fitted here.
        if (!m_shownBefore) {
            m_shownBefore = true;
            fit(frameOf(*m_window));
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // A window manager tells the frame once it has framed the mapped window, and then moves
        // it into the frame: the first of these events that knows the frame fits it once more.
        if (m_shownBefore && !m_frameKnown && !ownFrame(*m_window).isNull()) {
            m_frameKnown = true;
            fit(ownFrame(*m_window));
        }
        break;
    default:
        break;
    }
    return false;
}

void ScreenFit::fit(const QMargins &frame)
{
    QWidget &window = *m_window;
    const QSize fitted = window.size().boundedTo(roomFor(window, frame));
    if (fitted != window.size())
        window.resize(fitted);
    if (!window.isVisible())
        return;
    // A shown window is where its window manager put it: moved back in, frame and all, where it
    // reaches past the space for windows.
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect framed(window.frameGeometry().topLeft(), fitted + extent(frame));
    const int x = std::max(available.left(), std::min(framed.left(), available.right() + 1 - framed.width()));
    const int y = std::max(available.top(), std::min(framed.top(), available.bottom() + 1 - framed.height()));
    if (QPoint(x, y) != framed.topLeft())
        window.move(x, y);
}
