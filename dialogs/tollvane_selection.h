#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QTreeWidgetItem;
class TollvaneSelectionPrivate;

// The modal dialog in which the user checks libraries in a tree of groups and libraries and
// chooses compound or batch aggregation. Checking a group checks its libraries; OK is enabled
// only while at least one library is checked.
class TOLLVANE_DIALOGS_EXPORT TollvaneSelection : public QDialog
{
    Q_OBJECT

public:
    explicit TollvaneSelection(QWidget *parent = nullptr);
    ~TollvaneSelection() override;

    // Enables OK exactly while at least one library is checked.
    void enableOKButton();

public Q_SLOTS:
    // Shows the dialog modally; true if the user accepted it with OK.
    bool run();
    // Appends one unchecked, expanded group per key (in key order) with one unchecked library
    // per element of its list; what the tree held before stays as it was.
    void setAvailableItems(const QVariantMap &available_items);
    // The names of the checked libraries in tree order, duplicates included.
    QStringList selectedItems() const;
    // "compound" or "batch".
    QString aggregationMode() const;

private Q_SLOTS:
    // Keeps a group's state and its libraries' states consistent after a change of `item`.
    void listSelectionChanged(QTreeWidgetItem *item, int column);

private:
    std::unique_ptr<TollvaneSelectionPrivate> const d;
};
