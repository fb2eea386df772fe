#pragma once

#include <QString>

namespace velocan {

// The outcome of reading or writing one of the program's files. A failure carries the German text
// for the user; it must reach the user (a message) or a caller that shows it, so dropping the
// result does not compile. Where ignoring it is right, the caller says why in a comment.
struct [[nodiscard]] Status {
    // OtherEvent: an event file read again names another event than the one open at its path.
    enum class Error { None, NotFound, OpenFailed, ReadFailed, Malformed, WriteFailed, OtherEvent };

    Error error = Error::None;
    // German text for the user, empty on success; a malformed file names the line.
    QString message;
    // The 1-based line a malformed file was refused at; 0 otherwise.
    int lineNumber = 0;

    bool ok() const { return error == Error::None; }
    explicit operator bool() const { return ok(); }
};

} // namespace velocan
