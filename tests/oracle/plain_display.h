#pragma once

// The assay display dialog's behaviour written out plainly, slot by slot, as the reference that
// sessions of a person's and a script's actions are compared with: the settings as one
// QVariantMap (as QJsonDocument::toVariant gives it), the rows in its key order, the list's
// selection and current row by row number, and the editor as values. Every check-state change is
// reported on its own, as itemChanged reports it; every change of the selection saves and loads,
// as selectionChanged does, and only when the selection changes. Beside the procedure it follows
// the dialog's documented mends: the search only hides rows, resizing keeps the editor's edits,
// an uncertainty that no float holds is written back as the document has it, a comma in the
// uncertainty is read as the person meant it, and Return and Escape in the search are the
// search's.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

#include <cmath>
#include <functional>
#include <vector>

class PlainDisplay
{
public:
    struct Editor
    {
        QString alias;
        QString uncertainty;
        // Whether the uncertainty field's text was acceptable to its validator: a keystroke that
        // makes acceptable text unacceptable is refused, one on unacceptable text is not.
        bool uncertaintyAcceptable = true;
        bool count = false;
        bool values = false;
        bool geometric = false;
    };

    QVariantMap data;
    QStringList names;
    std::vector<bool> checked;
    QString search;
    mutable QRegularExpression searchPattern;
    // Rows by their number in `names`; -1 for none.
    int selected = -1;
    int currentRow = -1;
    // The assay the editor belongs to; empty for none.
    QString current;
    // The name the assay name label shows (elided to its width) and carries as its tooltip.
    QString labelName = QStringLiteral("TextLabel");
    Editor editor;
    // From the show that opens the dialog until it is closed.
    bool open = false;
    // A script's slot on the list model's itemChanged, connected after the dialog's own; given
    // the row whose item changed.
    std::function<void(int)> itemChangedSlot;

    // How many documents were given, so that a loop over the rows sees a new one.
    int fills = 0;

    // Set once a script deleted the dialog: nothing is left to compare but that it is gone, and
    // every later call of the script raises.
    bool deleted = false;
    // The first part the dialog uses (a widget, a model) that a script deleted, by its object
    // name. From then on the dialog touches none of its parts again: setDisplayData, Select all and
    // Clear do nothing, displayData() gives no document (empty bytes), and the dialog only opens
    // and closes as a QDialog does.
    QString lostPart;
    // A script's slot on the list model's rowsInserted, run as setDisplayData enters the rows of a
    // document that has any.
    std::function<void()> rowsInsertedSlot;

    bool partLost() const { return !lostPart.isEmpty(); }

    // The uncertainty text the editor was last loaded with, and the document's own value when that
    // text stands for a number no float holds.
    QString loadedUncertainty;
    QVariant documentUncertainty;

    // The list's fixed-string filter, as QSortFilterProxyModel matches it: a case-insensitive
    // regular expression of the escaped text (which finds nothing in text that is no valid UTF-16).
    bool shown(int row) const
    {
        if (search.isEmpty())
            return true;
        if (searchPattern.pattern() != QRegularExpression::escape(search))
            searchPattern =
                QRegularExpression(QRegularExpression::escape(search), QRegularExpression::CaseInsensitiveOption);
        return searchPattern.match(names.at(row)).hasMatch();
    }

    std::vector<int> shownRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < names.size(); ++row)
            if (shown(row))
                rows.push_back(row);
        return rows;
    }

    void setDisplayData(const QByteArray &text)
    {
        if (deleted || partLost())
            return;
        const int filled = ++fills;
        current.clear();
        // Clearing the model empties the selection (the slot then saves nothing) and the current row.
        select(-1);
        currentRow = -1;
        data = QJsonDocument::fromJson(text).toVariant().toMap();
        names = data.keys();
        checked.clear();
        for (const QString &name : std::as_const(names))
            checked.push_back(data.value(name).toMap().value(QStringLiteral("selected"), true).toBool());
        // The rows enter the model at once; a slot that gives another document meanwhile (or
        // deletes the dialog) ends this one there, and its own first row stays selected.
        if (!names.isEmpty() && rowsInsertedSlot) {
            // A copy: the slot may disconnect itself.
            const std::function<void()> slot = rowsInsertedSlot;
            slot();
        }
        if (deleted || fills != filled)
            return;
        // The first row of the list as the search shows it.
        const std::vector<int> rows = shownRows();
        if (!rows.empty())
            select(rows.front());
    }

    // displayData(): every row's settings with "selected" from its box.
    QVariantMap document() const
    {
        QVariantMap document;
        for (int row = 0; row < names.size(); ++row) {
            QVariantMap settings = data.value(names.at(row)).toMap();
            settings.insert(QStringLiteral("selected"), bool(checked.at(std::size_t(row))));
            document.insert(names.at(row), settings);
        }
        return document;
    }

    // A check-state change of a row's item: reported only when the state changes.
    void setChecked(int row, bool check)
    {
        if (checked.at(std::size_t(row)) == check)
            return;
        checked.at(std::size_t(row)) = check;
        itemChanged(row);
    }

    // Any change of a row's item other than its box (a tooltip, a colour) is reported too.
    void itemChanged(int row)
    {
        if (checked.at(std::size_t(row)))
            select(shown(row) ? row : -1);
        if (itemChangedSlot)
            itemChangedSlot(row);
    }

    // Select all and Clear, over the rows as they are on every pass. A new document that a slot
    // gives meanwhile ends them (nothing of the loop reaches it), as does the dialog's deletion.
    void setEveryCheckState(bool check)
    {
        if (deleted || partLost())
            return;
        const int filled = fills;
        for (int row = 0; row < names.size() && fills == filled && !deleted; ++row)
            setChecked(row, check);
    }

    void setSearch(const QString &text)
    {
        // While no row is selected, the current assay's row that the search hid comes back
        // selected, and current, when the search shows it again: quietly, without a save.
        const int currentAssayRow = current.isEmpty() ? -1 : int(names.indexOf(current));
        const bool currentAssayHidden = selected < 0 && currentAssayRow >= 0 && !shown(currentAssayRow);
        search = text;
        if (selected >= 0 && !shown(selected))
            selected = -1;
        if (currentRow >= 0 && !shown(currentRow))
            currentRow = -1;
        if (currentAssayHidden && shown(currentAssayRow)) {
            selected = currentAssayRow;
            currentRow = currentAssayRow;
        }
    }

    // The only selected row becomes `row` (none for -1): the selection model's ClearAndSelect.
    void select(int row)
    {
        if (row == selected)
            return;
        selected = row;
        selectionChanged();
    }

    void selectionChanged()
    {
        save();
        if (selected < 0)
            return;
        current = names.at(selected);
        load(data.value(current).toMap());
    }

    // A click on a row's text: its row becomes current and the only selected one.
    void clickRow(int row)
    {
        currentRow = row;
        select(row);
    }

    // Return in the search field: the list's first shown row is clicked and the list has the
    // focus; with no row shown, nothing happens. The dialog stays open.
    void returnInSearch()
    {
        const std::vector<int> rows = shownRows();
        if (!rows.empty())
            clickRow(rows.front());
    }

    // Escape in the search field clears a search text, and the dialog stays open; with no text,
    // the dialog closes (which its hide event tells the rendering).
    void escapeInSearch()
    {
        if (!search.isEmpty())
            setSearch(QString());
    }

    // A click on a row's check box toggles it. From Qt 6.5 on (seen on 6.8, not on 6.4), a press on
    // a row that is selected leaves its selection to the release, which selects it again after the
    // toggle, whatever the toggle's slots did to the selection meanwhile.
    void clickCheckBox(int row)
    {
        constexpr bool selectedAgain = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);
        const bool wasSelected = row == selected;
        const int filled = fills;
        setChecked(row, !checked.at(std::size_t(row)));
        // (A new document that a slot gave meanwhile took the pressed row away.)
        if (selectedAgain && wasSelected && fills == filled)
            select(row);
    }

    // A key that moves the list's current row to `row` (Up, Down, Home, End, the page keys).
    void moveCurrentTo(int row)
    {
        if (row < 0 || row == currentRow)
            return;
        clickRow(row);
    }

    // The row Up, Down, Home or End moves to: from no current row, any of them goes to the first.
    int rowAfterKey(int key) const
    {
        const std::vector<int> rows = shownRows();
        if (rows.empty())
            return -1;
        int at = -1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == currentRow)
                at = int(i);
        if (at < 0)
            return rows.front();
        switch (key) {
        case Qt::Key_Up:
            return rows[std::size_t(std::max(at - 1, 0))];
        case Qt::Key_Down:
            return rows[std::size_t(std::min(at + 1, int(rows.size()) - 1))];
        case Qt::Key_Home:
            return rows.front();
        default:
            return rows.back();
        }
    }

    // The list getting the focus, by the keyboard or a window's activation, with no current row
    // makes its first row current, selecting nothing.
    void listFocused()
    {
        const std::vector<int> rows = shownRows();
        if (currentRow < 0 && !rows.empty())
            currentRow = rows.front();
    }

    // Space in the list toggles the current row's box; with no current row, the view selects
    // that nothing, which empties the selection.
    void pressSpace()
    {
        if (currentRow >= 0)
            setChecked(currentRow, !checked.at(std::size_t(currentRow)));
        else
            select(-1);
    }

    // A show event: the one that opens the dialog fills the editor from the current assay's
    // stored settings; one while it is open, or one the window system sends (a restored window),
    // only shows the name again.
    void showEvent(bool spontaneous)
    {
        if (open || spontaneous) {
            labelName = current;
            return;
        }
        open = true;
        load(data.value(current).toMap());
    }

    // Closing the dialog, by OK, Cancel or a hide, makes the next show an opening again; the
    // window system's hiding (a minimised window) does not.
    void hideEvent(bool spontaneous)
    {
        if (!spontaneous)
            open = false;
    }

    // OK: the editor is stored, then the dialog closes (its hide event follows). With a part gone
    // it only closes.
    void accept()
    {
        if (!deleted && !partLost())
            save();
    }

    void save()
    {
        if (current.isEmpty())
            return;
        QVariantMap settings;
        settings.insert(QStringLiteral("alias"), editor.alias);
        settings.insert(QStringLiteral("include_count"), editor.count);
        settings.insert(QStringLiteral("include_values"), editor.values);
        if (documentUncertainty.isValid() && editor.uncertainty == loadedUncertainty)
            settings.insert(QStringLiteral("default_uncertainty"), documentUncertainty);
        else
            settings.insert(QStringLiteral("default_uncertainty"), uncertaintyNumber(editor.uncertainty).toFloat());
        settings.insert(QStringLiteral("factor"), editor.geometric);
        data.insert(current, settings);
    }

    void load(const QVariantMap &settings)
    {
        labelName = current;
        editor.alias = settings.value(QStringLiteral("alias")).toString();
        const QVariant uncertainty = settings.value(QStringLiteral("default_uncertainty"), QString());
        const float value = uncertainty.toFloat();
        editor.uncertainty = QStringLiteral("%1").arg(double(value), 0, 'g', -1);
        editor.uncertaintyAcceptable = acceptableUncertainty(editor.uncertainty);
        loadedUncertainty = editor.uncertainty;
        const bool noFloatHoldsIt = std::isinf(value) || (value == 0 && uncertainty.toDouble() != 0);
        documentUncertainty = noFloatHoldsIt ? uncertainty : QVariant();
        editor.count = settings.value(QStringLiteral("include_count")).toBool();
        editor.values = settings.value(QStringLiteral("include_values")).toBool();
        editor.geometric = settings.value(QStringLiteral("factor")).toBool();
    }

    // A character typed at the end of the uncertainty field, as its validator takes it.
    void typeUncertainty(const QString &typed) { changeUncertainty(editor.uncertainty + typed); }

    void backspaceUncertainty()
    {
        if (!editor.uncertainty.isEmpty())
            changeUncertainty(editor.uncertainty.chopped(1));
    }

    // The uncertainty text with its commas read, as QString::toFloat reads a number (empty when
    // they cannot be read yet or at all). The point is the decimal point. Where the locale groups
    // digits with a comma (C, English), commas that group the digits before the point in threes
    // (1,000 and 12,345.5) group them, and a single other comma before any exponent is the decimal
    // point (0,5 and 1,5e-3); elsewhere (German, French) every comma is the decimal point.
    static QString uncertaintyNumber(const QString &text)
    {
        if (!text.contains(QLatin1Char(',')))
            return text;
        if (QLocale().groupSeparator() != QStringLiteral(","))
            return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression grouped(
            QStringLiteral(R"(^\+?[1-9][0-9]{0,2}(,[0-9]{3})+(\.[^,]*)?([eE][^,]*)?$)"));
        static const QRegularExpression decimalComma(QStringLiteral(R"(^[^,.eE]*,[^,.eE]*([eE][^,]*)?$)"));
        if (grouped.match(text).hasMatch())
            return QString(text).remove(QLatin1Char(','));
        if (decimalComma.match(text).hasMatch())
            return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
        return QString();
    }

    // Digits still being grouped in threes (1,000, or 12,345,6): no number yet, and one to come.
    static bool groupingUnfinished(const QString &text)
    {
        static const QRegularExpression unfinished(QStringLiteral(R"(^\+?[1-9][0-9]{0,2}(,[0-9]{3})*,[0-9]{0,2}$)"));
        return QLocale().groupSeparator() == QStringLiteral(",") && uncertaintyNumber(text).isEmpty() &&
               unfinished.match(text).hasMatch();
    }

    // What the field takes: a non-negative number as QString::toFloat reads it once its commas are
    // read (a point as the decimal point, no other group separators), or the beginning of one, and
    // no number a float cannot hold.
    static bool acceptableUncertainty(const QString &typed)
    {
        if (groupingUnfinished(typed))
            return true;
        const QString text = uncertaintyNumber(typed);
        if (text.isEmpty() && !typed.isEmpty())
            return false;
        static const QRegularExpression number(QStringLiteral(R"(^\+?\d*\.?\d*([eE][+-]?\d*)?$)"));
        if (!number.match(text).hasMatch())
            return false;
        bool fits = false;
        text.toFloat(&fits);
        return fits || text.isEmpty() || !text.back().isDigit();
    }

    // Backspace at the end of the display name or the search (a character outside the Basic
    // Multilingual Plane goes whole).
    static QString backspacedFrom(const QString &text)
    {
        if (text.isEmpty())
            return text;
        const qsizetype cut =
            text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate() ? 2 : 1;
        return text.chopped(cut);
    }

private:
    // `edited` is the field's text after the keystroke.
    void changeUncertainty(const QString &edited)
    {
        if (acceptableUncertainty(edited)) {
            editor.uncertainty = edited;
            editor.uncertaintyAcceptable = true;
        } else if (!editor.uncertaintyAcceptable) {
            editor.uncertainty = edited;
        }
    }
};
