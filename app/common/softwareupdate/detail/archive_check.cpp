/*
 * Checks update archives and signed messages with Ed25519 through OpenSSL, after decoding the
 * base64 key and signature strictly. checkArchive needs a signature first, then compares the
 * optional MD5, then maps the file and hands its bytes to verifyBytes. makersPublicKey returns a
 * key in the same base64 form that verifyBytes decodes.
 */
#include "softwareupdate/detail/archive_check.h"

#include <memory>

#include <openssl/evp.h>

#include <QDir>
#include <QFile>

#include "softwareupdate/detail/regular_file.h"

namespace SoftwareUpdate {
namespace detail {

namespace {

constexpr int ed25519KeySize = 32;
constexpr int ed25519SignatureSize = 64;

// These deleters let unique_ptr free the OpenSSL objects on every return path, early failures
// included.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Strict: a text that is not entirely base64 yields nothing.
QByteArray fromBase64(const QByteArray& text) {
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool verifyBytes(const unsigned char* message, size_t size, const QByteArray& signature,
                 const QByteArray& publicKey) {
    const QByteArray key = fromBase64(publicKey);
    const QByteArray signatureBytes = fromBase64(signature);
    // Sizes are checked after decoding: 44 base64 characters give the 32 key bytes and 88 give the
    // 64 signature bytes. Anything else, including a failed decode that yields nothing, is refused
    // before OpenSSL sees it.
    if (key.size() != ed25519KeySize || signatureBytes.size() != ed25519SignatureSize)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), key.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // No digest is given because Ed25519 takes none. A failed key or context allocation also ends
    // here with false.
    if (!pkey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Ed25519 signs the message as a whole: there is no streaming form.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signatureBytes.constData()),
                            signatureBytes.size(), message, size) == 1;
}

}  // namespace

QByteArray makersPublicKey(const QString& bundle) {
    // A key is 44 characters; a larger file is not one.
    const QByteArray text =
        readRegularFile(QDir(bundle).filePath(QStringLiteral("Resources/update-key")), 256).trimmed();
    // The trimmed base64 text is returned, not the decoded bytes, since verifyBytes decodes it
    // again.
    return fromBase64(text).size() == ed25519KeySize ? text : QByteArray();
}

bool verifyEd25519(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
    return verifyBytes(reinterpret_cast<const unsigned char*>(message.constData()), message.size(), signature,
                       publicKey);
}

QString checkArchive(const QString& path, const ArchiveExpectation& expectation) {
    if (expectation.edSignature.isEmpty())
        return QStringLiteral("archive not signed");
    // compare gives nonzero on any difference, so any mismatch ignoring case fails. Only the
    // feed's value is trimmed. An empty feed MD5 skips this check.
    if (!expectation.md5.isEmpty() && expectation.md5.trimmed().compare(expectation.md5OfDownload, Qt::CaseInsensitive))
        return QStringLiteral("archive md5 mismatch");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("archive not readable");
    // Mapped rather than read: archives may be large.
    const qint64 size = file.size();
    // An empty file is not mapped at all.
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    // A zero-length file still passes a non-null message pointer, with size 0.
    static const unsigned char empty = 0;
    if (size > 0 && !bytes)
        return QStringLiteral("archive not readable");
    // Latin-1 keeps base64 characters unchanged.
    if (!verifyBytes(bytes ? bytes : &empty, static_cast<size_t>(size), expectation.edSignature.toLatin1(),
                     expectation.publicKey))
        return QStringLiteral("archive signature invalid");
    return {};
}

}  // namespace detail
}  // namespace SoftwareUpdate
