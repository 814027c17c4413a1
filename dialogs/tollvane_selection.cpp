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
    , m_propagatingGroup(nullptr)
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
    const bool accepted = exec() == QDialog::Accepted;
    // A modal loop ended by anything but done() (QCoreApplication::exit, for one) leaves the
    // window up; later loops may then return at once, so it would stay up for good. exec() has
    // already taken the window's modality back by then, and a window hidden without it stays
    // in Qt's list of modal windows (blocking every other window, and dangling once deleted):
    // it is hidden as the modal window it still is to Qt.
    if (isVisible()) {
        setAttribute(Qt::WA_ShowModal, true);
        hide();
        setAttribute(Qt::WA_ShowModal, false);
    }
    return accepted;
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
    // The libraries of a group that is being checked or unchecked are counted together once
    // the group's loop has set them all.
    if (m_propagatingGroup && item->parent() == m_propagatingGroup)
        return;
    const bool library = isLibrary(item, column);
    // Every change of a library item that arrives here flips its two-state check box (the
    // user's click; new libraries enter the tree unchecked without a notification, and a
    // group's loop counts its own), so the new state alone tells how the counts move. Counted
    // before the guard, as any change arriving during the propagation below must be.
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
        // Each library's change makes the tree locate the library's row to repaint it; with rows
        // of their own heights that is a walk down from the top row, so a group would cost the
        // square of its size. Uniform heights make locating a row constant-time and leave the
        // notifications as they are; they are wrong for names that wrap to two lines, so they
        // last only while the loop runs (the tree keeps no height measured under them), and the
        // rows they placed wrongly are covered by repainting the whole visible tree once.
        QTreeWidget *tree = ui->treeWidget;
        const bool uniform = tree->uniformRowHeights();
        tree->setUniformRowHeights(true);
        const Qt::CheckState state = item->checkState(0);
        m_propagatingGroup = item;
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, state);
        m_propagatingGroup = nullptr;
        tree->setUniformRowHeights(uniform);
        tree->viewport()->update();
        const int checked = state == Qt::Checked ? item->childCount() : 0;
        m_checkedLibraries += checked - m_checkedInGroup.value(item);
        m_checkedInGroup.insert(item, checked);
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
