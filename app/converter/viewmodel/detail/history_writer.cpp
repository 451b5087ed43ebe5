#include "converter/viewmodel/detail/history_writer.h"

#include <utility>

namespace ViewModel {
namespace detail {

HistoryWriter::HistoryWriter() {
    // One thread keeps the saves in order: the last one asked for is the one
    // the file ends with.
    m_thread.setMaxThreadCount(1);
}

HistoryWriter::~HistoryWriter() {
    finish();
}

void HistoryWriter::write(ConversionHistory::Document document) {
    m_thread.start([document = std::move(document)] { ConversionHistory::write(document); });
}

void HistoryWriter::finish() {
    m_thread.waitForDone();
}

}  // namespace detail
}  // namespace ViewModel
