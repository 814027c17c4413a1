#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

// Keeps a window, its frame included, within the space for windows of its screen: it shrinks the
// window to that space on its first show, and moves it back in once more when the window system
// first tells the frame that it drew around it (an X window manager frames a window only once it
// is mapped). A size or a place that the person or a script chooses afterwards stays.
class ScreenFit : public QObject
{
public:
    // Fits `window` for its lifetime; a child of it.
    explicit ScreenFit(QWidget *window);

    // The frame around `window`: its own once the window system has told it; until then that of
    // another shown window of the application; none while no window shows a frame.
    static QMargins frameOf(const QWidget &window);
    // The frame around another shown window of the application than `window`, as QDialog takes
    // it when it places a dialog; none while no other window shows a frame.
    static QMargins borrowedFrame(const QWidget &window);
    // The largest size `window` may take, without its frame, on its screen: the screen's space
    // for windows less `frame`; unbounded where the window has no screen.
    static QSize roomFor(const QWidget &window, const QMargins &frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shrinks the window to the room its screen has for it with `frame`, and places it: as
    // QDialog would if no one placed it, else moved back in where its frame reaches past the space.
    void fit(const QMargins &frame);

    QWidget *const m_window;
    bool m_shownBefore = false;
    // Set once the window's own frame was known after a show: no later frame change refits it.
    bool m_frameKnown = false;
};
