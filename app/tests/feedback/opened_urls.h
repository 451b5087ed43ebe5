#pragma once
// Catches every link the code under test hands to the desktop, so no browser or
// mail program ever starts. `refuse` makes opening links of a scheme fail, as
// when no program handles them.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // openUrl reports whether the handler could be called: a method that does
    // not exist makes it fail without anything being started.
    void refuse(const QString& scheme) { QDesktopServices::setUrlHandler(scheme, this, "noSuchMethod"); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};
