#pragma once
// The program's settings file. Qt writes it through a new file renamed over
// the name, following a link there, and at any moment of the run: where it
// lies is decided once, before the first settings object reads or writes it.

#include <QString>

namespace Base {

class SettingsFile {
public:
    // Where Qt keeps the user's settings of this organization and application.
    static QString path();

    // Keeps the settings at path() when that is a place of the program's own,
    // judged whole (core/trusted_path.h: no folder on the way, the user's links
    // there followed, writable by another user) and the file there, if any, is
    // the user's or root's. A file of root's (one run through sudo) is made
    // the user's, its contents kept, by a new file renamed over it. The folder
    // is made 0700 when missing.
    //
    // Otherwise nothing is written there, nor changed: the settings live for
    // the run in a private folder of the program's own, seeded from what the
    // user set up at path() when that can be read (core/trusted_path.h,
    // open_users_file_for_reading), and removed at exit; told once
    // (base/refused_places.h). False then.
    static bool secure();
};

}  // namespace Base
