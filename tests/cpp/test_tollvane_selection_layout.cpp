// The selection dialog as constructed: its meta-object, its widgets and their names, its
// texts in the dialog's translation context.

#include "tollvane_selection_testing.h"

using namespace selection_testing;

// OK starts disabled because nothing is checked, and filling with an empty map must leave it so.
TEST_F(TollvaneSelectionTest, newDialogIsEmptyCompoundWithOkDisabledAndAnEmptyMapAddsNothing)
{
    TollvaneSelection dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TollvaneSelection"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Tollvane Libraries"));
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    EXPECT_TRUE(dialog.selectedItems().isEmpty());
    EXPECT_EQ(dialog.aggregationMode(), QStringLiteral("compound"));
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Cancel)->isEnabled());
    dialog.setAvailableItems({});
    EXPECT_EQ(treeOf(dialog)->topLevelItemCount(), 0);
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
}

// Callers can reach these methods by name through the meta-object, so their signatures, order and
// access are fixed here. A new slot, signal or invokable method changes the count, and reordering
// the declarations changes the indexes.
TEST_F(TollvaneSelectionTest, metaObjectListsFourPublicSlotsThenThePrivateOne)
{
    const QMetaObject &meta = TollvaneSelection::staticMetaObject;
    EXPECT_STREQ(meta.className(), "TollvaneSelection");
    EXPECT_EQ(meta.superClass(), &QDialog::staticMetaObject);
    // methodOffset skips what QDialog and its bases declare, leaving the class's own methods.
    // Fatal, since the loop reads five entries.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 5);
    const std::pair<const char *, QMetaMethod::Access> expected[] = {
        {"run()", QMetaMethod::Public},
        {"setAvailableItems(QVariantMap)", QMetaMethod::Public},
        {"selectedItems()", QMetaMethod::Public},
        {"aggregationMode()", QMetaMethod::Public},
        {"listSelectionChanged(QTreeWidgetItem*,int)", QMetaMethod::Private},
    };
    for (int i = 0; i < 5; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        // Signatures are in Qt's normalized form, where a const reference parameter appears as the
        // plain type.
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i].first));
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot);
        EXPECT_EQ(method.access(), expected[i].second);
    }
    // Equal numbers mean the class adds no properties of its own.
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
}

TEST_F(TollvaneSelectionTest, slotsCanBeInvokedByName)
{
    TollvaneSelection dialog;
    // invokeMethod matches the name and the argument type names at run time and returns false when
    // no method fits. A renamed slot would therefore still compile here and fail at this
    // assertion.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "setAvailableItems", Q_ARG(QVariantMap, offer({{"G", {"x"}}}))));
    toggle(itemAt(treeOf(dialog), "G"));
    QStringList selected;
    // The dialog lives in the calling thread, so the call is direct and the result is filled in
    // before the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "selectedItems", Q_RETURN_ARG(QStringList, selected)));
    EXPECT_EQ(selected, QStringList{QStringLiteral("x")});
}

// The object names are part of what is tested: each widget is found by its name and then compared
// by pointer with its place in the layouts.
TEST_F(TollvaneSelectionTest, layoutHasItsNamedWidgetsInOrderAndAOneColumnTreeWithoutHeaderOrSelection)
{
    TollvaneSelection dialog;
    auto *verticalLayout = dialog.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    auto *tree = treeOf(dialog);
    auto *groupBox = dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"));
    auto *horizontalLayout = dialog.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
    auto *rbCompound = dialog.findChild<QRadioButton *>(QStringLiteral("rbCompound"));
    auto *rbBatch = dialog.findChild<QRadioButton *>(QStringLiteral("rbBatch"));
    auto *buttonBox = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // Stops here if a name is missing, before the pointers are used.
    ASSERT_TRUE(verticalLayout && label && tree && groupBox && horizontalLayout && rbCompound && rbBatch && buttonBox);

    // A script's QTreeWidget, by its meta-object too.
    EXPECT_STREQ(tree->metaObject()->className(), "QTreeWidget");
    EXPECT_EQ(dialog.layout(), verticalLayout);
    ASSERT_EQ(verticalLayout->count(), 4);
    EXPECT_EQ(verticalLayout->itemAt(0)->widget(), label);
    EXPECT_EQ(verticalLayout->itemAt(1)->widget(), tree);
    EXPECT_EQ(verticalLayout->itemAt(2)->widget(), groupBox);
    EXPECT_EQ(verticalLayout->itemAt(3)->widget(), buttonBox);
    EXPECT_EQ(groupBox->layout(), horizontalLayout);
    // Two radio buttons and the spacer, which counts as a layout item although it is no widget.
    ASSERT_EQ(horizontalLayout->count(), 3);
    EXPECT_EQ(horizontalLayout->itemAt(0)->widget(), rbCompound);
    EXPECT_EQ(horizontalLayout->itemAt(1)->widget(), rbBatch);
    QSpacerItem *spacer = horizontalLayout->itemAt(2)->spacerItem();
    // spacerItem() is null for an item that holds a widget, so this also proves the kind of the
    // third item.
    ASSERT_TRUE(spacer);
    EXPECT_EQ(spacer->sizeHint(), QSize(40, 20));
    EXPECT_EQ(spacer->expandingDirections(), Qt::Horizontal);

    EXPECT_EQ(tree->columnCount(), 1);
    // The header is hidden, yet its text is checked, because the translation test relies on the
    // same "1".
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("1"));
    EXPECT_TRUE(tree->header()->isHidden());
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttonBox->orientation(), Qt::Horizontal);

    EXPECT_EQ(label->text(), QStringLiteral("Libraries:"));
    EXPECT_EQ(groupBox->title(), QStringLiteral("Aggregation:"));
    EXPECT_EQ(rbCompound->text(), QStringLiteral("Compound"));
    EXPECT_EQ(rbBatch->text(), QStringLiteral("Batch"));
}

// Runs the setup class on a plain QDialog: a name set beforehand must survive setupUi, whereas the
// dialog constructed on its own is named "TollvaneSelection".
TEST_F(TollvaneSelectionTest, layoutKeepsAPresetObjectName)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("preset"));
    Ui_TollvaneSelection ui;
    ui.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("preset"));
    EXPECT_EQ(ui.treeWidget->parent(), &dialog);
    // The radio buttons belong to the group box and not to the dialog; sharing that parent is what
    // makes them exclusive.
    EXPECT_EQ(ui.rbBatch->parent(), ui.groupBox);
}

namespace {

// Translates every text of the context "TollvaneSelection" (no disambiguation, no plural) to
// the source text in angle brackets.
class BracketingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        // An empty result tells Qt that this translator has no entry. n is -1 for a text without a
        // plural count. "Batch" in the dialog's context becomes "<Batch>".
        if (qstrcmp(context, "TollvaneSelection") != 0 || disambiguation || n != -1)
            return {};
        return QLatin1Char('<') + text(sourceText) + QLatin1Char('>');
    }
    // QTranslator reports itself empty while no translation file is loaded, and installTranslator
    // refuses an empty translator. Without this override the assertion on installing would fail.
    bool isEmpty() const override { return false; }
};

} // namespace

// A text that bypasses translation, or uses another context, would appear without brackets.
TEST_F(TollvaneSelectionTest, userVisibleTextsAreTranslatedInTheDialogsContextButNotTheHeader)
{
    BracketingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Constructed between installing and removing the translator because the texts are looked up
    // during construction; the checks then read what was set.
    TollvaneSelection dialog;
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("<Select Tollvane Libraries>"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("<Libraries:>"));
    EXPECT_EQ(dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), QStringLiteral("<Aggregation:>"));
    EXPECT_EQ(dialog.findChild<QRadioButton *>(QStringLiteral("rbCompound"))->text(), QStringLiteral("<Compound>"));
    EXPECT_EQ(dialog.findChild<QRadioButton *>(QStringLiteral("rbBatch"))->text(), QStringLiteral("<Batch>"));
    // The header's "1" must stay without brackets, as it is not a text for the user.
    EXPECT_EQ(treeOf(dialog)->headerItem()->text(0), QStringLiteral("1"));
}
