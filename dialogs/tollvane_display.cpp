#include "dialogs/tollvane_display.h"

#include "dialogs/tollvane_display_ui.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QList>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QStandardItemModel>

namespace {

const QString SelectedKey = QStringLiteral("selected");
const QString AliasKey = QStringLiteral("alias");
const QString UncertaintyKey = QStringLiteral("default_uncertainty");
const QString CountKey = QStringLiteral("include_count");
const QString ValuesKey = QStringLiteral("include_values");
const QString FactorKey = QStringLiteral("factor");

// Select all and Clear: every row of the model, also those the search hides. Each change is
// reported through itemChanged, so Select all selects each assay it checks, one after another.
// QListView schedules a relayout of all rows on every dataChanged, and the next selection change
// carries it out: one whole-list layout per assay. The proxy's own notifications are held back
// for the loop (a check state never changes which rows the filter accepts, so the proxy emits
// nothing else) and the list is repainted once afterwards; the model's itemChanged, the
// selection model and the slots run exactly as without the hold.
void setEveryCheckState(QStandardItemModel *model, QSortFilterProxyModel *proxy, QListView *view, Qt::CheckState state)
{
    {
        const QSignalBlocker quietProxy(proxy);
        for (int row = 0; row < model->rowCount(); ++row)
            model->item(row, 0)->setData(static_cast<int>(state), Qt::CheckStateRole);
    }
    view->viewport()->update();
}

} // namespace

TollvaneDisplay::TollvaneDisplay(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_TollvaneDisplay)
    , m_model(new QStandardItemModel(this))
    , m_proxyModel(new QSortFilterProxyModel(this))
    , m_filtering(false)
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
    m_displayData = QJsonDocument::fromJson(display_data).toVariant().toMap();

    // The items are complete before they enter the model, so filling it fires no itemChanged;
    // they enter in one insertion rather than one per assay.
    QList<QStandardItem *> items;
    items.reserve(m_displayData.size());
    for (auto it = m_displayData.cbegin(); it != m_displayData.cend(); ++it) {
        auto *item = new QStandardItem(it.key());
        item->setData(it.key(), Qt::UserRole);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool selected = it.value().toMap().value(SelectedKey, true).toBool();
        item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    m_model->invisibleRootItem()->appendRows(items);

    if (m_model->rowCount() > 0)
        ui->listView->selectionModel()->select(m_proxyModel->index(0, 0), QItemSelectionModel::Select);
}

QByteArray TollvaneDisplay::displayData() const
{
    QVariantMap document;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row, 0);
        const QString name = item->data(Qt::UserRole).toString();
        QVariantMap settings = m_displayData.value(name).toMap();
        settings.insert(SelectedKey, item->checkState() == Qt::Checked);
        document.insert(name, settings);
    }
    return QJsonDocument::fromVariant(document).toJson(QJsonDocument::Indented);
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
    updateDisplay(m_displayData.value(m_currentAssay).toMap());
}

void TollvaneDisplay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qDebug() << "Showing: " << width() << ", " << ui->lineEditDisplayName->width();
    updateDisplay(m_displayData.value(m_currentAssay).toMap());
}

void TollvaneDisplay::selectionChangedSlot(const QItemSelection &, const QItemSelection &)
{
    if (m_filtering)
        return;
    saveDisplayData();
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    m_currentAssay = rows.first().data(Qt::UserRole).toString();
    updateDisplay(m_displayData.value(m_currentAssay).toMap());
}

void TollvaneDisplay::saveDisplayData()
{
    if (m_currentAssay.isEmpty())
        return;
    QVariantMap settings;
    settings.insert(AliasKey, ui->lineEditDisplayName->text());
    settings.insert(CountKey, ui->cbDisplayCount->isChecked());
    settings.insert(ValuesKey, ui->cbDisplayValues->isChecked());
    settings.insert(UncertaintyKey, ui->lineEditUncertainty->text().toFloat());
    settings.insert(FactorKey, ui->rbgeometric->isChecked());
    m_displayData.insert(m_currentAssay, settings);
}

void TollvaneDisplay::clearSelectionSlot()
{
    setEveryCheckState(m_model, m_proxyModel, ui->listView, Qt::Unchecked);
}

void TollvaneDisplay::selectAllSlot()
{
    setEveryCheckState(m_model, m_proxyModel, ui->listView, Qt::Checked);
}

void TollvaneDisplay::selectOnCheck(QStandardItem *item)
{
    if (item->checkState() != Qt::Checked)
        return;
    // An assay the search hides maps to an invalid index: the command then only clears.
    ui->listView->selectionModel()->select(m_proxyModel->mapFromSource(item->index()),
                                           QItemSelectionModel::ClearAndSelect);
}

void TollvaneDisplay::updateDisplay(const QVariantMap &settings)
{
    const QFontMetrics metrics(ui->assayNameLabel->font());
    ui->assayNameLabel->setText(metrics.elidedText(m_currentAssay, Qt::ElideRight, ui->assayNameLabel->width()));
    ui->assayNameLabel->setToolTip(m_currentAssay);
    ui->lineEditDisplayName->setText(settings.value(AliasKey).toString());
    // C-locale %g: six significant digits, trailing zeros dropped.
    const float uncertainty = settings.value(UncertaintyKey, QString()).toFloat();
    ui->lineEditUncertainty->setText(QStringLiteral("%1").arg(double(uncertainty), 0, 'g', -1));
    ui->cbDisplayCount->setChecked(settings.value(CountKey).toBool());
    ui->cbDisplayValues->setChecked(settings.value(ValuesKey).toBool());
    if (settings.value(FactorKey).toBool())
        ui->rbgeometric->setChecked(true);
    else
        ui->rbArithmetic->setChecked(true);
}
