/*
 * Checks a settings flag keyed by application id and terms version. When the flag is unset, it
 * looks for the document in the Resources folder beside the executable's folder and shows it in a
 * modal AgreementView, storing the flag only on acceptance. A missing folder or document lets the
 * application go on.
 */
#include "gui/agreement_manager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QStyle>

#include "base/log.h"
#include "gui/agreement_view.h"

namespace Agreement {

namespace {

// The document's path, empty when there is none.
QString findDocument(const QString& documentName) {
    const QDir resources(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
    if (!resources.exists())
        return QString();
    const QFileInfo text(resources, documentName + QStringLiteral(".txt"));
    if (text.exists())
        return text.absoluteFilePath();
    const QFileInfo bare(resources, documentName);
    return bare.exists() ? bare.absoluteFilePath() : QString();
}

}  // namespace

bool Manager::validate(const QString& applicationId, const QString& documentName, unsigned int version) {
    // For example, id editor with version 3 gives Agreement/editor_v3, so a new terms version asks
    // again.
    const QString key = QStringLiteral("Agreement/%1_v%2").arg(applicationId).arg(version);
    QSettings settings;
    if (settings.value(key, false).toBool())
        return true;

    // The ".txt" name is tried before the bare one.
    const QString document = findDocument(documentName);
    if (document.isEmpty()) {
        Base::Log::info(QStringLiteral("Agreement not found"));
        return true;
    }

    QWidget* parent = QApplication::activeWindow();
    AgreementView view(document, parent);
    view.setWindowModality(Qt::ApplicationModal);
    // With no active window there is no parent to centre on. The dialog is centred on the focused
    // widget's window, else on the active modal widget, else on the screen's available area.
    if (!parent) {
        QWidget* over = QApplication::focusWidget() ? QApplication::focusWidget()->window()
                                                    : QApplication::activeModalWidget();
        const QRect area = over ? over->geometry() : view.screen()->availableGeometry();
        view.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, view.size(), area));
    }

    if (view.exec() == QDialog::Accepted) {
        settings.setValue(key, true);
        Base::Log::info(QStringLiteral("Agreement accepted"));
        return true;
    }
    Base::Log::info(QStringLiteral("Agreement rejected"));
    return false;
}

}  // namespace Agreement
