#pragma once
// Scaling a picture and changing its pixel format.
//
// A converter is made for one source size and format and refuses any other.
// All results of one converter share its single target picture: each convert()
// overwrites the pixels of the earlier results, so a caller that keeps a
// picture past the next conversion takes duplicate() first.

#include <boost/shared_ptr.hpp>

#include "media/errors.h"
#include "media/interface_base.h"
#include "media/types.h"
#include "media/video_data.h"

namespace quillmark {
namespace media {

class picture_convert;
typedef boost::shared_ptr<picture_convert> picture_convert_ptr;

class picture_convert : private interface_base {
public:
    class error : public virtual errors::error {};

    class Impl : public impl_base {
    public:
        virtual video_data_ptr convert(video_data_ptr picture) = 0;
    };

    virtual ~picture_convert() = 0;

    // Throws error for a picture of another size or pixel format than the
    // converter was made for, errors::invalid_pointer for a null one.
    video_data_ptr convert(video_data_ptr picture) { return impl_->convert(picture); }

protected:
    // Takes ownership of `impl`.
    explicit picture_convert(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

class picture_convert_creator {
public:
    // `flags` are the scaler's flags (4 = bicubic). Throws
    // errors::unexpected when the target picture cannot be allocated (a target
    // width or height of 0 among others) and picture_convert::error when the
    // scaler refuses the sizes or formats.
    static picture_convert_ptr create(int src_width, int src_height, dt_pixel_format_t src_format, int dst_width,
                                      int dst_height, dt_pixel_format_t dst_format, int flags);
};

}  // namespace media
}  // namespace quillmark
