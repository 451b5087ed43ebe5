#pragma once
// The program's settings file, which Qt writes through a new file renamed over
// the name but finds by following a link there: its folder and its name are
// made the user's own before the first settings object reads or writes it.

#include <QString>

namespace Base {

class SettingsFile {
public:
    // Where Qt keeps the user's settings of this organization and application.
    static QString path();

    // Makes the settings' folder when missing (0700 and the user's); when the
    // file's name holds something another user could have placed there (their
    // file, or a link in a folder others may write), puts an empty file of the
    // user's in its place, so that nothing of theirs is read or written
    // through. Noted on standard error: it runs before the log starts.
    // False, noted too, when the folder is another user's or is reached
    // through a link another user could have placed: Qt writes there all the same.
    static bool secure();
};

}  // namespace Base
