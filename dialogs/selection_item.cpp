#include "dialogs/selection_item.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>
#include <vector>

namespace {

int notifications = 0;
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

void SelectionItem::setData(int column, int role, const QVariant &value)
{
    const Notification notification;
    QTreeWidgetItem::setData(column, role, value);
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

SelectionItem::Notification::Notification()
{
    ++notifications;
}

bool SelectionItem::Notification::running()
{
    return notifications > 0;
}

SelectionItem::Notification::~Notification()
{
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
