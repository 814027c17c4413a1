#include "dialogs/tollvane_display.h"

#include "dialogs/tollvane_display_ui.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>
#include <utility>

namespace {

const QString SelectedKey = QStringLiteral("selected");
const QString AliasKey = QStringLiteral("alias");
const QString UncertaintyKey = QStringLiteral("default_uncertainty");
const QString CountKey = QStringLiteral("include_count");
const QString ValuesKey = QStringLiteral("include_values");
const QString FactorKey = QStringLiteral("factor");

// "No current assay" is the empty name, as an empty string that is not null: a null QString is
// not an empty one to every lookup (QJsonObject::value with a null key crashes on Qt 6.8 when
// the document holds a key that was written with an escape). Every name the dialog keeps or
// looks up goes through assayName.
const QString NoAssay = QStringLiteral("");

QString assayName(const QString &name)
{
    return name.isNull() ? NoAssay : name;
}

QString assayNameOf(const QModelIndex &index)
{
    return assayName(index.data(Qt::UserRole).toString());
}

} // namespace

TollvaneDisplay::TollvaneDisplay(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_TollvaneDisplay)
    , m_currentAssay(NoAssay)
    , m_model(new QStandardItemModel(this))
    , m_proxyModel(new QSortFilterProxyModel(this))
    , m_filtering(false)
    , m_checkingAll(false)
    , m_editorOutdated(false)
{
    ui->setupUi(this);

    auto *validator = new QDoubleValidator(ui->lineEditUncertainty);
    validator->setBottom(0.0);
    ui->lineEditUncertainty->setValidator(validator);

    m_proxyModel->setSourceModel(m_model);
    m_proxyModel->setFilterCaseSensitivity(Qt::CaseInsensitive);

    connect(m_model, &QStandardItemModel::itemChanged, this, &TollvaneDisplay::selectOnCheck);

    // Filtering only hides rows. Left to themselves, hiding and revealing rows make the selection
    // model report changes, so selectionChangedSlot would save the editor; and hiding the current
    // row (the row last clicked) makes the view move the current row, and the selection with it,
    // to a neighbour. So the filter changes under m_filtering and without a current row, which
    // comes back afterwards if it is still shown. The selection model itself keeps the selected
    // row while it is shown and drops it when it is hidden.
    connect(ui->lineEditSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        QItemSelectionModel *selection = ui->listView->selectionModel();
        const QModelIndex current = m_proxyModel->mapToSource(selection->currentIndex());
        m_filtering = true;
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        m_proxyModel->setFilterFixedString(text);
        selection->setCurrentIndex(m_proxyModel->mapFromSource(current), QItemSelectionModel::NoUpdate);
        m_filtering = false;
    });

    // Every row is one line: a check box and a name in the list's font. With uniform sizes the
    // view takes one row's size for all instead of measuring each row's text whenever it lays
    // the list out (on every filter change) or locates a row (on every selection change).
    ui->listView->setUniformItemSizes(true);
    ui->listView->setModel(m_proxyModel);
    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TollvaneDisplay::selectionChangedSlot);

    connect(ui->selectButton, &QPushButton::clicked, this, &TollvaneDisplay::selectAllSlot);
    connect(ui->clearButton, &QPushButton::clicked, this, &TollvaneDisplay::clearSelectionSlot);
}

TollvaneDisplay::~TollvaneDisplay()
{
    delete ui;
}

bool TollvaneDisplay::run()
{
    return exec() == QDialog::Accepted;
}

void TollvaneDisplay::setDisplayData(const QByteArray &display_data)
{
    // No assay is current before the model is cleared, so the selection handling that the
    // clearing may fire saves nothing.
    m_currentAssay = NoAssay;
    m_model->clear();
    m_documentSettings = QJsonDocument::fromJson(display_data).object();
    m_savedSettings.clear();

    // One row per member in QString order, which is the order of the QVariantMap that
    // QJsonDocument::toVariant gives; the reader mostly keeps its keys so, one per name.
    QStringList names = m_documentSettings.keys();
    if (!std::is_sorted(names.cbegin(), names.cend())) {
        // The reader orders names written as they are by code point and names written with an
        // escape by UTF-16 unit. Where a document mixes both and holds characters beyond the
        // Basic Multilingual Plane or above its surrogates, value() misses members that
        // toVariant, which walks the members, finds. Taken over member by member, the object has
        // one order, which its lookups follow.
        QJsonObject members;
        for (auto member = m_documentSettings.constBegin(); member != m_documentSettings.constEnd(); ++member)
            members.insert(member.key(), member.value());
        m_documentSettings = members;
        names = m_documentSettings.keys();
        std::sort(names.begin(), names.end());
    }

    // The items are complete before they enter the model, so filling it fires no itemChanged;
    // they enter in one insertion rather than one per assay.
    QList<QStandardItem *> items;
    items.reserve(names.size());
    for (QString &name : names) {
        name = assayName(name);
        auto *item = new QStandardItem(name);
        item->setData(name, Qt::UserRole);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // As QVariantMap::value(SelectedKey, true).toBool() on the member converted to a map: a
        // member that is no object, or has no "selected", is checked.
        const QJsonObject settings = m_documentSettings.value(name).toObject();
        const auto selected = settings.constFind(SelectedKey);
        const bool checked = selected == settings.constEnd() || selected->toVariant().toBool();
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    m_model->invisibleRootItem()->appendRows(items);

    if (m_model->rowCount() > 0)
        ui->listView->selectionModel()->select(m_proxyModel->index(0, 0), QItemSelectionModel::Select);
}

QByteArray TollvaneDisplay::displayData() const
{
    // The document of the QVariantMap of every row's settings with "selected" set, built member
    // by member: converting a map converts each of its values on its own, and a member the
    // reader gave as an object comes back from toVariant and fromVariant as that same object,
    // so only saved settings are converted.
    QJsonObject document;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row, 0);
        const QString name = assayNameOf(item->index());
        QJsonObject settings;
        const auto saved = m_savedSettings.constFind(name);
        if (saved != m_savedSettings.constEnd())
            settings = QJsonObject::fromVariantMap(*saved);
        else
            settings = m_documentSettings.value(name).toObject();
        settings.insert(SelectedKey, item->checkState() == Qt::Checked);
        document.insert(name, settings);
    }
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QVariantMap TollvaneDisplay::settingsOf(const QString &assay) const
{
    const auto saved = m_savedSettings.constFind(assay);
    if (saved != m_savedSettings.constEnd())
        return *saved;
    // updateDisplay reads these five keys and no other, so only they are converted; a member
    // that is no object converts to an empty map, as QVariant::toMap would give.
    const QJsonObject settings = m_documentSettings.value(assay).toObject();
    QVariantMap editorKeys;
    for (const QString &key : {AliasKey, CountKey, ValuesKey, UncertaintyKey, FactorKey}) {
        const auto value = settings.constFind(key);
        if (value != settings.constEnd())
            editorKeys.insert(key, value->toVariant());
    }
    return editorKeys;
}

void TollvaneDisplay::accept()
{
    saveDisplayData();
    QDialog::accept();
}

void TollvaneDisplay::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    qDebug() << "Resizing: " << width() << ", " << ui->lineEditDisplayName->width();
    updateDisplay(settingsOf(m_currentAssay));
}

void TollvaneDisplay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qDebug() << "Showing: " << width() << ", " << ui->lineEditDisplayName->width();
    updateDisplay(settingsOf(m_currentAssay));
}

void TollvaneDisplay::selectionChangedSlot(const QItemSelection &, const QItemSelection &)
{
    if (m_filtering)
        return;
    saveDisplayData();
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    m_currentAssay = assayNameOf(rows.first());
    updateDisplay(settingsOf(m_currentAssay));
}

void TollvaneDisplay::saveDisplayData()
{
    if (m_currentAssay.isEmpty())
        return;
    const EditorValues editor = m_editorOutdated ? m_pendingEditor : shownEditorValues();
    QVariantMap settings;
    settings.insert(AliasKey, editor.alias);
    settings.insert(CountKey, editor.count);
    settings.insert(ValuesKey, editor.values);
    settings.insert(UncertaintyKey, editor.uncertainty.toFloat());
    settings.insert(FactorKey, editor.geometric);
    m_savedSettings.insert(m_currentAssay, settings);
}

void TollvaneDisplay::clearSelectionSlot()
{
    setEveryCheckState(Qt::Unchecked);
}

void TollvaneDisplay::selectAllSlot()
{
    setEveryCheckState(Qt::Checked);
}

// Each change is reported through itemChanged, so Select all selects each assay it checks, one
// after another, and each selection change saves the editor and loads the next assay into it.
// QListView schedules a relayout of all rows on every dataChanged, and the next selection change
// carries it out: one whole-list layout per assay. The proxy's own notifications are held back
// for the loop (a check state never changes which rows the filter accepts, so the proxy emits
// nothing else) and the list is repainted once afterwards; the model's itemChanged, the
// selection model and the slots run exactly as without the hold. The editor's widgets only
// matter to the user and to the saves, so the assays that become current on the way are loaded
// into m_pendingEditor and saved from there, and the widgets get the last of them at the end.
void TollvaneDisplay::setEveryCheckState(Qt::CheckState state)
{
    m_checkingAll = true;
    // With its updates off, the list skips locating the rows of each selection change to
    // repaint them; turning them on again repaints it whole.
    ui->listView->setUpdatesEnabled(false);
    {
        const QSignalBlocker quietProxy(m_proxyModel);
        for (int row = 0; row < m_model->rowCount(); ++row)
            m_model->item(row, 0)->setData(static_cast<int>(state), Qt::CheckStateRole);
    }
    ui->listView->setUpdatesEnabled(true);
    m_checkingAll = false;
    if (m_editorOutdated) {
        m_editorOutdated = false;
        showInEditor(m_pendingEditor);
    }
}

void TollvaneDisplay::selectOnCheck(QStandardItem *item)
{
    if (item->checkState() != Qt::Checked)
        return;
    // An assay the search hides maps to an invalid index: the command then only clears.
    ui->listView->selectionModel()->select(m_proxyModel->mapFromSource(item->index()),
                                           QItemSelectionModel::ClearAndSelect);
}

TollvaneDisplay::EditorValues TollvaneDisplay::editorValuesFor(const QVariantMap &settings) const
{
    EditorValues values;
    // As the line edit keeps it: setText cuts a text at the field's maximum length.
    values.alias = settings.value(AliasKey).toString().left(ui->lineEditDisplayName->maxLength());
    // C-locale %g: six significant digits, trailing zeros dropped.
    const float uncertainty = settings.value(UncertaintyKey, QString()).toFloat();
    values.uncertainty = QStringLiteral("%1").arg(double(uncertainty), 0, 'g', -1);
    values.count = settings.value(CountKey).toBool();
    values.values = settings.value(ValuesKey).toBool();
    values.geometric = settings.value(FactorKey).toBool();
    return values;
}

TollvaneDisplay::EditorValues TollvaneDisplay::shownEditorValues() const
{
    EditorValues values;
    values.alias = ui->lineEditDisplayName->text();
    values.uncertainty = ui->lineEditUncertainty->text();
    values.count = ui->cbDisplayCount->isChecked();
    values.values = ui->cbDisplayValues->isChecked();
    values.geometric = ui->rbgeometric->isChecked();
    return values;
}

void TollvaneDisplay::showInEditor(const EditorValues &values)
{
    const QFontMetrics metrics(ui->assayNameLabel->font());
    ui->assayNameLabel->setText(metrics.elidedText(m_currentAssay, Qt::ElideRight, ui->assayNameLabel->width()));
    ui->assayNameLabel->setToolTip(m_currentAssay);
    ui->lineEditDisplayName->setText(values.alias);
    ui->lineEditUncertainty->setText(values.uncertainty);
    ui->cbDisplayCount->setChecked(values.count);
    ui->cbDisplayValues->setChecked(values.values);
    // Only the chosen button is set; the pair's exclusivity clears the other.
    if (values.geometric)
        ui->rbgeometric->setChecked(true);
    else
        ui->rbArithmetic->setChecked(true);
}

void TollvaneDisplay::updateDisplay(const QVariantMap &settings)
{
    const EditorValues values = editorValuesFor(settings);
    if (m_checkingAll) {
        m_pendingEditor = values;
        m_editorOutdated = true;
    } else {
        showInEditor(values);
    }
}
