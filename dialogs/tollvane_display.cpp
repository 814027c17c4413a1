#include "dialogs/tollvane_display.h"

#include "dialogs/search_filter_proxy_model.h"
#include "dialogs/tollvane_display_ui.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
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

} // namespace

TollvaneDisplay::TollvaneDisplay(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_TollvaneDisplay)
    , m_model(new QStandardItemModel(this))
    , m_proxyModel(new SearchFilterProxyModel(this))
    , m_filtering(false)
    , m_checkingAll(false)
{
    ui->setupUi(this);

    auto *validator = new QDoubleValidator(ui->lineEditUncertainty);
    validator->setBottom(0.0);
    ui->lineEditUncertainty->setValidator(validator);

    m_proxyModel->setSourceModel(m_model);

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
        m_proxyModel->setSearchText(text);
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
    m_currentAssay.clear();
    m_model->clear();
    m_documentSettings = QJsonDocument::fromJson(display_data).object();
    m_savedSettings.clear();

    // One row per member in QString order, which is the order of the QVariantMap that
    // QJsonDocument::toVariant gives; the reader already keeps its keys so, one per name.
    QStringList names = m_documentSettings.keys();
    if (!std::is_sorted(names.cbegin(), names.cend()))
        std::sort(names.begin(), names.end());

    // The items are complete before they enter the model, so filling it fires no itemChanged;
    // they enter in one insertion rather than one per assay.
    QList<QStandardItem *> items;
    items.reserve(names.size());
    for (const QString &name : std::as_const(names)) {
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
    // clear() leaves no column, and appending rows to a model without columns would insert the
    // column in the middle of inserting the rows, which no observer of the model can follow.
    m_model->setColumnCount(1);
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
    //
    // setDisplayData made the rows the document's members in its order, so the document is
    // rewritten in place, walking both together (a row that is not the member at its place is
    // looked up by name), and only a member that changes is written: one that is an object
    // already holding the row's "selected" as that bool is what the rebuilt member would be.
    QJsonObject document = m_documentSettings;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row, 0);
        const QString name = item->data(Qt::UserRole).toString();
        const bool checked = item->checkState() == Qt::Checked;
        const bool inPlace = row < document.size() && (std::as_const(document).begin() + row).key() == name;
        QJsonObject settings;
        const auto saved = m_savedSettings.isEmpty() ? m_savedSettings.constEnd() : m_savedSettings.constFind(name);
        if (saved != m_savedSettings.constEnd()) {
            settings = QJsonObject::fromVariantMap(*saved);
        } else {
            const QJsonValue value =
                inPlace ? (std::as_const(document).begin() + row).value() : m_documentSettings.value(name);
            settings = value.toObject();
            const auto selected = settings.constFind(SelectedKey);
            if (inPlace && value.isObject() && selected != settings.constEnd() && selected->isBool() &&
                selected->toBool() == checked)
                continue;
        }
        settings.insert(SelectedKey, checked);
        if (inPlace)
            *(document.begin() + row) = settings;
        else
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
    if (m_filtering || m_checkingAll)
        return;
    saveDisplayData();
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    m_currentAssay = rows.first().data(Qt::UserRole).toString();
    updateDisplay(settingsOf(m_currentAssay));
}

void TollvaneDisplay::saveDisplayData()
{
    saveSettings(shownEditorValues());
}

void TollvaneDisplay::saveSettings(const EditorValues &editor)
{
    if (m_currentAssay.isEmpty())
        return;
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

// Each change is reported through itemChanged, and checking an assay selects its row, so Select
// all selects each assay it checks, one after another, and each selection change saves the
// editor into the assay shown until then and loads the next one. The loop runs that chain
// itself rather than through the selection model: it keeps the row that would be selected and
// the editor's values, saves and loads as each selection change would, and hands the selection
// model and the editor's widgets only the outcome. The check changes and every notification of
// them stay as they are; the list is repainted once afterwards.
void TollvaneDisplay::setEveryCheckState(Qt::CheckState state)
{
    QItemSelectionModel *selection = ui->listView->selectionModel();
    const QModelIndexList selectedRows = selection->selectedRows(0);
    const int selectedBefore = selectedRows.isEmpty() ? -1 : m_proxyModel->mapToSource(selectedRows.first()).row();
    int selected = selectedBefore;
    EditorValues editor = shownEditorValues();
    bool loaded = false;

    m_checkingAll = true;
    // With its updates off, the list skips locating the rows of each change to repaint them;
    // turning them on again repaints it whole.
    ui->listView->setUpdatesEnabled(false);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row, 0);
        const bool checks = state == Qt::Checked && item->checkState() != Qt::Checked;
        item->setData(static_cast<int>(state), Qt::CheckStateRole);
        if (!checks)
            continue;
        // The row that selectOnCheck would select: none while the search hides the assay.
        const int target = m_proxyModel->mapFromSource(item->index()).isValid() ? row : -1;
        if (target == selected)
            continue;
        selected = target;
        // What selectionChangedSlot does for the change: an emptied selection only saves.
        saveSettings(editor);
        if (target < 0)
            continue;
        m_currentAssay = item->data(Qt::UserRole).toString();
        editor = editorValuesFor(settingsOf(m_currentAssay));
        loaded = true;
    }
    if (selected != selectedBefore)
        selection->select(selected < 0 ? QModelIndex() : m_proxyModel->mapFromSource(m_model->index(selected, 0)),
                          QItemSelectionModel::ClearAndSelect);
    if (loaded)
        showInEditor(editor);
    m_checkingAll = false;
    ui->listView->setUpdatesEnabled(true);
}

void TollvaneDisplay::selectOnCheck(QStandardItem *item)
{
    // Select all and Clear select as they go themselves.
    if (m_checkingAll || item->checkState() != Qt::Checked)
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
    showInEditor(editorValuesFor(settings));
}
