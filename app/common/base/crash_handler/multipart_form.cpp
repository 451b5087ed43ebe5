/*
 * Collects form parts and encodes them as multipart/form-data. Each part gets a boundary line, its
 * Content-Disposition, an optional Content-Type, a blank line and its bytes, and a closing
 * boundary ends the body.
 */
#include "multipart_form.h"

#include <random>

namespace crashpad {

namespace {

std::string quoted(std::string text) {
    for (char& c : text) {
        // Quotes, CR and LF become underscores, so a name cannot end the quoted value or the
        // header line.
        if (c == '"' || c == '\r' || c == '\n')
            c = '_';
    }
    return '"' + text + '"';
}

std::string randomBoundary() {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    std::string boundary = "----crash-report-";
    for (int i = 0; i < 24; ++i)
        boundary += digits[source() % (sizeof digits - 1)];
    return boundary;
}

}  // namespace

void MultipartForm::addField(const std::string& name, const std::string& value) {
    parts_.push_back({"form-data; name=" + quoted(name), std::string(), value});
}

void MultipartForm::addFile(const std::string& name, const std::string& fileName, const std::string& contentType,
                            const std::string& data) {
    parts_.push_back({"form-data; name=" + quoted(name) + "; filename=" + quoted(fileName), contentType, data});
}

MultipartForm::Encoded MultipartForm::encode() const {
    std::string boundary;
    bool clashes;
    do {
        boundary = randomBoundary();
        clashes = false;
        // A boundary found inside any part's data would cut that part short, so another one is
        // drawn.
        for (const Part& part : parts_)
            clashes = clashes || part.data.find(boundary) != std::string::npos;
    } while (clashes);

    Encoded encoded;
    encoded.contentType = "multipart/form-data; boundary=" + boundary;
    for (const Part& part : parts_) {
        encoded.body += "--" + boundary + "\r\nContent-Disposition: " + part.disposition + "\r\n";
        if (!part.contentType.empty())
            encoded.body += "Content-Type: " + part.contentType + "\r\n";
        encoded.body += "\r\n" + part.data + "\r\n";
    }
    encoded.body += "--" + boundary + "--\r\n";
    return encoded;
}

}  // namespace crashpad
