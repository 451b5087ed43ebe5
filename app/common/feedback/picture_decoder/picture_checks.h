#pragma once
// Looks at a picture's bytes before any decoder does, for what a decoder would
// make or do beyond what the reader reports: a GIF's logical screen and every
// frame, each entry of an icon or cursor as its own embedded header states it,
// a PNG's text and colour-profile chunks (inflated by the decoder, megabytes
// from a few bytes each) and a JPEG's number of scans (each one a pass over
// the whole picture). Other formats state the size they decode in their header.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace Feedback {

// True when `size` is within the pictures' bounds.
bool pictureSizeAllowed(const QSize& size);

// Empty when the bytes may go to a decoder; otherwise why not. A PNG's text
// and profile chunks are taken out of `bytes` on the way: nothing shown needs
// them.
QString checkPicture(QByteArray& bytes);

}  // namespace Feedback
