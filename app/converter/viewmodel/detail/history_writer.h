#pragma once
// Writes the history file on a thread of its own, one save after another in
// the order they were asked for. A save replaces the file and waits for the
// disk to hold it; while conversions write their outputs that wait can take a
// good part of a second, which the window must not spend.

#include <QThreadPool>

#include "converter/viewmodel/conversion_history.h"

namespace ViewModel {
namespace detail {

class HistoryWriter {
public:
    HistoryWriter();
    // Waits for the saves asked for so far.
    ~HistoryWriter();

    void write(ConversionHistory::Document document);
    // Waits for the saves asked for so far.
    void finish();

private:
    QThreadPool m_thread;
};

}  // namespace detail
}  // namespace ViewModel
