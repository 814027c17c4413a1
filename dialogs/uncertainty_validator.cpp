#include "dialogs/uncertainty_validator.h"

#include <QLatin1Char>
#include <QLatin1String>

#include <algorithm>

namespace {

// Where `locale` puts its group separator in an integer of `digits` digits, as one text of 'd'
// for a digit and ',' for a separator: the sizes of its groups and the least number of digits it
// groups at all, as QLocale writes integers (also a locale, such as C, that omits them by default).
QString groupingPattern(QLocale locale, int digits)
{
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString separator = locale.groupSeparator();
    // The pattern of the locale's writing of a number of n digits, n at most 18.
    const auto written = [&](int n) {
        qlonglong value = 5;
        for (int i = 1; i < n; ++i)
            value *= 10;
        const QString text = locale.toString(value);
        QString pattern;
        for (qsizetype at = 0; at < text.size();) {
            if (!separator.isEmpty() && QStringView(text).mid(at).startsWith(separator)) {
                pattern += QLatin1Char(',');
                at += separator.size();
            } else {
                pattern += QLatin1Char('d');
                ++at;
            }
        }
        return pattern;
    };
    const QString longest = written(18);
    const qsizetype last = longest.lastIndexOf(QLatin1Char(','));
    if (last < 0)
        return QString(digits, QLatin1Char('d'));
    const qsizetype before = longest.lastIndexOf(QLatin1Char(','), last - 1);
    const int first = int(longest.size() - last - 1);
    const int higher = before < 0 ? first : int(last - before - 1);
    int least = 1;
    while (least < 18 && !written(least).contains(QLatin1Char(',')))
        ++least;
    if (digits < least || first <= 0 || higher <= 0)
        return QString(digits, QLatin1Char('d'));
    QString pattern(first < digits ? first : digits, QLatin1Char('d'));
    for (int placed = first; placed < digits; placed += higher)
        pattern.prepend(QString(std::min(higher, digits - placed), QLatin1Char('d')) + QLatin1Char(','));
    return pattern;
}

// `whole` as a pattern of 'd' for an ASCII digit and ',' for a comma; empty when it holds anything
// else or starts with a zero followed by more (no locale writes 0,500).
QString patternOf(QStringView whole)
{
    QString pattern;
    for (const QChar c : whole) {
        if (c == QLatin1Char(','))
            pattern += QLatin1Char(',');
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            pattern += QLatin1Char('d');
        else
            return QString();
    }
    if (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        return QString();
    return pattern;
}

int digitsOf(const QString &pattern)
{
    return int(pattern.count(QLatin1Char('d')));
}

// Whether `whole`, digits and commas, is an integer grouped as `locale` groups one.
bool isGrouped(QStringView whole, const QLocale &locale)
{
    const QString pattern = patternOf(whole);
    return !pattern.isEmpty() && pattern.front() == QLatin1Char('d') &&
           pattern == groupingPattern(locale, digitsOf(pattern));
}

// Whether more digits typed after `whole` can make it an integer grouped as `locale` groups one.
bool canBecomeGrouped(QStringView whole, const QLocale &locale)
{
    const QString pattern = patternOf(whole);
    if (pattern.isEmpty() || pattern.front() != QLatin1Char('d'))
        return false;
    const int digits = digitsOf(pattern);
    for (int more = digits + 1; more <= digits + 8; ++more)
        if (groupingPattern(locale, more).startsWith(pattern))
            return true;
    return false;
}

QString withoutCommas(QString text)
{
    return text.remove(QLatin1Char(','));
}

QString withPointForComma(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace

UncertaintyValidator::UncertaintyValidator(QObject *parent)
    : QDoubleValidator(parent)
{
    // The base validates the text once its commas are read, as QString::toFloat reads it: in
    // the C locale, where no group separator is taken ("1," would be a number still being typed
    // to QDoubleValidator, which the float check below cannot tell from a complete one).
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    setLocale(c);
    setBottom(0.0);
}

UncertaintyValidator::Reading UncertaintyValidator::read(const QString &text, const QLocale &locale)
{
    if (!text.contains(QLatin1Char(',')))
        return {Commas::Read, text};
    // Where the comma groups no digits, it can only be the decimal point.
    if (locale.groupSeparator() != QLatin1String(","))
        return {Commas::Read, withPointForComma(text)};
    qsizetype exponent = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (exponent < 0)
        exponent = text.size();
    const QStringView mantissa = QStringView(text).left(exponent);
    if (QStringView(text).mid(exponent).contains(QLatin1Char(',')))
        return {Commas::Unreadable, QString()};
    const qsizetype start = mantissa.startsWith(QLatin1Char('+')) ? 1 : 0;
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    if (point >= 0 && mantissa.indexOf(QLatin1Char(','), point) >= 0)
        return {Commas::Unreadable, QString()};
    const QStringView whole = mantissa.mid(start, (point < 0 ? mantissa.size() : point) - start);
    if (isGrouped(whole, locale))
        return {Commas::Read, withoutCommas(text)};
    if (point < 0 && mantissa.count(QLatin1Char(',')) == 1)
        return {Commas::Read, withPointForComma(text)};
    if (point < 0 && exponent == text.size() && canBecomeGrouped(whole, locale))
        return {Commas::Unfinished, QString()};
    return {Commas::Unreadable, QString()};
}

float UncertaintyValidator::valueOf(const QString &text)
{
    return read(text).numberText.toFloat();
}

QValidator::State UncertaintyValidator::validate(QString &input, int &pos) const
{
    const Reading reading = read(input);
    if (reading.commas == Commas::Unreadable)
        return Invalid;
    if (reading.commas == Commas::Unfinished)
        return Intermediate;
    QString number = reading.numberText;
    int numberPos = pos;
    const State state = QDoubleValidator::validate(number, numberPos);
    if (state == Invalid)
        return Invalid;
    // A complete number that no float holds (1e39, 1e400, 1e-50) would be stored as infinity,
    // which the document cannot carry, or as 0. A number still being typed (1e, 1e-) ends in
    // something else than a digit.
    bool fits = false;
    number.toFloat(&fits);
    if (!fits && !number.isEmpty() && number.back().isDigit())
        return Invalid;
    return state;
}

void UncertaintyValidator::fixup(QString &) const {}
