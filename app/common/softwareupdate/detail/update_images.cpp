/*
 * Finds the updater's dialog icon in the library's resources, registering those resources first
 * and only once.
 */
#include "softwareupdate/detail/update_images.h"

#include <QFile>
#include <QString>

#include "base/graphics.h"

// Q_INIT_RESOURCE declares the resource function in the enclosing namespace.
static void initSoftwareUpdateResources() {
    Q_INIT_RESOURCE(software_update);
}

namespace SoftwareUpdate {
namespace detail {

void ensureResources() {
    // A function-local static runs its initializer once, even when first calls come concurrently.
    static const bool initialised = (initSoftwareUpdateResources(), true);
    Q_UNUSED(initialised)
}

QPixmap messageBoxIcon() {
    ensureResources();
    // The first of these resources that exists is used.
    for (const char* path : {":/image/messagebox-icon.png", ":/image/osx-messagebox-icon.png"}) {
        const QString resource = QString::fromLatin1(path);
        if (QFile::exists(resource))
            return Base::Graphics::deviceDependentPixmap(resource);
    }
    return {};
}

}  // namespace detail
}  // namespace SoftwareUpdate
