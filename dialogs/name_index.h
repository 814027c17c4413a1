#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The names of a list's rows, one after another in row order in one text, where a search reads
// them in turn: read once instead of through the model's data() on every search. An ASCII name is
// held in lower case. Invariant: name(row) is the display text of row `row`, as last told.
class NameIndex
{
public:
    struct Name
    {
        qsizetype start;
        qsizetype size;
        // The text is in lower case, as it was ASCII.
        bool ascii;
        // Unset when the name was found not to contain a text that the search text contains.
        bool mayMatch = true;
    };

    // Names gathered by a caller for rows it is about to insert, as it makes their items.
    class RowTexts
    {
    public:
        void reserve(qsizetype rows);
        void append(const QString &text);
        qsizetype size() const { return qsizetype(m_names.size()); }
        const QString &first() const { return m_first; }
        const QString &last() const { return m_last; }

    private:
        friend class NameIndex;
        std::vector<Name> m_names;
        QString m_text;
        QString m_first;
        QString m_last;
    };

    bool isValid() const { return m_valid; }
    qsizetype size() const { return qsizetype(m_names.size()); }
    // Forgets every name; the index is invalid until it is filled again.
    void clear();
    // Holds these names of every row, and is valid.
    void fill(RowTexts texts);

    // Names of rows inserted before `row`, or appended (row == size()).
    void insert(qsizetype row, RowTexts texts);
    void remove(qsizetype first, qsizetype last);
    void rename(qsizetype row, const QString &text);

    Name &name(qsizetype row) { return m_names[std::size_t(row)]; }
    QStringView textOf(const Name &name) const { return QStringView(m_text).sliced(name.start, name.size); }

private:
    // `text` appended to `to` as a search reads it.
    static Name appendName(QString &to, const QString &text);
    std::vector<Name> take(RowTexts &texts);
    // Once most of the text is that of names renamed or removed, the names held are written out
    // again, in row order.
    void packIfSparse();

    std::vector<Name> m_names;
    QString m_text;
    // The characters of m_text that are no name's since a name was renamed or removed.
    qsizetype m_unused = 0;
    bool m_valid = false;
};
