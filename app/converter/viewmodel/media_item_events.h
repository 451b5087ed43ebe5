/*
 * Declares one QEvent subclass for each kind of report: media opened, thumbnail received and
 * conversion state. Each class has its own EventType value, which a receiver compares with type()
 * before casting to the class. The payload sits in const fields, so nothing can change it between
 * posting and delivery. The boost shared pointers keep the media handle and the picture alive for
 * as long as the event exists, even after the sender drops its own references.
 */
#pragma once
// The media library's reports as they reach a media item on its own thread.

#include <QEvent>

#include <boost/shared_ptr.hpp>

#include "media/media_file.h"
#include "media/video_to_audio.h"

namespace ViewModel {

class MediaOpenEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1001);

    MediaOpenEvent(quillmark::media::media_file::OpenResult result,
                   boost::shared_ptr<quillmark::media::media_handle> handle);

    const quillmark::media::media_file::OpenResult result;
    const boost::shared_ptr<quillmark::media::media_handle> handle;
};

class ReceiveThumbnailEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1002);

    ReceiveThumbnailEvent(boost::shared_ptr<quillmark::media::media_handle> handle,
                          quillmark::media::media_file::OpenResult result,
                          boost::shared_ptr<quillmark::media::video_data> picture);

    const boost::shared_ptr<quillmark::media::media_handle> handle;
    const quillmark::media::media_file::OpenResult result;
    const boost::shared_ptr<quillmark::media::video_data> picture;
};

class ConvertStateEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1003);

    ConvertStateEvent(quillmark::media::video_to_audio::State state, double value);

    const quillmark::media::video_to_audio::State state;
    const double value;
};

}  // namespace ViewModel
