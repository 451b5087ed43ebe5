/*
 * Tests the packet types. ff_media_packet is a view over a shared FFmpeg packet plus a media type,
 * a time base and a frame rate. duplicate and clone give copies that own their padded bytes.
 * common_media_packet2_t is a writable packet whose setters fill its properties; its data may be
 * copied, borrowed or taken over, and it is freed by the allocator type the packet is built with.
 * A counting allocator wraps the default one and records each address it frees, so tests can see
 * which buffer a packet releases and when. The default allocator's behaviour on null and on an
 * impossible size closes the file.
 */
#include <cstdlib>
#include <cstring>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
}

#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ff_media_packet.h"
#include "media/allocator.h"
#include "media/common_media_packet.h"
#include "media/common_media_packet2.h"
#include "media/errors.h"

// Lets the allocator's out-of-memory path be reached under AddressSanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

using namespace quillmark;
using namespace quillmark::media;

namespace {

// The default byte allocator, used by writable packets unless a test supplies its own.
typedef Allocator::DefaultArrayAllocator<unsigned char, Allocator::DefaultBufferAllocator> default_allocator;
typedef common_media_packet2_t<default_allocator> writable_packet;

// The default allocator, counting what it frees.
struct counting_allocator {
    // Static, because packets built on this type call it without an object, so every packet
    // records into one list; tests clear the list first.
    static std::vector<unsigned char*> freed;
    static unsigned char* AllocBuffer(size_t size) { return default_allocator::AllocBuffer(size); }
    static void FreeBuffer(unsigned char** buffer) {
        // Only non-null addresses are recorded, but the default allocator is still called for
        // null.
        if (buffer && *buffer)
            freed.push_back(*buffer);
        default_allocator::FreeBuffer(buffer);
    }
};
std::vector<unsigned char*> counting_allocator::freed;

// Builds an FFmpeg packet of `size` bytes where byte i holds i * 7 + 1 truncated to 8 bits, with
// distinct timing values, so each property can be told apart from the others and from the
// defaults.
AVPacketPtr ffmpeg_packet(int size) {
    AVPacketPtr packet = ffcompat::make_packet();
    // av_new_packet allocates size bytes plus zeroed padding.
    EXPECT_EQ(0, av_new_packet(packet.get(), size));
    for (int i = 0; i < size; ++i)
        packet->data[i] = static_cast<uint8_t>(i * 7 + 1);
    packet->pts = 3000;
    packet->dts = 1000;
    packet->stream_index = 2;
    packet->flags = AV_PKT_FLAG_KEY;
    packet->duration = 512;
    packet->pos = 4096;
    return packet;
}

// Compares every property except the data, which each test checks in its own way.
void expect_same_properties(const media_packet& expected, const media_packet& actual) {
    EXPECT_EQ(expected.get_pts(), actual.get_pts());
    EXPECT_EQ(expected.get_dts(), actual.get_dts());
    EXPECT_EQ(expected.get_stream_index(), actual.get_stream_index());
    EXPECT_EQ(expected.get_flags(), actual.get_flags());
    EXPECT_EQ(expected.get_duration(), actual.get_duration());
    EXPECT_EQ(expected.get_byte_pos(), actual.get_byte_pos());
    EXPECT_EQ(expected.get_media_type(), actual.get_media_type());
    EXPECT_EQ(expected.is_valid(), actual.is_valid());
    EXPECT_EQ(expected.get_time_base(), actual.get_time_base());
    EXPECT_EQ(expected.get_frame_rate(), actual.get_frame_rate());
}

}  // namespace

TEST(FfMediaPacket, ReadsTheSharedFfmpegPacket) {
    AVPacketPtr av = ffmpeg_packet(16);
    const uint8_t* payload = av->data;
    ff_media_packet packet(av, DT_MEDIA_TYPE_AUDIO, dt_rational_t{1, 44100}, dt_rational_t{25, 1});
    av.reset();  // the facade keeps the FFmpeg packet alive

    // The address is the same as before: the packet reads FFmpeg's bytes in place, without a copy.
    EXPECT_EQ(payload, packet.get_data());
    EXPECT_EQ(16, packet.get_size());
    EXPECT_EQ(3000, packet.get_pts());
    EXPECT_EQ(1000, packet.get_dts());
    EXPECT_EQ(2, packet.get_stream_index());
    EXPECT_EQ(AV_PKT_FLAG_KEY, packet.get_flags());
    EXPECT_EQ(512, packet.get_duration());
    EXPECT_EQ(4096, packet.get_byte_pos());
    EXPECT_EQ(DT_MEDIA_TYPE_AUDIO, packet.get_media_type());
    EXPECT_EQ((dt_rational_t{1, 44100}), packet.get_time_base());
    EXPECT_EQ((dt_rational_t{25, 1}), packet.get_frame_rate());
    EXPECT_TRUE(packet.is_valid());
}

TEST(FfMediaPacket, OmittedPropertiesTakeDefaults) {
    ff_media_packet packet(ffmpeg_packet(1));
    EXPECT_EQ(DT_MEDIA_TYPE_UNKNOWN, packet.get_media_type());
    // Omitted rationals default to {0, 1}, not {0, 0}.
    EXPECT_EQ((dt_rational_t{0, 1}), packet.get_time_base());
    EXPECT_EQ((dt_rational_t{0, 1}), packet.get_frame_rate());
    // An empty AVPacketPtr is refused at construction.
    EXPECT_THROW(ff_media_packet{AVPacketPtr()}, errors::invalid_pointer);
}

// The copy owns its bytes, followed by the zeroed padding FFmpeg's decoders
// may read, and outlives its source.
TEST(MediaPacketDuplicate, CopiesBytesAndPadding) {
    auto source = boost::make_shared<ff_media_packet>(ffmpeg_packet(100), DT_MEDIA_TYPE_VIDEO,
                                                      dt_rational_t{1, 12800}, dt_rational_t{25, 1});
    const std::vector<uint8_t> bytes(source->get_data(), source->get_data() + 100);

    // duplicate and clone must both pass the same checks.
    for (const media_packet_ptr& copy : {source->duplicate(), source->clone()}) {
        ASSERT_NE(nullptr, copy->get_data());
        EXPECT_NE(source->get_data(), copy->get_data());
        EXPECT_EQ(100, copy->get_size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), copy->get_data(), 100));
        // Bytes 100 to 163 are the 64 padding bytes after the 100 data bytes.
        for (int i = 100; i < 164; ++i)
            EXPECT_EQ(0, copy->get_data()[i]) << "padding byte " << i;
        expect_same_properties(*source, *copy);
    }

    const media_packet_ptr copy = source->duplicate();
    // Once the source is gone, the copy's bytes must still match the saved ones.
    source.reset();
    EXPECT_EQ(0, std::memcmp(bytes.data(), copy->get_data(), 100));
    // A copy of a copy is a copy too.
    const media_packet_ptr again = copy->duplicate();
    EXPECT_NE(copy->get_data(), again->get_data());
    EXPECT_EQ(0, std::memcmp(bytes.data(), again->get_data(), 100));
}

// Without data a copy reports no bytes, whatever size its source claimed.
TEST(MediaPacketDuplicate, NoDataGivesAnEmptyCopy) {
    writable_packet source;
    // An empty array with a claimed size of 5: the source reports 5, but there is nothing to copy.
    source.get_properties()->set_data(boost::shared_array<uint8_t>(), 5);
    source.get_properties()->set_pts(77);
    ASSERT_EQ(5, source.get_size());

    const media_packet_ptr copy = source.duplicate();
    EXPECT_EQ(nullptr, copy->get_data());
    EXPECT_EQ(0, copy->get_size());
    EXPECT_EQ(77, copy->get_pts());
}

TEST(MediaPacketDuplicate, NullSourceIsRefused) {
    // Both constructors refuse null: the one taking a packet and the one taking its Impl.
    EXPECT_THROW(common_media_packet(static_cast<const media_packet*>(nullptr)), errors::invalid_pointer);
    EXPECT_THROW(common_media_packet(static_cast<const media_packet::Impl*>(nullptr)), errors::invalid_pointer);
}

TEST(WritablePacket, StartsEmpty) {
    writable_packet packet;
    // A fresh writable packet has zero values, an unknown media type, {0, 1} rationals and no
    // data.
    EXPECT_EQ(0, packet.get_pts());
    EXPECT_EQ(0, packet.get_dts());
    EXPECT_EQ(0, packet.get_stream_index());
    EXPECT_EQ(0, packet.get_duration());
    EXPECT_EQ(0, packet.get_byte_pos());
    EXPECT_EQ(DT_MEDIA_TYPE_UNKNOWN, packet.get_media_type());
    EXPECT_EQ((dt_rational_t{0, 1}), packet.get_time_base());
    EXPECT_EQ((dt_rational_t{0, 1}), packet.get_frame_rate());
    EXPECT_EQ(nullptr, packet.get_data());
}

TEST(WritablePacket, SettersFillTheProperties) {
    writable_packet packet;
    // Values are set through the properties object, and the packet's getters then read each one
    // back.
    const auto properties = packet.get_properties();
    properties->set_pts(10);
    properties->set_dts(9);
    properties->set_stream_index(1);
    properties->set_flags(1);
    properties->set_duration(1152);
    properties->set_byte_pos(300);
    properties->set_media_type(DT_MEDIA_TYPE_AUDIO);
    properties->set_time_base(dt_rational_t{1, 44100});
    properties->set_frame_rate(dt_rational_t{30000, 1001});

    EXPECT_EQ(10, packet.get_pts());
    EXPECT_EQ(9, packet.get_dts());
    EXPECT_EQ(1, packet.get_stream_index());
    EXPECT_EQ(1, packet.get_flags());
    EXPECT_EQ(1152, packet.get_duration());
    EXPECT_EQ(300, packet.get_byte_pos());
    EXPECT_EQ(DT_MEDIA_TYPE_AUDIO, packet.get_media_type());
    EXPECT_EQ((dt_rational_t{1, 44100}), packet.get_time_base());
    EXPECT_EQ((dt_rational_t{30000, 1001}), packet.get_frame_rate());
}

TEST(WritablePacket, CopyModeKeepsItsOwnBytes) {
    writable_packet packet;
    {
        std::vector<uint8_t> bytes = {1, 2, 3, 4};
        // Copy mode stores a buffer separate from the caller's, hence the different address.
        packet.get_properties()->set_data(bytes.data(), bytes.size(), DT_OWN_BUFFER_COPY);
        EXPECT_NE(bytes.data(), packet.get_data());
        // Zeroing the caller's vector afterwards shows that the packet kept its own bytes.
        std::fill(bytes.begin(), bytes.end(), 0);
    }
    ASSERT_EQ(4, packet.get_size());
    EXPECT_EQ(0, std::memcmp("\x01\x02\x03\x04", packet.get_data(), 4));

    // Copying null with size 0 leaves the packet with no data and a size of 0.
    packet.get_properties()->set_data(nullptr, 0, DT_OWN_BUFFER_COPY);
    EXPECT_EQ(nullptr, packet.get_data());
    EXPECT_EQ(0, packet.get_size());
}

TEST(WritablePacket, BorrowModeRefersToTheCallersBytes) {
    std::vector<uint8_t> bytes = {5, 6, 7};
    {
        writable_packet packet;
        packet.get_properties()->set_data(bytes.data(), bytes.size(), DT_OWN_BUFFER_BORROW);
        EXPECT_EQ(bytes.data(), packet.get_data());
        EXPECT_EQ(3, packet.get_size());
    }
    EXPECT_EQ(5, bytes[0]);  // still the caller's, not freed
}

TEST(WritablePacket, TakeOverModeFreesTheBytesWithThePacket) {
    counting_allocator::freed.clear();
    // The buffer comes from the same allocator the packet frees with, since take-over mode hands
    // ownership to the packet.
    unsigned char* bytes = counting_allocator::AllocBuffer(8);
    {
        common_media_packet2_t<counting_allocator> packet;
        packet.get_properties()->set_data(bytes, 8, DT_OWN_BUFFER_TAKE);
        EXPECT_EQ(bytes, packet.get_data());
        // Nothing is freed while the packet is alive.
        EXPECT_TRUE(counting_allocator::freed.empty());
    }
    // The packet's destruction frees exactly one buffer: the one it took over.
    EXPECT_EQ(std::vector<unsigned char*>{bytes}, counting_allocator::freed);
}

TEST(WritablePacket, NewDataReleasesTheOld) {
    counting_allocator::freed.clear();
    common_media_packet2_t<counting_allocator> packet;
    const uint8_t first[2] = {1, 2};
    packet.get_properties()->set_data(const_cast<uint8_t*>(first), 2, DT_OWN_BUFFER_COPY);
    // The copy's address is kept to compare with what the allocator frees.
    unsigned char* copy = const_cast<unsigned char*>(packet.get_data());
    // Replacing the data frees the owned copy even though the new data is only borrowed.
    packet.get_properties()->set_data(const_cast<uint8_t*>(first), 1, DT_OWN_BUFFER_BORROW);
    EXPECT_EQ(std::vector<unsigned char*>{copy}, counting_allocator::freed);
    // The size now follows the new borrowed data.
    EXPECT_EQ(1, packet.get_size());
}

TEST(WritablePacket, UnknownModeChangesNothing) {
    writable_packet packet;
    uint8_t bytes[3] = {1, 2, 3};
    packet.get_properties()->set_data(bytes, 2, DT_OWN_BUFFER_BORROW);
    // A mode value outside the known ones leaves the earlier data and size in place.
    packet.get_properties()->set_data(bytes + 1, 1, static_cast<dt_own_buffer_t>(3));
    EXPECT_EQ(bytes, packet.get_data());
    EXPECT_EQ(2, packet.get_size());
}

TEST(WritablePacket, CopyWithoutAllocatorIsRefused) {
    // Built with null arguments, the impl cannot copy: set_data in copy mode throws
    // invalid_operation and stores nothing.
    common_media_packet2_impl impl(nullptr, nullptr);
    common_media_packet2_impl::setter setter(&impl);
    uint8_t bytes[1] = {1};
    EXPECT_THROW(setter.set_data(bytes, 1, DT_OWN_BUFFER_COPY), errors::invalid_operation);
    EXPECT_EQ(nullptr, impl.get_data());
}

TEST(DefaultAllocator, AllocatesAndFrees) {
    // A 32-byte buffer that must be writable throughout and must be freed through its address.
    unsigned char* buffer = default_allocator::AllocBuffer(32);
    ASSERT_NE(nullptr, buffer);
    std::memset(buffer, 1, 32);
    default_allocator::FreeBuffer(&buffer);
    EXPECT_EQ(nullptr, buffer);
    default_allocator::FreeBuffer(&buffer);  // a null address does nothing

    // Kept in a volatile, so that an optimiser cannot drop the unused allocation.
    unsigned char* volatile huge = nullptr;
    // SIZE_MAX / 2 bytes cannot be allocated, so the call must throw std::bad_alloc and leave huge
    // unassigned.
    EXPECT_THROW(huge = default_allocator::AllocBuffer(static_cast<size_t>(-1) / 2), std::bad_alloc);
    EXPECT_EQ(nullptr, huge);
}
