#pragma once
// What the user reads about an exception that a handler caught: a text of the program's
// language (LanguageID), never the English message the exception carries. The program's
// own exceptions each have their text (the parser's name the part of the expression
// they could not read); EEvaluationRangeError already carries a text of the program's
// language and is shown as it is; the standard library's exceptions are told by kind.

#include <QString>
#include <exception>

namespace orvek {

// The text for Error; a null pointer counts as an exception of unknown kind.
QString ErrorText(const std::exception_ptr& error);

// The text for the exception being handled; only inside a catch block.
inline QString CaughtErrorText()
{
    return ErrorText(std::current_exception());
}

} // namespace orvek
