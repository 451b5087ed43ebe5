#pragma once
// The check of a downloaded update archive before anything of it is unpacked:
// its Ed25519 signature against the key shipped with the application and, when
// the feed gives one, its MD5 digest. Whoever can answer the feed request must
// not be able to run code here.

#include <QByteArray>
#include <QString>

namespace SoftwareUpdate {
namespace detail {

// The base64 public key shipped inside the installed `bundle`
// (Resources/update-key): the only one an installed copy trusts. Whoever can
// write that file can replace the program itself, so it adds no trust; the
// user's settings never take part. Empty, and every archive refused, when the
// file is missing or holds no key.
QByteArray makersPublicKey(const QString& bundle);

// Whether `signature` (base64) is a valid Ed25519 signature of `message` under
// `publicKey` (base64, the 32 raw key bytes).
bool verifyEd25519(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);

struct ArchiveExpectation {
    QString edSignature;  // base64
    QString md5;          // hex, any case; empty when the feed gives none
    QString md5OfDownload;  // hex digest of the bytes written
    QByteArray publicKey;   // base64
};

// Empty when the archive at `path` passes; otherwise why it does not.
QString checkArchive(const QString& path, const ArchiveExpectation& expectation);

}  // namespace detail
}  // namespace SoftwareUpdate
