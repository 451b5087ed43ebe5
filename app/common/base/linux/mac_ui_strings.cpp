/*
 * Each method returns one fixed English text passed through QCoreApplication::translate at the
 * moment of the call. The result therefore follows whichever translator is installed when it is
 * asked, and is the English source text when none matches.
 */
#include "base/linux/mac_ui_strings.h"

#include <QCoreApplication>

namespace Base {
namespace OSX {

QString MacUiStrings::moveApplicationQuestionTitle() {
    // Context and source text together form the lookup key, so changing a wording here leaves
    // existing translations unmatched until the catalogues are regenerated.
    return QCoreApplication::translate("MacUiStrings", "Move to Applications folder?");
}

QString MacUiStrings::moveApplicationQuestionTitleHome() {
    return QCoreApplication::translate("MacUiStrings", "Move to Applications folder in your Home folder?");
}

QString MacUiStrings::moveApplicationQuestionMessage() {
    return QCoreApplication::translate("MacUiStrings", "I can move myself to the Applications folder if you'd like.");
}

QString MacUiStrings::moveApplicationQuestionInfoWillRequirePasswd() {
    return QCoreApplication::translate("MacUiStrings", "Note that this will require an administrator password.");
}

QString MacUiStrings::moveApplicationQuestionInfoInDownloadsFolder() {
    return QCoreApplication::translate("MacUiStrings", "This will keep your Downloads folder uncluttered.");
}

QString MacUiStrings::moveApplicationButtonMove() {
    return QCoreApplication::translate("MacUiStrings", "Move to Applications Folder");
}

QString MacUiStrings::moveApplicationButtonDoNotMove() {
    return QCoreApplication::translate("MacUiStrings", "Do Not Move");
}

QString MacUiStrings::moveApplicationCouldNotMove() {
    return QCoreApplication::translate("MacUiStrings", "Could not move to Applications folder");
}

}  // namespace OSX
}  // namespace Base
