#pragma once
// Reveals a file in the desktop's file manager: the freedesktop FileManager1
// service when one answers on the session bus, else the containing folder is
// opened through the desktop's URL handler.

class QString;

namespace Base {
namespace Linux {

class LinuxFileSystem {
public:
    // Returns at once; the file manager's answer (or its failure, which falls
    // back to opening the folder) arrives in the calling thread's event loop.
    static void show(const QString& path);
};

}  // namespace Linux
}  // namespace Base
