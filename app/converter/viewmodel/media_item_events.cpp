/*
 * Builds the three report events. Each constructor tags its event with its class's own type and
 * stores the given values in const fields. The shared pointers are moved in, so the event takes
 * over the caller's reference instead of adding one.
 */
#include "converter/viewmodel/media_item_events.h"

#include <utility>

namespace ViewModel {

MediaOpenEvent::MediaOpenEvent(quillmark::media::media_file::OpenResult result,
                               boost::shared_ptr<quillmark::media::media_handle> handle)
    : QEvent(EventType), result(result), handle(std::move(handle)) {}

// Unlike MediaOpenEvent, this takes the handle first and the result second.
ReceiveThumbnailEvent::ReceiveThumbnailEvent(boost::shared_ptr<quillmark::media::media_handle> handle,
                                             quillmark::media::media_file::OpenResult result,
                                             boost::shared_ptr<quillmark::media::video_data> picture)
    : QEvent(EventType), handle(std::move(handle)), result(result), picture(std::move(picture)) {}

ConvertStateEvent::ConvertStateEvent(quillmark::media::video_to_audio::State state, double value)
    : QEvent(EventType), state(state), value(value) {}

}  // namespace ViewModel
