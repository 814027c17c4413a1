#pragma once

// What the session fuzz targets and the session tests share: the input read as a program of
// actions, and the user's clicks and key presses as synthetic events.

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QLocale>
#include <QSize>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// SESSION_TRACE=1 prints the program as it runs: each action's letter, and what a script gives.
inline bool sessionTracing()
{
    static const bool trace = std::getenv("SESSION_TRACE") != nullptr;
    return trace;
}

// How many times each of the sessions' rarer script actions (a deletion, a slot that runs inside
// the dialog's own call) has run in this process, by a name of the action; the fuzz targets print
// them when they end, beside their count of all actions.
inline std::map<std::string, unsigned long long> &sessionActionCounts()
{
    // Never destroyed: the fuzz targets read it from their exit handlers.
    static auto *counts = new std::map<std::string, unsigned long long>;
    return *counts;
}

inline void countSessionAction(const std::string &name)
{
    ++sessionActionCounts()[name];
}

// The bytes of one input, read front to back. Every byte sequence is a program: an action is
// one byte, taken by its letter when the byte is one of the letters, else by its value modulo
// the number of actions; its operands are the bytes after it. Past the end every byte reads 0,
// so the last action of a cut program still runs.
class SessionProgram
{
public:
    SessionProgram(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_position >= m_size; }
    uint8_t byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    int below(int n) { return byte() % n; }

    // The index in `letters` of the next action.
    int action(const char *letters)
    {
        const uint8_t b = byte();
        const char *letter = b != 0 ? std::strchr(letters, b) : nullptr;
        const int index = letter != nullptr ? int(letter - letters) : b % int(std::strlen(letters));
        if (sessionTracing())
            std::fprintf(stderr, "%c", letters[index]);
        return index;
    }

    // One entry of `table`: the one-character entry that is the byte itself, else by modulo.
    template <size_t N> const char *pick(const char *const (&table)[N])
    {
        const uint8_t b = byte();
        for (const char *entry : table)
            if (entry[0] == char(b) && b != 0 && entry[1] == '\0')
                return entry;
        return table[b % N];
    }

    QByteArray bytes(size_t n)
    {
        n = std::min(n, m_size - std::min(m_position, m_size));
        const QByteArray taken(reinterpret_cast<const char *>(m_data + m_position), qsizetype(n));
        m_position += n;
        return taken;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Each input starts in the locale its first action asks for (the program "L" and a byte), or
// in the C locale; widgets and validators take the default locale when they are made.
inline void chooseLocale(SessionProgram &program, const uint8_t *data, size_t size)
{
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::French, QLocale::France)};
    QLocale locale = QLocale::c();
    if (size > 0 && data[0] == 'L') {
        program.byte();
        locale = locales[program.below(3)];
    }
    QLocale::setDefault(locale);
}

// The key press and release a user's typing of `text` gives (one event for a character outside
// the Basic Multilingual Plane, as a keyboard or input method delivers it).
inline void typeText(QWidget *widget, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

inline void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

// Scrolls the row of `index` into view; false when the view shows no such row (hidden by the
// search, or under a collapsed group).
inline bool bringIntoView(QAbstractItemView *view, const QModelIndex &index)
{
    // A tree's scrollTo expands the row's collapsed parents, which no scrolling of a user does.
    if (!index.isValid() || !view->visualRect(index).isValid())
        return false;
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    return rect.isValid() && view->viewport()->rect().intersects(rect);
}

// Where the check box of a row's cell is drawn, as the style lays out a checkable item's cell.
inline QRect checkBoxRect(QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationSize = view->iconSize().isValid()
                                ? view->iconSize()
                                : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view),
                                        view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view));
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

// Whether `point` of `widget` is on a screen, where a person's mouse can reach it: a dialog made
// larger than its screen has parts off it, and Qt drops a click there.
inline bool onScreen(QWidget *widget, const QPoint &point)
{
    return QGuiApplication::screenAt(widget->mapToGlobal(point)) != nullptr;
}

// Whether a person's click at `point` of the viewport lands on the row of `index`: the point is
// inside the viewport and the row is what the view has there.
inline bool landsOn(QAbstractItemView *view, const QModelIndex &index, const QPoint &point)
{
    return view->viewport()->rect().contains(point) && view->indexAt(point) == index &&
           onScreen(view->viewport(), point);
}

// A left click on the row's check box, as a user's mouse gives it; false when no click could land
// on it (the row out of the view, or the view too small to show its box).
inline bool clickCheckBox(QAbstractItemView *view, const QModelIndex &index)
{
    if (!bringIntoView(view, index))
        return false;
    const QPoint point = checkBoxRect(view, index).center();
    if (!landsOn(view, index, point))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

// A left click on the row, right of its check box (its text, or the empty rest of the row);
// false when no click could land on it.
inline bool clickRow(QAbstractItemView *view, const QModelIndex &index, bool doubleClick = false)
{
    if (!bringIntoView(view, index))
        return false;
    const QRect row = view->visualRect(index);
    const QPoint point(std::min(checkBoxRect(view, index).right() + 8, row.right()), row.center().y());
    if (!landsOn(view, index, point))
        return false;
    if (doubleClick)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

// A window size a user may drag the dialog to, from two bytes: from very small to large.
inline QSize sizeFrom(SessionProgram &program)
{
    const int width = 40 + program.byte() * 6;
    const int height = 40 + program.byte() * 5;
    return QSize(width, height);
}

// The window actions of both sessions, `which` from 0 to 3: the dialog resized as a user drags it,
// hidden, shown again, or the pending events run.
inline void windowAction(QWidget &dialog, int which, SessionProgram &program)
{
    switch (which) {
    case 0:
        dialog.resize(sizeFrom(program));
        QCoreApplication::processEvents();
        break;
    case 1:
        dialog.hide();
        break;
    case 2:
        dialog.show();
        QCoreApplication::processEvents();
        break;
    default:
        QCoreApplication::processEvents();
        break;
    }
}
