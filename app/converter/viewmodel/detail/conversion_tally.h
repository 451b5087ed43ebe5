#pragma once
// The main view model's counts and overall progress: the items that convert
// (opening, converting), those that finished since the count was last 0, and
// the percentage points both groups gained. The sum holds exactly the gains of
// the items in the divisor: an item that pauses, fails or goes takes its
// gains out, one that resumes brings them back, so the result never passes 100.

#include "converter/viewmodel/media_item.h"

namespace ViewModel {
namespace detail {

class ConversionTally {
public:
    using State = MediaItem::State;

    int convertCount() const;
    int doneCount() const;
    // Percent, or -1.0 while nothing converts.
    double progress() const;

    // A new item, already opening.
    void added();
    // `gains` is the item's completeness mark. True when the count changed.
    bool stateChanged(State oldState, State newState, int gains);
    // Takes out exactly the gains the item had put in (its mark); what it
    // reported after that was never counted and never will be, so nothing of
    // a removed item is updated afterwards. True when the count changed.
    bool removed(State state, int gains);
    // Back to idle when nothing converts; otherwise adds what an item in
    // `state` gained since `mark` and moves the mark.
    void update(State state, int completeness, int& mark);

    static bool isConverting(State state);

private:
    // Back to idle when nothing converts; true then.
    bool settle();

    int m_convertCount = 0;
    int m_doneCount = 0;
    double m_sum = 0.0;
};

}  // namespace detail
}  // namespace ViewModel
