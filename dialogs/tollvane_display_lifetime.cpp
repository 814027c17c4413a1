// The dialog and its parts deleted from outside, by a script's slot while a call of the dialog runs.

#include "dialogs/tollvane_display_p.h"

#include "dialogs/search_filter_proxy_model.h"
#include "dialogs/tollvane_display_ui.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>

TollvaneDisplayPrivate::Call::Call(TollvaneDisplayPrivate *d)
    : m_dialog(d->q)
    , m_d(d)
{
    if (!d->m_call)
        d->m_call = this;
}

TollvaneDisplayPrivate::Call::~Call()
{
    if (m_dialog && m_d->m_call == this)
        m_d->m_call = nullptr;
    qDeleteAll(m_kept);
}

void TollvaneDisplayPrivate::watchParts()
{
    const QObject *const parts[] = {m_model,
                                    m_proxyModel,
                                    ui->listView,
                                    ui->listView->selectionModel(),
                                    ui->lineEditSearch,
                                    ui->lineEditDisplayName,
                                    ui->lineEditUncertainty,
                                    ui->assayNameLabel,
                                    ui->cbDisplayCount,
                                    ui->cbDisplayValues,
                                    ui->rbArithmetic,
                                    ui->rbgeometric,
                                    ui->selectButton,
                                    ui->clearButton};
    for (const QObject *part : parts)
        QObject::connect(part, &QObject::destroyed, q, [this] { m_partLost = true; });
    QObject::connect(m_model, &QObject::destroyed, q, [this] { m_modelLost = true; });
}

// A part deleted with the dialog, after this destructor, reaches none of the dialog's slots; the
// models that a running call is inside are deleted once it returns.
TollvaneDisplay::~TollvaneDisplay()
{
    for (QObject *part : findChildren<QObject *>())
        QObject::disconnect(part, nullptr, this, nullptr);
    if (d->m_call) {
        for (QObject *model : {static_cast<QObject *>(d->m_proxyModel), static_cast<QObject *>(d->m_model)}) {
            if (children().contains(model)) {
                model->setParent(nullptr);
                d->m_call->keep(model);
            }
        }
    }
}
