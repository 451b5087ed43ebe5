/*
 * Walks the database's pending reports and posts each one through the pool as a multipart form
 * built from the annotations and the report bytes. A report is removed, and the last-upload time
 * stamped, only after its post succeeds. That stamp is what gates the next upload.
 */
#include "crash_report_uploader.h"

#include <iostream>

#include "base/linux/crash_report_database.h"
#include "http/http_requests_pool.h"
#include "multipart_form.h"

namespace crashpad {

namespace {

// One hour, i.e. 3,600 seconds between uploads.
constexpr std::time_t rateLimitSeconds = 60 * 60;

}  // namespace

CrashReportUploader::CrashReportUploader(quillmark::http::HttpRequestsPool& pool, std::string url,
                                         Annotations annotations, bool noRateLimit)
    : pool_(&pool), url_(std::move(url)), annotations_(std::move(annotations)), noRateLimit_(noRateLimit) {}

int CrashReportUploader::uploadPending(CrashReportDatabase& database) {
    bool enabled = false;
    if (url_.empty() || !database.GetSettings()->GetUploadsEnabled(&enabled) || !enabled)
        return 0;
    int sent = 0;
    for (const std::string& report : database.PendingReports()) {
        // Once the first success stamps the time, this check fails, so without noRateLimit one
        // call sends at most one report; breaking leaves the rest pending for a later call.
        if (!noRateLimit_ && !mayUploadNow(database))
            break;
        std::string data;
        // An unreadable report or a failed post stays pending and does not stamp the time, so the
        // next report is tried at once.
        if (!database.ReadReport(report, data) || !upload(report, data))
            continue;
        ++sent;
        database.RemoveReport(report);
        database.SetLastUpload(std::time(nullptr));
    }
    return sent;
}

bool CrashReportUploader::upload(const std::string& report, const std::string& data) {
    MultipartForm form;
    for (const auto& [key, value] : annotations_)
        form.addField(key, value);
    form.addFile("upload_file_minidump", report, "application/octet-stream", data);
    const MultipartForm::Encoded encoded = form.encode();

    quillmark::http::HttpSimpleRequest request;
    request.url = url_;
    request.method = boost::beast::http::verb::post;
    request.headers.SetHeader("Content-Type", encoded.contentType);
    request.content = encoded.body;
    bool accepted = false;
    // Only a transport error marks the report as not sent; the result is whatever this callback
    // set before performRequest returned.
    pool_->performRequest(request, false, [&](const quillmark::http::HttpSimpleResponse& response) {
        accepted = !response.error;
        if (response.error)
            std::cerr << "crash report " << report << " not sent: " << response.error.message()
                      << '\n';
    });
    return accepted;
}

bool CrashReportUploader::mayUploadNow(const CrashReportDatabase& database) const {
    const std::time_t last = database.LastUpload();
    const std::time_t now = std::time(nullptr);
    // Example: with last at 1,000 and now at 4,599 the gap is 3,599, so it waits; at 4,600 it
    // uploads. A clock set back before last also allows an upload.
    return now < last || now - last >= rateLimitSeconds;
}

}  // namespace crashpad
