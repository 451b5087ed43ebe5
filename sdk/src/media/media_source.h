#pragma once
// One side of a pull source: a stream that a player reads forward, skips and
// switches on or off. Positions and durations count milliseconds.

namespace quillmark {
namespace media {

class media_source {
public:
    virtual double get_duration() const = 0;
    virtual double get_current_pos() const = 0;
    // Reads and drops about `ms`; returns the position afterwards.
    virtual double skip(double ms) = 0;
    virtual bool enabled() const = 0;
    virtual void enabled(bool on) = 0;
    virtual ~media_source() = default;
};

}  // namespace media
}  // namespace quillmark
