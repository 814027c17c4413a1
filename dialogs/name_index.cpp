/*
 * Keeps each row's name as a start and size into one shared text, so changing rows edits these
 * entries and mostly leaves the text alone. Added or renamed names go to the end of the text,
 * whatever their row. Dropped names leave their characters behind, counted in m_unused, until
 * removing or renaming finds enough of them to pack.
 */
#include "dialogs/name_index.h"

#include <utility>

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

void NameIndex::RowTexts::reserve(qsizetype rows)
{
    m_names.reserve(std::size_t(rows));
}

void NameIndex::RowTexts::append(const QString &text)
{
    if (m_names.empty())
        m_first = text;
    m_last = text;
    m_names.push_back(NameIndex::appendName(m_text, text));
}

void NameIndex::clear()
{
    m_valid = false;
    m_names.clear();
    m_text.clear();
    m_unused = 0;
}

void NameIndex::fill(RowTexts texts)
{
    clear();
    m_names = take(texts);
    m_valid = true;
}

void NameIndex::insert(qsizetype row, RowTexts texts)
{
    const std::vector<Name> names = take(texts);
    m_names.insert(m_names.begin() + row, names.begin(), names.end());
}

// `last` is included, and the sizes are summed before the erase discards them.
void NameIndex::remove(qsizetype first, qsizetype last)
{
    for (auto name = m_names.begin() + first; name != m_names.begin() + last + 1; ++name)
        m_unused += name->size;
    m_names.erase(m_names.begin() + first, m_names.begin() + last + 1);
    packIfSparse();
}

void NameIndex::rename(qsizetype row, const QString &text)
{
    m_unused += m_names[std::size_t(row)].size;
    m_names[std::size_t(row)] = appendName(m_text, text);
    packIfSparse();
}

NameIndex::Name NameIndex::appendName(QString &to, const QString &text)
{
    const Name name{to.size(), text.size(), isAscii(text)};
    to += text;
    if (name.ascii) {
        QChar *const end = to.data() + to.size();
        for (QChar *c = end - name.size; c != end; ++c) {
            if (*c >= u'A' && *c <= u'Z')
                *c = QChar(c->unicode() + (u'a' - u'A'));
        }
    }
    return name;
}

std::vector<NameIndex::Name> NameIndex::take(RowTexts &texts)
{
    // With no text held, any names held are empty and start at 0, so the new starts need no shift.
    if (m_text.isEmpty()) {
        m_text = std::move(texts.m_text);
        return std::move(texts.m_names);
    }
    // Read before the append: with 10 characters held, a name gathered at 3 moves to 13.
    const qsizetype offset = m_text.size();
    m_text += texts.m_text;
    for (Name &name : texts.m_names)
        name.start += offset;
    return std::move(texts.m_names);
}

void NameIndex::packIfSparse()
{
    constexpr qsizetype smallestPacked = 4096;
    // With 5000 unused, a text of 12000 stays as it is and one of 10000 is packed.
    if (m_unused < smallestPacked || m_unused * 2 < m_text.size())
        return;
    QString packed;
    packed.reserve(m_text.size() - m_unused);
    for (Name &name : m_names) {
        const QStringView text = textOf(name);
        name.start = packed.size();
        packed += text;
    }
    // textOf reads m_text, so the old text stays until the last name is copied.
    m_text = std::move(packed);
    m_unused = 0;
}
