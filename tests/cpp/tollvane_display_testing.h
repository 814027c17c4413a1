#pragma once

// What the tests of TollvaneDisplay read and do through the dialog's widgets, found by their
// object names, and through the models that its list shows.

#include "dialogs/tollvane_display.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolTip>

#include <ostream>
#include <tuple>

namespace display_testing {

template <typename Widget> Widget *child(const QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline QListView *listView(const QWidget &d)
{
    return child<QListView>(d, "listView");
}
inline QLineEdit *search(const QWidget &d)
{
    return child<QLineEdit>(d, "lineEditSearch");
}
inline QLineEdit *displayName(const QWidget &d)
{
    return child<QLineEdit>(d, "lineEditDisplayName");
}
inline QLineEdit *uncertainty(const QWidget &d)
{
    return child<QLineEdit>(d, "lineEditUncertainty");
}
inline QLabel *assayNameLabel(const QWidget &d)
{
    return child<QLabel>(d, "assayNameLabel");
}

inline QAbstractProxyModel *proxy(const QWidget &d)
{
    return qobject_cast<QAbstractProxyModel *>(listView(d)->model());
}

inline QStandardItemModel *model(const QWidget &d)
{
    return qobject_cast<QStandardItemModel *>(proxy(d)->sourceModel());
}

inline QPushButton *button(const QWidget &d, QDialogButtonBox::StandardButton which)
{
    return child<QDialogButtonBox>(d, "buttonBox")->button(which);
}

inline QStandardItem *itemOf(const QWidget &d, const QString &assay)
{
    QStandardItemModel *m = model(d);
    for (int row = 0; row < m->rowCount(); ++row)
        if (m->item(row)->data(Qt::UserRole).toString() == assay)
            return m->item(row);
    ADD_FAILURE() << "no assay " << assay.toStdString();
    return nullptr;
}

// The list row that shows `assay`; invalid while the search hides it.
inline QModelIndex rowOf(const QWidget &d, const QString &assay)
{
    return proxy(d)->mapFromSource(itemOf(d, assay)->index());
}

// Rows in list order (what the search shows), by assay name.
inline QStringList listedAssays(const QWidget &d)
{
    QStringList names;
    for (int row = 0; row < proxy(d)->rowCount(); ++row)
        names.append(proxy(d)->index(row, 0).data(Qt::UserRole).toString());
    return names;
}

inline QStringList selectedAssays(const QWidget &d)
{
    QStringList names;
    for (const QModelIndex &index : listView(d)->selectionModel()->selectedRows(0))
        names.append(index.data(Qt::UserRole).toString());
    return names;
}

inline QStringList checkedAssays(const QWidget &d)
{
    QStringList names;
    QStandardItemModel *m = model(d);
    for (int row = 0; row < m->rowCount(); ++row)
        if (m->item(row)->checkState() == Qt::Checked)
            names.append(m->item(row)->data(Qt::UserRole).toString());
    return names;
}

// The assay whose settings the editor shows: the label's tooltip carries its full name.
inline QString shownAssay(const QWidget &d)
{
    return assayNameLabel(d)->toolTip();
}

// A check box change as the list's delegate makes it: through the list's own model when the row
// is shown, on the assay's item when the search hides it.
inline void setChecked(const QWidget &d, const QString &assay, bool checked)
{
    const QVariant state = int(checked ? Qt::Checked : Qt::Unchecked);
    const QModelIndex row = rowOf(d, assay);
    if (row.isValid())
        proxy(d)->setData(row, state, Qt::CheckStateRole);
    else
        itemOf(d, assay)->setData(state, Qt::CheckStateRole);
}

inline void selectRow(const QWidget &d, const QString &assay)
{
    listView(d)->selectionModel()->select(rowOf(d, assay), QItemSelectionModel::ClearAndSelect);
}

inline void typeInto(QLineEdit *field, const QString &text)
{
    field->clear();
    QTest::keyClicks(field, text);
}

// The tooltip a person gets when the mouse rests on the row `index` of `view`. The tooltip's
// window is gone once noToolTipWindow() holds.
inline QString toolTipOver(QAbstractItemView *view, const QModelIndex &index)
{
    const QPoint pos = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("<no tooltip>");
    QToolTip::hideText();
    return text;
}

inline bool noToolTipWindow()
{
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel"))
            return false;
    return true;
}

// The editor's values in one comparable line.
inline QString editorState(const QWidget &d)
{
    return QStringLiteral("name=%1 alias=%2 uncertainty=%3 count=%4 values=%5 %6")
        .arg(shownAssay(d), displayName(d)->text(), uncertainty(d)->text())
        .arg(child<QCheckBox>(d, "cbDisplayCount")->isChecked())
        .arg(child<QCheckBox>(d, "cbDisplayValues")->isChecked())
        .arg(child<QRadioButton>(d, "rbgeometric")->isChecked() ? QStringLiteral("geometric")
                                                                : QStringLiteral("arithmetic"));
}

// The written member text of one key of one assay in the document, e.g. 0.30000001192092896.
inline QString writtenValue(const QByteArray &document, const QString &assay, const QString &key)
{
    const QString text = QString::fromUtf8(document);
    const QRegularExpression block(
        QStringLiteral("\n    \"%1\": \\{\n(.*?)\n    \\}").arg(QRegularExpression::escape(assay)),
        QRegularExpression::DotMatchesEverythingOption);
    const QString members = block.match(text).captured(1);
    const QRegularExpression member(QStringLiteral("\"%1\": ([^,\n]*)").arg(QRegularExpression::escape(key)));
    const QRegularExpressionMatch match = member.match(members);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<absent>");
}

// QAbstractItemModelTester on the list's item model and on the model the list shows, while it
// lives: a change that breaks a model's contract with its observers ends the test run.
class ModelTesters
{
public:
    explicit ModelTesters(const QWidget &d)
        : m_items(model(d), QAbstractItemModelTester::FailureReportingMode::Fatal)
        , m_list(listView(d)->model(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }

private:
    QAbstractItemModelTester m_items;
    QAbstractItemModelTester m_list;
};

using DisplayTest = ::testing::Test;

// A display test over a table of cases of `Case`.
template <typename Case> class DisplayTestOver : public DisplayTest, public ::testing::WithParamInterface<Case>
{
};

// A user locale by its name ("de_DE"), which also names the tests run in it.
struct UserLocale : NamedCase<UserLocale>
{
    using NamedCase::NamedCase;
};

// A display test over cases of `Case`, each run in the user locale named beside it (QLocale's
// default, as a person's session sets it), which is put back afterwards.
template <typename Case>
class DisplayTestInLocale : public DisplayTest, public ::testing::WithParamInterface<std::tuple<Case, UserLocale>>
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(std::get<1>(this->GetParam()).name))); }
    void TearDown() override
    {
        QLocale::setDefault(m_previous);
        DisplayTest::TearDown();
    }

private:
    const QLocale m_previous;
};

} // namespace display_testing
