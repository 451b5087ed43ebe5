#pragma once
// Settings of the test's own: the native settings files go to a temporary
// folder that lives as long as this object, under the organisation
// "feedback.test" and the given application name. Use before anything reads
// the settings.

#include <QCoreApplication>
#include <QTemporaryDir>

#include "support/settings_folder.h"

class PrivateSettings {
public:
    bool use(const QString& applicationName) {
        if (!qmtest::useOwnSettingsFolder(m_folder))
            return false;
        QCoreApplication::setOrganizationName("feedback.test");
        QCoreApplication::setApplicationName(applicationName);
        return true;
    }

private:
    QTemporaryDir m_folder;
};
