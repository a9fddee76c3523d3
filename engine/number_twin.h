#pragma once
// The numbers of the texts the evaluation reads and writes. A text written from a
// number keeps that number with it, and a text read once is not scanned again while
// it stays unchanged, so the evaluation on numbers costs no text reading in the
// common case. The cells keep only their texts, which every other part of the
// program sets; a number is known for a text exactly when the text still shares its
// storage with the copy kept here (the kept copy shares the storage, so a changed
// text always has storage of its own).

#include <QString>

namespace orvek {

// Whether A is the very text B is (the same storage and length): such texts are
// equal, and whatever was read from or kept for the one stands for the other.
inline bool SameStorage(const QString& A, const QString& B)
{
    return A.size() == B.size() && A.data_ptr().data() == B.data_ptr().data();
}

// Sets To to From unless it is that very text already, so that an unchanged text
// costs no new reference. True when it set it.
inline bool KeepText(QString& To, const QString& From)
{
    if (SameStorage(To, From))
        return false;
    To = From;
    return true;
}

// ReadPlainNumber of the text, remembered.
bool TwinNumber(const QString& Text, long double& Value);

// ReadPlainNumber of the text into a double (its own rounding, not the long double's
// rounded again), remembered beside the long double.
bool TwinDouble(const QString& Text, double& Value);

// FloatToGeneralText(X); the text's number (X rounded to its 15 digits) is
// remembered with it.
QString TwinText(long double X);

// The same text without a copy: valid until the next TwinText or TwinTextRef (a
// caller that keeps it copies it).
const QString& TwinTextRef(long double X);
// The same for a number already rounded: Rounded must be RoundToGeneralDigits(X) (X
// itself when X is not finite).
const QString& TwinTextRounded(long double X, long double Rounded);

} // namespace orvek
