#pragma once

#include "module/conversions.h"

#include <string>

// Adapters that let a dialog member taking QString arguments, or returning QString or
// QByteArray, be bound directly as a Python method taking or returning str.
namespace morvath::python_wrapper {

// Calls `Member` on `object` with every argument decoded from UTF-8.
template <auto Member, typename C, typename... Args> auto callMemberFuncWithQStrings(C &object, const Args &...args)
{
    return (object.*Member)(toQString(args)...);
}

// Calls `Member` and returns its QString (as UTF-8) or QByteArray (bytes unchanged) result.
template <auto Member, typename C, typename... Args> std::string returnAsStdString(C &object, Args... args)
{
    return (object.*Member)(args...).toStdString();
}

} // namespace morvath::python_wrapper
