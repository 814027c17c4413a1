#include "dialogs/uncertainty_validator.h"

#include <QLatin1Char>
#include <QLatin1String>
#include <QLocale>

UncertaintyValidator::UncertaintyValidator(QObject *parent)
    : QDoubleValidator(parent)
{
    QLocale c = QLocale::c();
    // QDoubleValidator takes the C locale's group separator, the comma, between digits ("1," is
    // a number still being typed, "1,000" one thousand). The float check of validate() refuses
    // only a complete number: without this option "0," would stand in the field, the next digit
    // would be refused, and the field would store 0.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    setLocale(c);
    setBottom(0.0);
}

QValidator::State UncertaintyValidator::validate(QString &input, int &pos) const
{
    // Where a comma is the decimal point, people type one, and dropping it would store 0,5 as 5.
    // Elsewhere (English) a comma separates groups of digits and is refused as every group
    // separator is: 1,000 taken as 1 would be a thousandfold error. QLineEdit takes the changed
    // text.
    if (QLocale().decimalPoint() == QLatin1String(","))
        input.replace(QLatin1Char(','), QLatin1Char('.'));
    const State state = QDoubleValidator::validate(input, pos);
    if (state == Invalid)
        return Invalid;
    // A complete number that no float holds (1e39, 1e400, 1e-50) would be stored as infinity,
    // which the document cannot carry, or as 0. A number still being typed (1e, 1e-) ends in
    // something else than a digit.
    bool fits = false;
    input.toFloat(&fits);
    if (!fits && !input.isEmpty() && input.back().isDigit())
        return Invalid;
    return state;
}

void UncertaintyValidator::fixup(QString &) const {}
