#pragma once

#include <QDoubleValidator>

// The uncertainty field's validator. The field's text is stored through QString::toFloat, which
// reads the C locale only, so the field takes exactly what that reads, in every user locale: no
// group separators, a point as the decimal point, and only numbers a float can hold. In a locale
// whose decimal point is a comma (German, French), a comma typed is taken as the point.
class UncertaintyValidator : public QDoubleValidator
{
public:
    explicit UncertaintyValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    // QDoubleValidator's fix-up rewrites a text it takes for incomplete into another number (0.5
    // in a German locale into 5E+00): what the person typed is left as typed.
    void fixup(QString &input) const override;
};
