#pragma once

#include <QTreeWidgetItem>

#include <cstddef>

// A row of the selection dialog's tree (a group or a library), a stock QTreeWidgetItem otherwise.
// Invariant: a change set through setData reaches every slot before the reaction a slot leaves
// for it runs, and a SelectionItem deleted while a Notification lives keeps its memory until the
// event loop next runs, so no read that Qt or a slot makes of it after that notification is freed memory.
class SelectionItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    ~SelectionItem() override;
    SelectionItem(const SelectionItem &) = delete;
    SelectionItem &operator=(const SelectionItem &) = delete;

    // Notifies the change as QTreeWidgetItem does, inside a Notification, then runs the reaction
    // a slot left for it: a slot may delete the item, and QTreeWidgetItem::setData reads it after
    // notifying.
    void setData(int column, int role, const QVariant &value) override;

    static void *operator new(std::size_t size);
    static void operator delete(void *memory);

    // What a slot leaves to run once the change it hears has reached every slot (the dialog's
    // passing on of a library's or a group's state).
    class Reaction
    {
    public:
        // `item` is the changed item, or null when a slot deleted it meanwhile.
        virtual void afterEverySlot(QTreeWidgetItem *item, int column) = 0;

    protected:
        Reaction() = default;
        // A reaction that has not run yet is forgotten.
        ~Reaction();
        Reaction(const Reaction &) = delete;
        Reaction &operator=(const Reaction &) = delete;
    };

    // While one lives (each setData's notification, the dialog's own loops and insertions),
    // deleted items keep their memory.
    class Notification
    {
    public:
        Notification();
        ~Notification();
        Notification(const Notification &) = delete;
        Notification &operator=(const Notification &) = delete;

        // Whether one lives: a call of Qt's below it may still use the tree.
        static bool running();
        // From a slot on the tree's itemChanged: when `item`'s change is the one that its setData
        // is notifying, `reaction` runs once that notification has reached every slot, and true
        // is returned; otherwise (a change notified otherwise, a script's own item) false.
        static bool afterEverySlot(const QTreeWidgetItem *item, int column, Reaction *reaction);

    private:
        friend class SelectionItem;
        friend class Reaction;
        explicit Notification(SelectionItem *item);
        void react();

        Notification *const m_outer;
        // The item whose setData notifies, if any.
        SelectionItem *const m_item = nullptr;
        // Until setData's notification has returned.
        bool m_notifying = false;
        bool m_itemDeleted = false;
        Reaction *m_reaction = nullptr;
        int m_column = 0;
    };
};
