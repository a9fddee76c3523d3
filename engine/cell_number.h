#pragma once
// A number field of a cell (a value, an uncertainty, degrees of freedom, a coverage
// factor, a coefficient): the number the evaluation works with and the text that the
// windows, the model files and the reports show.
//
// A number the evaluation computes is held as that number, rounded as its text reads
// (15 significant digits); its text, FloatToGeneralText of the number with the decimal
// separator of the moment it was computed, is made the first time something asks for
// it. A text typed, pasted or read from a file is held as it is, with the number it
// reads as when it is a plain number (ReadPlainNumber), read once. Either way the text
// and the number are those the evaluation on texts would write and read.

#include "core/number_text.h"

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <string>

namespace orvek {

class TCellNumber {
public:
    TCellNumber() = default;
    TCellNumber(const TCellNumber&) = default;
    TCellNumber(TCellNumber&&) = default;
    TCellNumber& operator=(TCellNumber&&) = default;
    // A copy; the text of a number whose text is not made yet is no text, and is left
    // behind.
    TCellNumber& operator=(const TCellNumber& other)
    {
        if (other.textMade_)
            text_ = other.text_;
        given_ = other.given_;
        number_ = other.number_;
        separator_ = other.separator_;
        kind_ = other.kind_;
        textMade_ = other.textMade_;
        rounded_ = other.rounded_;
        computed_ = other.computed_;
        nearest_ = other.nearest_;
        return *this;
    }
    // A text as typed or stored; implicit, as a field's value is a text.
    TCellNumber(const QString& text) { SetText(text); }
    TCellNumber(const char* text) { SetText(QString::fromUtf8(text)); }

    void SetText(const QString& text);
    // X as the evaluation computed it; Rounded, when given, is RoundToGeneralDigits(X),
    // else X is rounded when its number is first asked for. A number that is not
    // finite, or is once rounded to its digits, is held as its text ("NAN", "INF",
    // "-INF", digits past the range), which no evaluation reads as a number.
    void SetNumber(long double x)
    {
        if (!std::isfinite(x)) {
            SetTextOf(x);
            return;
        }
        TakeComputed(x);
        rounded_ = false;
    }
    void SetNumber(long double x, long double rounded)
    {
        if (!std::isfinite(rounded)) {
            // Finite but beyond the range once rounded to its digits.
            SetTextOf(x);
            return;
        }
        TakeComputed(x);
        number_ = rounded;
        rounded_ = true;
    }
    void clear()
    {
        text_.clear();
        textMade_ = true;
        rounded_ = true;
        computed_ = false;
        kind_ = Kind::Empty;
    }

    // The text, made from the number when it is first asked for.
    const QString& Text() const
    {
        if (!textMade_)
            MakeText();
        return text_;
    }
    // Read as the text it stands for.
    operator const QString&() const { return Text(); }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    qsizetype size() const { return Text().size(); }
    QString trimmed() const { return Text().trimmed(); }
    std::string toStdString() const { return Text().toStdString(); }
    bool startsWith(QChar c) const { return Text().startsWith(c); }
    bool contains(QChar c) const { return Text().contains(c); }

    // The number of a plain number text (what ReadPlainNumber gives), without reading
    // the text again; False for any other text.
    bool Plain(long double& value) const
    {
        if (!rounded_)
            Round();
        if (kind_ != Kind::Number)
            return false;
        value = number_;
        return true;
    }
    // The number as a typed number reads: a plain number, else TryStrToExtendedNeutral
    // of the trimmed text.
    [[gnu::always_inline]] bool Read(long double& value) const { return Plain(value) || ReadText(value); }
    // The text read as a double (ReadPlainNumber, else TryStrToFloatNeutral); False,
    // and 0 from DoubleOrZero, when it is no number.
    bool ReadDouble(double& value) const;
    double DoubleOrZero() const
    {
        double value = 0;
        return ReadDouble(value) ? value : 0;
    }
    // Whether the text is exactly Text, a text no computed number has ("NAN",
    // "Nekonecno"), so that a computed number needs no text to tell.
    bool HoldsText(QLatin1String text) const
    {
        if (!rounded_)
            Round();
        return kind_ == Kind::Other && text_ == text;
    }
    // Whether the text is exactly Text as typed or stored (not computed).
    bool IsTypedText(QLatin1String text) const
    {
        if (!rounded_)
            Round();
        return kind_ != Kind::Empty && !computed_ && text_ == text;
    }
    bool IsTypedText(const QString& text) const
    {
        if (!rounded_)
            Round();
        return kind_ != Kind::Empty && !computed_ && (text_.isSharedWith(text) || text_ == text);
    }
    // IsZeroText of the text.
    bool IsZero() const
    {
        if (!rounded_)
            Round();
        if (computed_)
            return number_ == 0;
        return kind_ != Kind::Empty && IsZeroText(text_);
    }
    // Whether the text is the stored word for infinite degrees of freedom.
    bool IsInfinite() const { return HoldsText(QLatin1String("Nekonecno")); }

    bool operator==(const QString& text) const { return Text() == text; }
    bool operator==(QLatin1String text) const { return Text() == text; }
    bool operator==(const char* text) const { return Text() == QLatin1String(text); }
    bool operator==(const TCellNumber& other) const { return Text() == other.Text(); }
    // The same text, computed or typed alike (IsTypedText tells the two apart). Two
    // computed numbers are compared by their rounded numbers, without making texts.
    bool SameAs(const TCellNumber& other) const;

private:
    enum class Kind : quint8 { Empty, Number, Other };
    // The text of X, made now and read as any text is: SetNumber of a number that is
    // not finite or whose rounding is not.
    void SetTextOf(long double x);
    // Holds the finite number X as the evaluation computed it, its text made when asked.
    void TakeComputed(long double x)
    {
        given_ = x;
        separator_ = OwnDecimalSeparator;
        kind_ = Kind::Number;
        computed_ = true;
        textMade_ = false;
    }
    void MakeText() const;
    // Read of a text that is not a plain number.
    bool ReadText(long double& value) const;
    // Rounds the computed number, once.
    void Round() const;

    long double given_ = 0; // the computed number before rounding, for its text
    mutable long double number_ = 0; // the number the text reads as
    mutable QString text_;
    QChar separator_; // of a computed number's text
    mutable Kind kind_ = Kind::Empty;
    mutable bool textMade_ = true;
    mutable bool rounded_ = true;
    mutable bool computed_ = false;
    // A typed plain number whose number is the extended number nearest to its digits,
    // found as the text was read: it reads as a double without its text read again.
    bool nearest_ = false;
};

inline QString operator+(const QString& a, const TCellNumber& b)
{
    return a + b.Text();
}
inline QString operator+(const TCellNumber& a, const QString& b)
{
    return a.Text() + b;
}
inline QString operator+(const char* a, const TCellNumber& b)
{
    return QString::fromUtf8(a) + b.Text();
}
inline QString operator+(const TCellNumber& a, const char* b)
{
    return a.Text() + QString::fromUtf8(b);
}

// A number field with its template lock (the lockable value and coverage factor).
struct TNumberRec {
    quint8 Lock = 0;
    TCellNumber Text;
};

} // namespace orvek
