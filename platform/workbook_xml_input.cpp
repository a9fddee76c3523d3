// The XML parts of the zipped workbook formats as their reader takes them: charged to
// the budget as they are read, and their nesting followed on the way.

#include "platform/workbook_parts.h"

#include <algorithm>
#include <cstring>

namespace orvek {

// Feeds workbook XML to QXmlStreamReader through a QIODevice that scans each chunk with a
// character-level state machine tracking element depth, and charges its size to the budget, before
// handing it over. XmlNesting keeps its state across calls, so tags, comments and quotes may be
// split between chunks. A depth past kMaxXmlDepth or a refusing budget makes readData return 0,
// ending the input.
bool XmlNesting::Quoted(char c)
{
    // Inside a quoted attribute value every character is swallowed until the matching quote, so a
    // > or / within quotes neither closes a tag nor marks it empty.
    if (quote_) {
        if (c == quote_)
            quote_ = 0;
        return true;
    }
    if (c != '"' && c != '\'')
        return false;
    quote_ = c;
    return true;
}

bool XmlNesting::Take(const char* data, qint64 size, int limit)
{
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        switch (state_) {
        case State::Text:
            if (c == '<')
                state_ = State::Open;
            break;
        case State::Open:
            if (c == '/')
                state_ = State::EndTag;
            else if (c == '!') {
                state_ = State::Bang;
                bang_.clear();
            } else if (c == '?') {
                state_ = State::Instruction;
                last_ = 0;
            } else {
                state_ = State::Tag;
                quote_ = 0;
                // last_ keeps the tag's last character before >, so <a/> is seen as self-closing
                // and adds no depth.
                last_ = c;
            }
            break;
        case State::Bang:
            bang_ += c;
            // Characters after <! gather until they spell -- or [CDATA[, or stop being a prefix of
            // either; for example <!DOCTYPE gives up at D.
            if (bang_ == "--") {
                state_ = State::Comment;
                marks_ = 0;
            } else if (bang_ == "[CDATA[") {
                state_ = State::CData;
                marks_ = 0;
            } else if (!QByteArray("--").startsWith(bang_) && !QByteArray("[CDATA[").startsWith(bang_)) {
                state_ = State::Declaration;
                quote_ = 0;
                brackets_ = 0;
                // Stepping back reprocesses the character in the Declaration state, so a quote or
                // bracket right after <! is counted.
                --i; // the character belongs to the declaration
            }
            break;
        case State::Tag:
            if (Quoted(c))
                break;
            if (c == '>') {
                state_ = State::Text;
                // Depth grows only at a start tag's closing >, and passing limit fails at once.
                if (last_ != '/' && ++depth_ > limit)
                    return false;
            } else
                last_ = c;
            break;
        case State::EndTag:
            if (c == '>') {
                state_ = State::Text;
                // Unmatched end tags never take depth below zero.
                depth_ = std::max(depth_ - 1, 0);
            }
            break;
        case State::Comment:
        case State::CData: {
            const char mark = state_ == State::Comment ? '-' : ']';
            // Two or more marks right before > end the section: --> for comments, ]]> for CDATA.
            if (c == '>' && marks_ >= 2)
                state_ = State::Text;
            marks_ = c == mark ? marks_ + 1 : 0;
            break;
        }
        case State::Instruction:
            if (c == '>' && last_ == '?')
                state_ = State::Text;
            last_ = c;
            break;
        case State::Declaration:
            if (Quoted(c))
                break;
            // Brackets follow an internal DTD subset, so a > inside it does not end the
            // declaration.
            if (c == '[')
                ++brackets_;
            else if (c == ']')
                brackets_ = std::max(brackets_ - 1, 0);
            else if (c == '>' && brackets_ == 0)
                state_ = State::Text;
            break;
        }
    }
    return true;
}

XmlInput::XmlInput(const QByteArray& data, WorkbookBudget& budget)
    : data_(data)
    , budget_(budget)
{
    // Unbuffered, so each chunk is scanned and charged as QXmlStreamReader asks for it rather than
    // ahead of it in QIODevice's buffer.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 XmlInput::readData(char* out, qint64 max)
{
    const qint64 n = std::min(max, data_.size() - at_);
    // Returning 0, at the end of the data or once the budget has stopped, makes the reader see the
    // end of its input.
    if (n <= 0 || budget_.Stopped())
        return 0;
    // Scanning comes before charging and copying, so a chunk that nests too deep is never handed
    // to the reader.
    if (!nesting_.Take(data_.constData() + at_, n, kMaxXmlDepth)) {
        budget_.TooDeep();
        return 0;
    }
    if (!budget_.Read(n))
        return 0;
    std::memcpy(out, data_.constData() + at_, size_t(n));
    at_ += n;
    return n;
}

} // namespace orvek
