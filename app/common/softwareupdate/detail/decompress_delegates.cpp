/*
 * Forwards the LZMA and zip delegates' progress, interruption checks and errors to one reporter,
 * which checks the shared cancel flag before each report.
 */
#include "softwareupdate/detail/decompress_delegates.h"

#include <utility>

namespace SoftwareUpdate {
namespace detail {

DecompressReporter::DecompressReporter(std::shared_ptr<const std::atomic<bool>> cancelled, bool automatic,
                                       Report report)
    : m_cancelled(std::move(cancelled)), m_automatic(automatic), m_report(std::move(report)) {}

void DecompressReporter::progress(double percent) const {
    if (!m_automatic && !m_cancelled->load())
        m_report(static_cast<int>(percent), QString());
}

bool DecompressReporter::interrupted() const {
    return m_cancelled->load();
}

void DecompressReporter::error(const std::string& text) const {
    // Nothing is reported once cancelled. An empty reader text becomes a generic one.
    if (!m_cancelled->load())
        m_report(0, text.empty() ? QStringLiteral("unpacking failed") : QString::fromStdString(text));
}

}  // namespace detail
}  // namespace SoftwareUpdate
