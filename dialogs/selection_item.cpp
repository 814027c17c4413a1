#include "dialogs/selection_item.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>
#include <vector>

namespace {

int notifications = 0;
// The innermost Notification, which links to the one around it.
SelectionItem::Notification *innermost = nullptr;
// Never destroyed: memory still held at exit stays reachable.
std::vector<void *> &heldMemory = *new std::vector<void *>;
bool releasePosted = false;
bool releasedAtExit = false;

void releaseHeldMemory()
{
    releasePosted = false;
    // A modal loop run from inside a notification (a slot's run()) reaches here too early.
    if (notifications > 0)
        return;
    for (void *memory : std::exchange(heldMemory, {}))
        ::operator delete(memory);
}

} // namespace

SelectionItem::~SelectionItem()
{
    for (Notification *notification = innermost; notification; notification = notification->m_outer) {
        if (notification->m_item == this)
            notification->m_itemDeleted = true;
    }
}

void SelectionItem::setData(int column, int role, const QVariant &value)
{
    Notification notification(this);
    QTreeWidgetItem::setData(column, role, value);
    // Every slot has heard of the change: what a slot deletes from here on, no slot of this
    // notification is handed any more.
    notification.react();
}

void *SelectionItem::operator new(std::size_t size)
{
    return ::operator new(size);
}

void SelectionItem::operator delete(void *memory)
{
    if (notifications > 0)
        heldMemory.push_back(memory);
    else
        ::operator delete(memory);
}

SelectionItem::Reaction::~Reaction()
{
    for (Notification *notification = innermost; notification; notification = notification->m_outer) {
        if (notification->m_reaction == this)
            notification->m_reaction = nullptr;
    }
}

SelectionItem::Notification::Notification()
    : m_outer(innermost)
{
    ++notifications;
    innermost = this;
}

SelectionItem::Notification::Notification(SelectionItem *item)
    : m_outer(innermost)
    , m_item(item)
    , m_notifying(true)
{
    ++notifications;
    innermost = this;
}

bool SelectionItem::Notification::running()
{
    return notifications > 0;
}

bool SelectionItem::Notification::afterEverySlot(const QTreeWidgetItem *item, int column, Reaction *reaction)
{
    Notification *notification = innermost;
    if (!notification || !notification->m_notifying || notification->m_item != item || notification->m_reaction)
        return false;
    notification->m_reaction = reaction;
    notification->m_column = column;
    return true;
}

void SelectionItem::Notification::react()
{
    m_notifying = false;
    if (Reaction *reaction = std::exchange(m_reaction, nullptr))
        reaction->afterEverySlot(m_itemDeleted ? nullptr : m_item, m_column);
}

SelectionItem::Notification::~Notification()
{
    innermost = m_outer;
    // The call that notified (Qt's insertChild, setData) may still read what a slot deleted after
    // this returns, so the memory goes back from the event loop.
    if (--notifications > 0 || heldMemory.empty() || releasePosted)
        return;
    if (QCoreApplication *application = QCoreApplication::instance()) {
        releasePosted = true;
        QMetaObject::invokeMethod(application, releaseHeldMemory, Qt::QueuedConnection);
        // An application that ends before its loop runs again returns it as it goes.
        if (!std::exchange(releasedAtExit, true))
            qAddPostRoutine(releaseHeldMemory);
    }
}
