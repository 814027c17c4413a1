#pragma once

#include <QDoubleValidator>
#include <QLocale>
#include <QString>

// The uncertainty field's validator, and the reading of the field's text that the stored value is
// made of: both read a comma by the same rules, in the user's locale (QLocale()) at the time. The
// point is the decimal point in every locale. A comma is a group separator where the locale groups
// digits with one and the digits before the point are grouped as it groups them (1,000 in English);
// any other single comma is the decimal point the person meant (0,5 ,5 1,5). Text whose commas can
// be read neither way (1,5.3) is refused, never turned into another number. Once its commas are
// read, the field takes what QString::toFloat reads: no other group separators, and only numbers a
// float can hold.
class UncertaintyValidator : public QDoubleValidator
{
public:
    explicit UncertaintyValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    // QDoubleValidator's fix-up rewrites a text it takes for incomplete into another number (0.5
    // in a German locale into 5E+00): what the person typed is left as typed.
    void fixup(QString &input) const override;

    // What becomes of the commas of a text, in `locale`.
    enum class Commas {
        Read,       // read (or none): the text in numberText
        Unfinished, // digits being grouped (12,345,6): no number yet
        Unreadable  // neither grouping nor a decimal point (1,5.3 or 1,5,0)
    };
    struct Reading
    {
        Commas commas = Commas::Read;
        // The text as QString::toFloat reads it, a point as the decimal point and no group
        // separators; empty unless the commas were read.
        QString numberText;
    };
    static Reading read(const QString &text, const QLocale &locale = QLocale());
    // The value the field's text is stored as: 0 for text that is no number (yet).
    static float valueOf(const QString &text);
};
