#pragma once
// A multipart/form-data body (RFC 7578): text fields and files, each part
// named, separated by a boundary that occurs in none of the contents.

#include <string>
#include <vector>

namespace crashpad {

class MultipartForm {
public:
    // Names and file names are sent as given inside double quotes: a quote, CR
    // or LF in them is replaced by "_".
    void addField(const std::string& name, const std::string& value);
    void addFile(const std::string& name, const std::string& fileName, const std::string& contentType,
                 const std::string& data);

    // The "Content-Type" field value, with the boundary, and the body, built
    // together so that they agree.
    struct Encoded {
        std::string contentType;
        std::string body;
    };
    Encoded encode() const;

private:
    struct Part {
        std::string disposition;
        std::string contentType;
        std::string data;
    };
    std::vector<Part> parts_;
};

}  // namespace crashpad
