/*
 * Keeps the count of converting items, the count finished since the converting count was last
 * zero, and a sum of percentage points, whose average is the overall progress. Main calls added(),
 * stateChanged(), update() and removed() as items appear, change, report and go; settle() resets
 * the sum and done count once nothing converts.
 */
#include "converter/viewmodel/detail/conversion_tally.h"

namespace ViewModel {
namespace detail {

int ConversionTally::convertCount() const {
    return m_convertCount;
}

int ConversionTally::doneCount() const {
    return m_doneCount;
}

double ConversionTally::progress() const {
    if (m_convertCount == 0)
        return -1.0;
    // Two items converting at 50 and 30 and one done at 100 give 180 / 3 = 60.
    return m_sum / (m_convertCount + m_doneCount);
}

void ConversionTally::added() {
    ++m_convertCount;
}

bool ConversionTally::isConverting(State state) {
    return state == MediaItem::NoState || state == MediaItem::OpenState || state == MediaItem::ConvertState;
}

bool ConversionTally::stateChanged(State oldState, State newState, int gains) {
    const bool wasConverting = isConverting(oldState);
    switch (newState) {
    case MediaItem::ConvertState:
        // Only a resume is counted again; moving from opening to converting was already counted.
        if (oldState != MediaItem::PauseState)
            return false;
        ++m_convertCount;
        m_sum += gains;
        return true;
    case MediaItem::PauseState:
    case MediaItem::ErrorState:
        // Only an item that counted can stop counting; a paused item that
        // fails has already left.
        if (!wasConverting)
            return false;
        --m_convertCount;
        m_sum -= gains;
        return true;
    case MediaItem::DoneState:
        // Leaving playback for DoneState is no new completion.
        if (oldState == MediaItem::PlayerPlayState || oldState == MediaItem::PlayerPauseState)
            return false;
        ++m_doneCount;
        if (!wasConverting) {
            m_sum += gains;
            return false;
        }
        --m_convertCount;
        return true;
    default:
        return false;
    }
}

bool ConversionTally::removed(State state, int gains) {
    if (!isConverting(state)) {
        settle();
        return false;
    }
    --m_convertCount;
    m_sum -= gains;
    settle();
    return true;
}

void ConversionTally::update(State state, int completeness, int& mark) {
    if (settle())
        return;
    // With mark 40 and a report of 55 the sum gains 15 and the mark becomes 55; lower reports are
    // ignored.
    if (state == MediaItem::ConvertState && completeness > mark) {
        m_sum += completeness - mark;
        mark = completeness;
    }
}

bool ConversionTally::settle() {
    if (m_convertCount != 0)
        return false;
    m_sum = 0.0;
    m_doneCount = 0;
    return true;
}

}  // namespace detail
}  // namespace ViewModel
