#pragma once

#include <QTreeWidgetItem>

#include <cstddef>

// A row of the selection dialog's tree (a group or a library), a stock QTreeWidgetItem otherwise.
// Invariant: a SelectionItem deleted while a Notification lives keeps its memory until the event
// loop next runs, so no read that Qt or a slot makes of it after that notification is freed memory.
class SelectionItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Notifies the change as QTreeWidgetItem does, inside a Notification: a slot may delete the
    // item, and QTreeWidgetItem::setData reads it after notifying.
    void setData(int column, int role, const QVariant &value) override;

    static void *operator new(std::size_t size);
    static void operator delete(void *memory);

    // While one lives (the dialog's own notifications and insertions), deleted items keep their
    // memory.
    class Notification
    {
    public:
        Notification();
        ~Notification();
        Notification(const Notification &) = delete;
        Notification &operator=(const Notification &) = delete;

        // Whether one lives: a call of Qt's below it may still use the tree.
        static bool running();
    };
};
