#pragma once

// The documents and the steps that the tests of TollvaneDisplay's behaviours share.

#include "tollvane_display_testing.h"

#include <initializer_list>

namespace display_testing {

// Five assays, two of them unchecked; every one carries a key of its own, which a save drops.
inline const QByteArray FiveAssays = R"({
  "Alpha": {"alias": "a", "tag": 1},
  "Beta": {"alias": "b", "tag": 2, "selected": false},
  "Delta": {"alias": "d", "tag": 3, "selected": false},
  "Epsilon": {"alias": "e", "tag": 4},
  "Gamma": {"alias": "g", "tag": 5, "selected": false}
})";

// The assays whose settings were saved: their own key is gone.
inline QStringList savedAssays(const TollvaneDisplay &dialog)
{
    QStringList saved;
    const QByteArray document = dialog.displayData();
    for (const char *name : {"Alpha", "Beta", "Delta", "Epsilon", "Gamma"})
        if (writtenValue(document, QString::fromLatin1(name), QStringLiteral("tag")) == QStringLiteral("<absent>"))
            saved.append(QString::fromLatin1(name));
    return saved;
}

inline QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

// What a script hands the dialog from inside a slot: one assay that has a name of the first
// document (whose saved settings must not come back), one with a key of its own, one unchecked.
inline const QByteArray NewDocument = R"({
  "Alpha": {"alias": "new alpha"},
  "Eta": {"alias": "eta", "default_uncertainty": 0.5, "tag": 6},
  "Omega": {"alias": "omega", "selected": false}
})";

// The first document, shown, with an edit standing in the editor of Alpha, the current assay.
inline void prepare(TollvaneDisplay &dialog)
{
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
}

inline void click(TollvaneDisplay &dialog, const char *name)
{
    child<QPushButton>(dialog, name)->click();
}

// What a person and the script see of the dialog.
inline void expectSameDialog(const TollvaneDisplay &dialog, const TollvaneDisplay &expected)
{
    EXPECT_EQ(dialog.displayData(), expected.displayData());
    EXPECT_EQ(listedAssays(dialog), listedAssays(expected));
    EXPECT_EQ(checkedAssays(dialog), checkedAssays(expected));
    EXPECT_EQ(selectedAssays(dialog), selectedAssays(expected));
    EXPECT_EQ(editorState(dialog), editorState(expected));
    EXPECT_EQ(listView(dialog)->currentIndex().data(Qt::UserRole),
              listView(expected)->currentIndex().data(Qt::UserRole));
    EXPECT_TRUE(listView(dialog)->updatesEnabled()) << "the list is painted again";
}

} // namespace display_testing
