#pragma once
// Opens the user's mail program with a message to the makers' support address:
// a prepared subject, and a body that ends with the application's name, version
// and platform. When no mail program takes the link, the product's feedback web
// page opens instead. GUI thread.

#include <QString>

namespace Feedback {

class Communication {
public:
    // Subject "(Problem) " followed by `subject`.
    static void reportProblem(const QString& subject, const QString& text);
    // Subject "Feedback".
    static void leaveFeedback(const QString& text);
    // Subject "Question".
    static void askQuestion(const QString& text);
};

}  // namespace Feedback
