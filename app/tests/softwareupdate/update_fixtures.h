#pragma once
// Update archives and feeds made at test time: the bundles are packed with the
// system's zip and 7zz and signed with the openssl tool, so the updater's
// check meets signatures it did not make itself.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qmtest {

// Standard output of `program`, or a null array when it did not end with status 0.
inline QByteArray runTool(const QString& program, const QStringList& arguments, const QString& folder = QString()) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

inline bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An Ed25519 key pair in `folder`: the private key as a PEM file, the public
// key as the base64 of its 32 raw bytes (the form the updater's setting takes).
struct SigningKey {
    QString privateKeyFile;
    QByteArray publicKey;
};

inline SigningKey makeSigningKey(const QString& folder, const QString& name) {
    SigningKey key;
    key.privateKeyFile = QDir(folder).filePath(name + ".pem");
    if (runTool("openssl", {"genpkey", "-algorithm", "ed25519", "-out", key.privateKeyFile}).isNull())
        return {};
    const QByteArray der = runTool("openssl", {"pkey", "-in", key.privateKeyFile, "-pubout", "-outform", "DER"});
    if (der.size() < 32)
        return {};
    key.publicKey = der.right(32).toBase64();
    return key;
}

// The base64 signature of the file's bytes; empty on failure.
inline QByteArray signFile(const SigningKey& key, const QString& file) {
    return runTool("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", key.privateKeyFile, "-in", file}).toBase64();
}

inline QByteArray md5Hex(const QString& file) {
    return runTool("openssl", {"dgst", "-md5", "-r", file}).left(32);
}

// Packs `top`, a folder of `folder`, into `archive` ("zip" or "lzma" for 7z), links kept as links.
inline bool packFolder(const QString& folder, const QString& top, const QString& archive, const QString& type) {
    QFile::remove(archive);
    if (type == "lzma")
        return !runTool("7zz", {"a", "-bd", "-snl", archive, top}, folder).isNull();
    return !runTool("zip", {"-r", "-y", "-q", archive, top}, folder).isNull();
}

struct FeedArchive {
    QString version;
    QString url;
    QString type;  // "zip" or "lzma"
    QByteArray signature;
    QByteArray md5;
};

// `length`: RSS's length attribute of the enclosure; empty, none.
inline QByteArray updateFeed(const FeedArchive& archive, const QByteArray& length = QByteArray()) {
    const bool lzma = archive.type == "lzma";
    QByteArray enclosure = "<enclosure sparkle:os='linux-64'";
    enclosure += (lzma ? " sparkle:urlLzma='" : " url='") + archive.url.toUtf8() + "'";
    if (!archive.signature.isEmpty())
        enclosure += " sparkle:edSignature='" + archive.signature + "'";
    if (!archive.md5.isEmpty())
        enclosure += (lzma ? " sparkle:md5Lzma='" : " md5='") + archive.md5 + "'";
    if (!length.isEmpty())
        enclosure += " length='" + length + "'";
    enclosure += "/>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"https://quillmark.net/xml-namespaces/update\"><channel>"
           "<title>updates</title><item><title>Update</title><description>notes</description>"
           "<sparkle:version>" +
           archive.version.toUtf8() + "</sparkle:version>" + enclosure + "</item></channel></rss>";
}

}  // namespace qmtest
