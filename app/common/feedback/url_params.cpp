/*
 * Keeps one process-wide UrlParams in a scoped pointer, built by initialize() from a source id and
 * a language reduced to the site's locale form, and appends the chosen query parameters to URLs.
 * The locale is worked out once in the constructor, while the platform and package values are read
 * afresh on each addParams() call.
 */
#include "feedback/url_params.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopedPointer>
#include <QStringList>

#include "base/platform.h"

namespace Feedback {

namespace {

// Owns the instance; reset() in initialize() deletes any earlier one, and pointers taken from
// instance() go stale then.
QScopedPointer<UrlParams> installed;

// The site has pages for these regional variants; every other language goes by its first two letters.
const QStringList wholeLocales = {QStringLiteral("pt-br"), QStringLiteral("zh-cn"), QStringLiteral("zh-tw")};

// An explicit language such as PT-BR matches case-insensitively and is kept as written.
// QLocale::system().name() gives underscored names like pt_BR, which reduce to pt.
QString localeOf(const QString& language) {
    const QString name = language.isEmpty() ? QLocale::system().name() : language;
    if (wholeLocales.contains(name, Qt::CaseInsensitive))
        return name;
    // left(2) returns a shorter name whole; an empty name gives an empty locale, which addParams
    // leaves out.
    return name.left(2);
}

// A file named "portable" beside where the process runs marks an unpacked, uninstalled copy.
QString package() {
    // QDir::current() is the working directory, so the answer depends on where the process was
    // started from.
    return QFileInfo(QDir::current(), QStringLiteral("portable")).exists() ? QStringLiteral("portable")
                                                                           : QStringLiteral("installer");
}

}  // namespace

UrlParams::UrlParams(const QString& source, const QString& language)
    : m_source(source), m_locale(localeOf(language)) {}

void UrlParams::initialize(const QString& source, const QString& language) {
    installed.reset(new UrlParams(source, language));
}

UrlParams* UrlParams::instance() {
    return installed.data();
}

QString UrlParams::source() const {
    return m_source;
}

QString UrlParams::locale() const {
    return m_locale;
}

QString UrlParams::addParams(const QString& url, Options options) const {
    QStringList parameters;
    // A plain substring test: a "source=" anywhere in the URL, including inside a name such as
    // "resource=", suppresses the parameter.
    if (options.testFlag(SourceOption) && !url.contains(QLatin1String("source=")))
        parameters << QStringLiteral("source=%1").arg(m_source);
    if (options.testFlag(LocaleOption) && !m_locale.isEmpty() && m_locale != QLatin1String("en"))
        parameters << QStringLiteral("redirect-locale=%1").arg(m_locale);
    if (options.testFlag(OsOption))
        parameters << QStringLiteral("os=%1").arg(Base::Platform::os());
    if (options.testFlag(ArchitectureOption))
        parameters << QStringLiteral("architecture=%1")
                          .arg(Base::Platform::architecture() == Base::Platform::X64 ? QStringLiteral("x64")
                                                                                     : QStringLiteral("x86"));
    if (options.testFlag(PackageOption))
        parameters << QStringLiteral("package=%1").arg(package());
    if (options.testFlag(DownloadOption))
        parameters << QStringLiteral("download=true");

    if (parameters.isEmpty())
        return url;
    // For example, "page" with source app and locale de becomes
    // page?source=app&redirect-locale=de; "page?a=1" becomes
    // page?a=1&source=app&redirect-locale=de.
    const QChar first = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return url + first + parameters.join(QLatin1Char('&'));
}

}  // namespace Feedback
