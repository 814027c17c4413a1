#pragma once

// The names, texts and side-by-side models that the tests of SearchFilterProxyModel share.

#include "dialogs/search_filter_proxy_model.h"
#include "tollvane_display_testing.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace search_filter_testing {

inline QString utf16(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

// Names whose caseless matching differs between ASCII folding, QString's folding and the
// expression's: the Kelvin sign and long s match k and s there, sigma has three forms, dotted
// and dotless i fold only in Turkish, sharp s has a capital, and lone surrogates make a name or
// a text that no expression matches.
inline QStringList oddNames()
{
    return {QStringLiteral("Kinase"),
            utf16({0x212A, 'i', 'n', 'a', 's', 'e'}),
            utf16({'l', 'o', 0x017F, 't'}),
            QStringLiteral("LOST"),
            utf16({0x03A3, 0x03C3, 0x03C2}),
            utf16({0x0130, 'D'}),
            utf16({0x0131, 'd'}),
            QStringLiteral("id"),
            utf16({0x00DF, 'x'}),
            utf16({0x1E9E, 'X'}),
            QStringLiteral("ssx"),
            utf16({'a', 0xD800, 'b'}),
            utf16({0xDC00}),
            utf16({0xD83D, 0xDE00, ' ', 'f', 'a', 'c', 'e'}),
            QStringLiteral("a.b*c"),
            QStringLiteral("a\\Qb"),
            QString(),
            QStringLiteral("MiXeD case 7"),
            utf16({'n', 'u', 'l', 0, 'l'})};
}

inline QStringList oddTexts()
{
    return {QString(),
            QStringLiteral("k"),
            QStringLiteral("K"),
            utf16({0x212A}),
            QStringLiteral("s"),
            utf16({0x017F}),
            utf16({0x03C3}),
            utf16({0x03C2}),
            QStringLiteral("i"),
            QStringLiteral("I"),
            utf16({0x0130}),
            utf16({0x0131}),
            utf16({0x00DF}),
            utf16({0x1E9E}),
            QStringLiteral("ss"),
            utf16({0xD800}),
            utf16({0xD800, 'b'}),
            utf16({0xD83D}),
            utf16({0xD83D, 0xDE00}),
            QStringLiteral("."),
            QStringLiteral("*"),
            QStringLiteral("\\Q"),
            QStringLiteral("\\E"),
            QStringLiteral("mixed CASE"),
            utf16({0}),
            QStringLiteral(" ")};
}

QStandardItemModel *modelOf(const QStringList &names, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    for (const QString &name : names)
        model->appendRow(new QStandardItem(name));
    return model;
}

inline QStringList rowsOf(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row, 0).data().toString());
    return rows;
}

// Lets the stock filter's warnings about texts it cannot compile pass; any other message fails.
class ExpressionWarnings
{
public:
    ExpressionWarnings() { s_previous = qInstallMessageHandler(&ExpressionWarnings::record); }
    ~ExpressionWarnings() { qInstallMessageHandler(s_previous); }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg && message.contains(QStringLiteral("invalid QRegularExpression object")))
            return;
        if (type == QtDebugMsg &&
            (message.startsWith(QStringLiteral("Showing: ")) || message.startsWith(QStringLiteral("Resizing: "))))
            return;
        if (message == QStringLiteral("This plugin does not support propagateSizeHints()"))
            return;
        ADD_FAILURE() << "unexpected message: " << message.toStdString();
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Our proxy and the stock fixed-string filter over the same source, ours watched by a model tester.
template <typename Ours> struct SideBySide
{
    Ours ours;
    QSortFilterProxyModel stock;
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit SideBySide(QAbstractItemModel *source)
    {
        stock.setFilterCaseSensitivity(Qt::CaseInsensitive);
        ours.setSourceModel(source);
        stock.setSourceModel(source);
        tester =
            std::make_unique<QAbstractItemModelTester>(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void search(const QString &text)
    {
        ours.setSearchText(text);
        stock.setFilterFixedString(text);
    }
};

} // namespace search_filter_testing
