#pragma once
// A block with its place in its stream, both in milliseconds.

#include <boost/shared_ptr.hpp>

namespace quillmark {
namespace media {

template <class T>
struct media_data_timed {
    boost::shared_ptr<T> data;
    double duration = 0;
    double position = 0;  // of the block's first sample
};

}  // namespace media
}  // namespace quillmark
