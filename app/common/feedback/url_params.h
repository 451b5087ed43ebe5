#pragma once
// Appends to the makers' web links the query parameters that tell their site
// where a visitor comes from: the product's source id, the user's language, the
// platform and the package kind. One process-wide instance; its language is
// fixed when it is made, so a later change of the interface language keeps the
// links of the running process as they were.

#include <QObject>
#include <QString>

namespace Feedback {

class UrlParams : public QObject {
    Q_OBJECT

public:
    enum Option {
        SourceOption = 1,        // source=<source id>, unless the URL already holds "source="
        LocaleOption = 2,        // redirect-locale=<language>, never for "en"
        OsOption = 4,            // os=linux
        ArchitectureOption = 8,  // architecture=x64 or x86
        PackageOption = 16,      // package=portable or installer
        DownloadOption = 32      // download=true
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    // Replaces the instance. An empty `language` takes the system locale's.
    // Start-up only: no lock is taken.
    static void initialize(const QString& source, const QString& language);
    // Null before initialize().
    static UrlParams* instance();

    // `url` with the chosen parameters appended, in the order of the options,
    // after "?" or, when the URL holds one already, "&". Values go in as they
    // are: they are words of our own, never user text.
    Q_INVOKABLE QString addParams(const QString& url, Feedback::UrlParams::Options options =
                                                          Options(SourceOption | LocaleOption)) const;

    QString source() const;
    // The language sent as redirect-locale: "pt-br", "zh-cn" and "zh-tw" whole,
    // any other its first two characters.
    QString locale() const;

private:
    UrlParams(const QString& source, const QString& language);

    QString m_source;
    QString m_locale;
};

}  // namespace Feedback

Q_DECLARE_OPERATORS_FOR_FLAGS(Feedback::UrlParams::Options)
