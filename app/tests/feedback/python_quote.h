#pragma once
// Python's urllib.parse.quote with nothing kept as safe: the reference for
// how our query values must be percent-encoded.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

inline QStringList pythonQuote(const QStringList& texts) {
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, json, urllib.parse\n"
                             "for t in json.load(sys.stdin): print(urllib.parse.quote(t, safe=''))\n"});
    python.write(QJsonDocument(QJsonArray::fromStringList(texts)).toJson());
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {"<python failed>"};
    // One line per text, empty ones included.
    QStringList quoted = QString::fromLatin1(python.readAllStandardOutput()).split('\n');
    quoted.removeLast();
    return quoted;
}
