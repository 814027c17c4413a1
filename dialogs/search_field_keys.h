#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QLineEdit;

// Return and Escape in a list's search field, as a person means them there. Return moves the
// focus to the list's first shown row and selects it as a click would; it never reaches the
// dialog, so it never accepts it. Escape in a field holding text clears the search; in an empty
// field it reaches the dialog, which closes. Every other key is the field's.
class SearchFieldKeys : public QObject
{
public:
    // Installs itself on `search`, which owns it.
    SearchFieldKeys(QLineEdit *search, QAbstractItemView *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_search;
    // A script may delete the list.
    QPointer<QAbstractItemView> m_list;
};
