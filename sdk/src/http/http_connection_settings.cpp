/*
 * Copies the settings field by field, because proxyChanged, a boost::signals2 signal, cannot be
 * copied and so starts default-constructed in the copy.
 */
#include "http/http_connection_settings.h"

namespace quillmark::http {

// A new field must be added to this list too, or copies get its default instead of its value.
HttpConnectionSettings::HttpConnectionSettings(const HttpConnectionSettings& other)
    : proxy(other.proxy),
      openTimeoutMs(other.openTimeoutMs),
      readTimeoutMs(other.readTimeoutMs),
      throttleWaitMs(other.throttleWaitMs),
      maxRedirects(other.maxRedirects),
      maxDecompressedBytes(other.maxDecompressedBytes),
      maxContentCodings(other.maxContentCodings),
      requestTimeoutMs(other.requestTimeoutMs),
      maxBodyBytes(other.maxBodyBytes),
      minTransferBytes(other.minTransferBytes),
      minTransferWindowMs(other.minTransferWindowMs) {}

}  // namespace quillmark::http
