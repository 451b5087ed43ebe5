#pragma once
// Answers the window host's file dialogs (Qt's widget dialogs, which run
// their own event loop) for the views' tests: QML queues the answer first,
// then triggers what opens the dialog. The caption and folder the dialog
// showed are kept for the test to read.

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QObject>
#include <QStringList>

#include "gui/on_modal.h"

namespace qmtest {

class FileDialogAnswers : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lastCaption MEMBER m_lastCaption NOTIFY answered)
    Q_PROPERTY(QString lastDirectory MEMBER m_lastDirectory NOTIFY answered)
    Q_PROPERTY(int answeredCount MEMBER m_answeredCount NOTIFY answered)

public:
    // The next dialog chooses these files (or one folder), all in one folder;
    // an empty list cancels it.
    Q_INVOKABLE void answerNext(const QStringList& paths) {
        onModal([this, paths](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            m_lastCaption = dialog->windowTitle();
            m_lastDirectory = dialog->directory().absolutePath();
            ++m_answeredCount;
            if (paths.isEmpty()) {
                dialog->reject();
            } else {
                dialog->setDirectory(QFileInfo(paths.first()).absolutePath());
                QStringList names;
                for (const QString& path : paths)
                    names << QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
                // The name field decides what is chosen; it takes no focus games
                // once its text is set directly.
                if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->setText(paths.size() == 1 ? QFileInfo(paths.first()).fileName() : names.join(' '));
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
            emit answered();
        });
    }
    Q_INVOKABLE void cancelNext() { answerNext({}); }

signals:
    void answered();

private:
    QString m_lastCaption;
    QString m_lastDirectory;
    int m_answeredCount = 0;
};

}  // namespace qmtest
