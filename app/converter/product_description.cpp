/*
 * Returns the fixed identity that the entry point hands to the start-up; every value is a
 * constant.
 */
#include "converter/product_description.h"

#include "feedback/web_services.h"

namespace Audrel {

AppUtils::ApplicationDesc productDescription() {
    AppUtils::ApplicationDesc desc;
    // The organisation name is the makers' web domain, the same one the link table builds its
    // hosts on.
    desc.organizationName = QString::fromLatin1(Feedback::WebServices::domain);
    desc.applicationName = QStringLiteral("Audrel");
    desc.applicationVersion = QStringLiteral("3.0.1.936");
    desc.applicationId = QStringLiteral("audrel");
    // productId and urlSourceId share one word, the same one the product's feed, messages and
    // advertisement files on the download host are named after.
    desc.productId = QStringLiteral("tollan");
    desc.translationPrefix = QStringLiteral("Audrel");
    desc.urlSourceId = QStringLiteral("tollan");
    desc.instanceKey = QStringLiteral("AUDREL");
    desc.analyticsVersionSuffix = QString();
    desc.iconPath = QStringLiteral(":/image/application-icon.ico");
    desc.analyticsTrackingId = QStringLiteral("QM-40918273-1");
    desc.installerProductId = QStringLiteral("5f0c9a3e-7b21-4d8e-9c64-2ab1e0d7f315");
    desc.reservedNumber = 0;
    return desc;
}

}  // namespace Audrel
