// TollvaneDisplay as a class: its meta-object, its slots invoked by name, and a new dialog.

#include "tollvane_display_cases.h"

#include <QDoubleValidator>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace display_testing;

TEST_F(DisplayTest, metaObjectListsTheElevenSlotsInOrderAndNothingElse)
{
    const QMetaObject &meta = TollvaneDisplay::staticMetaObject;
    EXPECT_STREQ(meta.className(), "TollvaneDisplay");
    EXPECT_EQ(meta.superClass(), &QDialog::staticMetaObject);
    struct Slot
    {
        const char *signature;
        QMetaMethod::Access access;
    };
    const std::vector<Slot> expected = {
        {"run()", QMetaMethod::Public},
        {"setDisplayData(QByteArray)", QMetaMethod::Public},
        {"displayData()", QMetaMethod::Public},
        {"accept()", QMetaMethod::Protected},
        {"resizeEvent(QResizeEvent*)", QMetaMethod::Protected},
        {"showEvent(QShowEvent*)", QMetaMethod::Protected},
        {"selectionChangedSlot(QItemSelection,QItemSelection)", QMetaMethod::Private},
        {"saveDisplayData()", QMetaMethod::Private},
        {"clearSelectionSlot()", QMetaMethod::Private},
        {"selectAllSlot()", QMetaMethod::Private},
        {"selectOnCheck(QStandardItem*)", QMetaMethod::Private},
    };
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i].signature));
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot) << expected[i].signature;
        EXPECT_EQ(method.access(), expected[i].access) << expected[i].signature;
    }
    EXPECT_EQ(meta.method(meta.indexOfSlot("run()")).typeName(), QByteArray("bool"));
    EXPECT_EQ(meta.method(meta.indexOfSlot("displayData()")).typeName(), QByteArray("QByteArray"));
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
    EXPECT_EQ(meta.enumeratorCount(), meta.enumeratorOffset());
}

TEST_F(DisplayTest, publicSlotsCanBeInvokedByName)
{
    TollvaneDisplay dialog;
    EXPECT_TRUE(QMetaObject::invokeMethod(&dialog, "setDisplayData", Q_ARG(QByteArray, QByteArray(R"({"A": {}})"))));
    QByteArray document;
    EXPECT_TRUE(QMetaObject::invokeMethod(&dialog, "displayData", Q_RETURN_ARG(QByteArray, document)));
    EXPECT_EQ(document, QByteArray("{\n    \"A\": {\n        \"selected\": true\n    }\n}\n"));
}

TEST_F(DisplayTest, newDialogIsEmptyWithValidatorAndModelsOwnedByIt)
{
    QPointer<QAbstractItemModel> proxyModel, sourceModel;
    QPointer<const QValidator> validator;
    {
        TollvaneDisplay dialog;
        proxyModel = proxy(dialog);
        sourceModel = model(dialog);
        validator = uncertainty(dialog)->validator();
        EXPECT_EQ(sourceModel->parent(), &dialog);
        EXPECT_EQ(proxyModel->parent(), &dialog);
        auto *doubles = qobject_cast<const QDoubleValidator *>(validator.data());
        ASSERT_NE(doubles, nullptr);
        EXPECT_EQ(doubles->bottom(), 0.0);
        EXPECT_EQ(listView(dialog)->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(sourceModel->rowCount(), 0);
        EXPECT_EQ(assayNameLabel(dialog)->text(), QStringLiteral("TextLabel"));
    }
    EXPECT_TRUE(proxyModel.isNull());
    EXPECT_TRUE(sourceModel.isNull());
    EXPECT_TRUE(validator.isNull());
}
