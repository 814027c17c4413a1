#include "dialogs/search_field_keys.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

SearchFieldKeys::SearchFieldKeys(QLineEdit *search, QAbstractItemView *list)
    : QObject(search)
    , m_search(search)
    , m_list(list)
{
    search->installEventFilter(this);
}

bool SearchFieldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_search || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keys as QDialog takes them: Return or Enter without a modifier (Enter of the keypad too)
    // clicks the default button, Escape without one rejects.
    const bool plain =
        key->modifiers() == Qt::NoModifier || (key->modifiers() == Qt::KeypadModifier && key->key() == Qt::Key_Enter);
    if (!plain)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // With no row shown, the person stays in the field to mend the search.
        const QModelIndex first = m_list && m_list->model() ? m_list->model()->index(0, 0) : QModelIndex();
        if (first.isValid()) {
            // As a click sets it, on the selection model: the row becomes current and the only one
            // selected, and the list, unlike after its own setCurrentIndex, still makes its first
            // row current when it gets the focus without one (after a search hid this one).
            m_list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
            m_list->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    case Qt::Key_Escape:
        if (m_search->text().isEmpty())
            return false;
        // As an edit of the person's, which Undo takes back.
        m_search->clear();
        return true;
    default:
        return false;
    }
}
