#pragma once
// Sends the pending reports of a crash-report database to the collection
// service, one multipart POST each with the annotations as fields and the report
// as the file "upload_file_minidump", and removes each report the service took.
// Without `noRateLimit` at most one report is sent per hour; the others wait.

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::http {
class HttpRequestsPool;
}  // namespace quillmark::http

namespace crashpad {

class CrashReportDatabase;

class CrashReportUploader {
public:
    using Annotations = std::vector<std::pair<std::string, std::string>>;

    CrashReportUploader(quillmark::http::HttpRequestsPool& pool, std::string url, Annotations annotations,
                        bool noRateLimit);

    // Nothing when uploads are off in the database or there is no address.
    // Returns how many reports were sent.
    int uploadPending(CrashReportDatabase& database);

private:
    bool upload(const std::string& report, const std::string& data);
    bool mayUploadNow(const CrashReportDatabase& database) const;

    quillmark::http::HttpRequestsPool* pool_;
    std::string url_;
    Annotations annotations_;
    bool noRateLimit_;
};

}  // namespace crashpad
