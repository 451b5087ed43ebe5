#pragma once
// The texts of the offer to move the application into the Applications folder,
// translated under the context "MacUiStrings", which the catalogues key them by.

#include <QString>

namespace Base {
namespace OSX {

class MacUiStrings {
public:
    static QString moveApplicationQuestionTitle();
    static QString moveApplicationQuestionTitleHome();
    static QString moveApplicationQuestionMessage();
    static QString moveApplicationQuestionInfoWillRequirePasswd();
    static QString moveApplicationQuestionInfoInDownloadsFolder();
    static QString moveApplicationButtonMove();
    static QString moveApplicationButtonDoNotMove();
    static QString moveApplicationCouldNotMove();
};

}  // namespace OSX
}  // namespace Base
