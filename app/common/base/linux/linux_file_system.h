#pragma once
// Reveals a file in the desktop's file manager: the freedesktop FileManager1
// service when one answers on the session bus, else the containing folder is
// opened with the desktop's default handler.

class QString;

namespace Base {
namespace Linux {

class LinuxFileSystem {
public:
    // Returns at once; the file manager's answer (or its failure, which falls
    // back to opening the folder) arrives in the calling thread's event loop.
    static void show(const QString& path);
    // Opens a file or folder with the desktop's default handler: Qt's
    // launcher (xdg-open), else GLib's opener, which asks the same handlers
    // where xdg-open is not installed. False when neither could be started.
    static bool open(const QString& path);
};

}  // namespace Linux
}  // namespace Base
