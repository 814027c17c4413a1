#include "dialogs/tollvane_selection.h"

#include "dialogs/name_tooltip_delegate.h"
#include "dialogs/tollvane_selection_ui.h"

#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {

// Library items carry this under Qt::UserRole; group items carry nothing there.
const QLatin1String LibraryMarker("Library");

bool isLibrary(const QTreeWidgetItem *item, int column)
{
    // A group carries no data there: test that before comparing, so that no null string (the
    // toString of nothing) reaches a comparison.
    const QVariant marker = item->data(column, Qt::UserRole);
    return marker.typeId() == QMetaType::QString && marker.toString() == LibraryMarker;
}

} // namespace

TollvaneSelection::TollvaneSelection(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_TollvaneSelection)
    , m_updating(false)
    , m_checkedLibraries(0)
{
    ui->setupUi(this);
    // A name wider than the tree is cut off; its tooltip shows it whole.
    ui->treeWidget->setItemDelegate(new NameToolTipDelegate(ui->treeWidget));
    enableOKButton();
    connect(ui->treeWidget, &QTreeWidget::itemChanged, this, &TollvaneSelection::listSelectionChanged);
}

TollvaneSelection::~TollvaneSelection()
{
    delete ui;
}

bool TollvaneSelection::run()
{
    return exec() == QDialog::Accepted;
}

void TollvaneSelection::setAvailableItems(const QVariantMap &available_items)
{
    // Each group is built complete before it enters the tree, so filling emits no itemChanged.
    // Run once per new item, listSelectionChanged would walk the group each time (quadratic in
    // the group's size) and leave exactly this behind: every new item unchecked, every existing
    // item as it was, and the count of checked libraries unchanged.
    for (auto entry = available_items.constBegin(); entry != available_items.constEnd(); ++entry) {
        auto *group = new QTreeWidgetItem(QStringList(entry.key()));
        const QVariantList libraries = entry.value().toList();
        for (const QVariant &library : libraries) {
            auto *item = new QTreeWidgetItem(group, QStringList(library.toString()));
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole, QString(LibraryMarker));
        }
        group->setCheckState(0, Qt::Unchecked);
        ui->treeWidget->addTopLevelItem(group);
        ui->treeWidget->expandItem(group);
    }
}

QStringList TollvaneSelection::selectedItems() const
{
    QStringList selected;
    for (QTreeWidgetItemIterator it(ui->treeWidget); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked && isLibrary(*it, 0))
            selected.append((*it)->text(0));
    }
    return selected;
}

QString TollvaneSelection::aggregationMode() const
{
    return ui->rbCompound->isChecked() ? QStringLiteral("compound") : QStringLiteral("batch");
}

void TollvaneSelection::listSelectionChanged(QTreeWidgetItem *item, int column)
{
    const bool library = isLibrary(item, column);
    // Every change of a library item that arrives here flips its two-state check box (the
    // user's click, or the propagation below; new libraries enter the tree unchecked without a
    // notification), so the new state alone tells how the counts move. Counted before the
    // guard, because the propagation's own changes arrive while m_updating is set.
    if (library) {
        const int change = item->checkState(0) == Qt::Checked ? 1 : -1;
        m_checkedLibraries += change;
        m_checkedInGroup[item->parent()] += change;
    }

    if (m_updating)
        return;
    m_updating = true;

    // A group's new state goes to each of its libraries; a library's change sets its group from
    // the group's count of checked libraries.
    if (!library) {
        const Qt::CheckState state = item->checkState(0);
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, state);
    } else {
        QTreeWidgetItem *group = item->parent();
        const int checked = m_checkedInGroup.value(group);
        group->setCheckState(0, checked == group->childCount() ? Qt::Checked
                                : checked == 0                 ? Qt::Unchecked
                                                               : Qt::PartiallyChecked);
    }

    enableOKButton();
    m_updating = false;
}

void TollvaneSelection::enableOKButton()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_checkedLibraries > 0);
}
