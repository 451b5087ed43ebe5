#pragma once
// Media files whose pictures would cost their decoders far more than their
// size says, made by the tests that need them: text and profile chunks of a
// PNG that inflate to 300 MB each, and a GIF whose logical screen is
// 12000 x 12000 around a 1 x 1 frame. In a fresh temporary folder:
//   cover.mp3   an MP3 whose attached cover is that PNG
//   stream.mkv  the PNG as a video stream, with a second of AAC
//   screen.mkv  the GIF as a video stream, with a second of AAC

#include <string>

#include <boost/filesystem.hpp>

#include "media_test_support.h"

namespace qmtest {

const char hostile_pictures_script[] = R"(
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
deflate = zlib.compressobj(9)
text = b''.join(deflate.compress(bytes(1 << 20)) for _ in range(300)) + deflate.flush()
pixels = zlib.compress(bytes(17 * 16))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 0, 0, 0, 0)) +
       chunk(b'zTXt', b'k\x00\x00' + text) + chunk(b'iCCP', b'p\x00\x00' + text) +
       chunk(b'IDAT', pixels) + chunk(b'IEND', b''))
open(sys.argv[1] + '/text.png', 'wb').write(png)
screen = struct.pack('<HHBBB', 12000, 12000, 0x80, 0, 0) + b'\xff\xff\xff\x00\x00\x00'
frame = b',' + struct.pack('<HHHHB', 0, 0, 1, 1, 0) + b'\x02\x02\x44\x01\x00'
open(sys.argv[1] + '/screen.gif', 'wb').write(b'GIF89a' + screen + frame + b';')
)";

// The folder holding the three files; the caller removes it.
inline boost::filesystem::path make_hostile_media() {
    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("qm-hostile-%%%%%%%%");
    boost::filesystem::create_directories(folder);
    write_file(folder / "make.py", hostile_pictures_script);
    output_of("python3 " + quoted((folder / "make.py").string()) + " " + quoted(folder.string()));
    const std::string text_png = quoted((folder / "text.png").string());
    const std::string sound = "-f lavfi -i sine=duration=1 ";
    make_media(sound + "-i " + text_png + " -map 0 -map 1 -c:a libmp3lame -c:v copy " +
                   "-disposition:v attached_pic -id3v2_version 3",
               folder / "cover.mp3");
    make_media(sound + "-i " + text_png + " -map 0 -map 1 -c:a aac -c:v copy", folder / "stream.mkv");
    make_media(sound + "-i " + quoted((folder / "screen.gif").string()) + " -map 0 -map 1 -c:a aac -c:v copy",
               folder / "screen.mkv");
    return folder;
}

}  // namespace qmtest
