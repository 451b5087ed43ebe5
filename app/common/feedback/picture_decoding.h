#pragma once
// Decodes a picture's bytes in the picture decoder, a process of its own
// (picture_decoder/) that limits its own processor time and memory: the
// bytes go to it over a socket pair and the pixels come back, at most the
// box's. The decoder, with whatever it started (its process group), is killed
// when `cancelEvent` (an eventfd) fires, after 10 s, or when it writes more
// than the box holds, and once it is done.

#include <string>

#include <QImage>
#include <QSize>

namespace Feedback {

// The picture fitted into `box`; null when the decoder refused the bytes,
// failed, took too long, could not be started (logged) or was cancelled.
QImage decodeInDecoder(const std::string& program, const std::string& bytes, const QSize& box, int cancelEvent);

}  // namespace Feedback
