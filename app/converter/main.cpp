// The program: the product's identity, the process-wide HTTP objects and the
// initialiser chain, whose run() gives the exit code. Nothing is caught: an
// exception unwinds through the destructors and ends the process.

#include <QSharedPointer>
#include <QString>
#include <boost/exception_ptr.hpp>
#include <boost/function.hpp>

#include "converter/app_initializer.h"
#include "converter/product_description.h"
#include "http/http_application_context.h"
#include "http/http_connection_settings.h"
#include "http/http_requests_pool.h"
#include "media/quillmark_initialize.h"

int main(int argc, char** argv) {
    const AppUtils::ApplicationDesc desc = Audrel::productDescription();
    quillmark::quillmark_initialize();
    quillmark::http::HttpApplicationContext context(boost::function<void(boost::exception_ptr)>{});
    context.userAgent(
        "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/33.0.1750.117 "
        "Safari/537.36");
    // A redirect loop would otherwise go on until the open time-out.
    context.connectionSettings()->maxRedirects = 20;
    auto mainView = QStringLiteral("qrc:/qml/Main.qml");
    auto pool = QSharedPointer<quillmark::http::HttpRequestsPool>::create(context, 20);
    Audrel::AppInitializer initializer(mainView, desc, context, pool);
    // The initialiser is the pool's only owner from here on.
    pool.reset();
    mainView.clear();
    return initializer.run(argc, argv);
}
