#include "crash_report_uploader.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "base/linux/crash_report_database.h"
#include "http/http_requests_pool.h"
#include "multipart_form.h"

namespace crashpad {

namespace {

constexpr std::time_t rateLimitSeconds = 60 * 60;

bool readFile(const std::filesystem::path& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

CrashReportUploader::CrashReportUploader(quillmark::http::HttpRequestsPool& pool, std::string url,
                                         Annotations annotations, bool noRateLimit)
    : pool_(&pool), url_(std::move(url)), annotations_(std::move(annotations)), noRateLimit_(noRateLimit) {}

int CrashReportUploader::uploadPending(CrashReportDatabase& database) {
    bool enabled = false;
    if (url_.empty() || !database.GetSettings()->GetUploadsEnabled(&enabled) || !enabled)
        return 0;
    const std::filesystem::path stampFile = database.PendingFolder().parent_path() / "last_upload";
    int sent = 0;
    for (const std::filesystem::path& report : database.PendingReports()) {
        if (!noRateLimit_ && !mayUploadNow(stampFile))
            break;
        if (!upload(report))
            continue;
        ++sent;
        std::error_code ignored;
        std::filesystem::remove(report, ignored);
        std::ofstream(stampFile, std::ios::trunc) << std::time(nullptr) << '\n';
    }
    return sent;
}

bool CrashReportUploader::upload(const std::filesystem::path& report) {
    std::string data;
    if (!readFile(report, data))
        return false;
    MultipartForm form;
    for (const auto& [key, value] : annotations_)
        form.addField(key, value);
    form.addFile("upload_file_minidump", report.filename().string(), "application/octet-stream", data);
    const MultipartForm::Encoded encoded = form.encode();

    quillmark::http::HttpSimpleRequest request;
    request.url = url_;
    request.method = boost::beast::http::verb::post;
    request.headers.SetHeader("Content-Type", encoded.contentType);
    request.content = encoded.body;
    bool accepted = false;
    pool_->performRequest(request, false, [&](const quillmark::http::HttpSimpleResponse& response) {
        accepted = !response.error;
        if (response.error)
            std::cerr << "crash report " << report.filename().string() << " not sent: " << response.error.message()
                      << '\n';
    });
    return accepted;
}

bool CrashReportUploader::mayUploadNow(const std::filesystem::path& stampFile) const {
    std::ifstream in(stampFile);
    std::time_t last = 0;
    if (!(in >> last))
        return true;
    const std::time_t now = std::time(nullptr);
    return now < last || now - last >= rateLimitSeconds;
}

}  // namespace crashpad
