#pragma once
// Puts the user into groups of A/B experiments. Each installation draws one
// number at its first start and keeps it in the settings; the user's group in
// an experiment follows from that number alone, so it stays the same across
// runs as long as the experiment's list of groups does.

#include <memory>
#include <unordered_map>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

template <class T>
class MakeSharedHelper;

namespace Feedback {

class ABExperiment;

// The names of a product's experiments.
namespace ABExperiments {
Q_NAMESPACE
}  // namespace ABExperiments

class ABTesting : public QObject {
    Q_OBJECT

public:
    // Created on first use; GUI thread only.
    static ABTesting* instance();

    // A number of 0 or more becomes the user's number as it is; a negative one
    // reads the stored number, or draws and stores a new one.
    static void init(int id);

    Q_INVOKABLE static void addExperiment(const QString& name, const QStringList& groupNames);
    Q_INVOKABLE static void removeExperiment(const QString& name);
    // The index of the user's group, or -1 when the experiment is unknown or has no groups.
    Q_INVOKABLE static int group(const QString& experiment);
    // Null when group() is negative.
    Q_INVOKABLE static QString groupName(const QString& experiment);
    Q_INVOKABLE static QString groupName(Feedback::ABExperiment* experiment);

private:
    friend class MakeSharedHelper<ABTesting>;
    ABTesting() = default;

    struct NameHash {
        std::size_t operator()(const QString& name) const { return qHash(name); }
    };

    int m_id = 0;
    std::unordered_map<QString, QStringList, NameHash> m_experiments;
};

}  // namespace Feedback
